// Feeds arbitrary text to the framework's serializer and settings wrapper, the way saved record
// sets come back: the first byte picks the path, the rest is the stream (Base64-encoded here, so
// that the fuzzer works on the stream itself) or, for the first path, the Base64 text as given.
//   0: untyped read of the text as given      1: untyped read of the encoded stream
//   2: typed read (a record database)         3: a list of records as the root
//   4: the encrypted getters (the text stored encrypted under a secret, then read back)
// Every object read must write and read back. Records cannot form cycles, so nothing leaks.
//
// Seeds: run with SERIALIZER_SEEDS=<dir> to write the seed inputs into <dir> and exit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime/base64.h"
#include "engine/settings/settings_store.h"
#include "foundation/serialization/custom_serializer.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"
#include "foundation/serialization/stash_manager.h"

namespace fuzz {

class Habitat {
 public:
  ORLIN_REFLECT(Habitat);
  std::string name;
  int capacity = 0;
};

class Record : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(Record);
  int level = 0;
  double points = 0;
  std::vector<int> history;
  std::shared_ptr<Habitat> habitat;
};

class Database : public Quarn::Database::RuntimeDatabase<Record> {
 public:
  ORLIN_REFLECT(Database);
  int dataVersion = 0;
};

}  // namespace fuzz

ORLIN_DECLARE_TYPE(fuzz::Habitat)
ORLIN_DECLARE_TYPE(fuzz::Record)
ORLIN_DECLARE_TYPE(fuzz::Database)
ORLIN_DEFINE_TYPE(fuzz::Habitat, engine::NoBase, "Fuzz.Habitat")
ORLIN_DEFINE_TYPE(fuzz::Record, Quarn::Database::SerializedUnique, "Fuzz.Record")
ORLIN_DEFINE_TYPE(fuzz::Database, Quarn::Database::RuntimeDatabase<fuzz::Record>, "Fuzz.Database")

namespace fuzz {

void Habitat::Reflect(engine::ClassBuilder<Habitat>& b) {
  b.Field<&Habitat::name>("name").Field<&Habitat::capacity>("capacity");
}
void Record::Reflect(engine::ClassBuilder<Record>& b) {
  b.Field<&Record::level>("level")
      .Field<&Record::points>("points")
      .Field<&Record::history>("history")
      .Field<&Record::habitat>("habitat");
}
void Database::Reflect(engine::ClassBuilder<Database>& b) {
  b.Field<&Database::dataVersion>("dataVersion");
}

}  // namespace fuzz

namespace {

using Quarn::StashManager;
using Quarn::Serialization::CustomSerializer;
using RecordList = std::vector<std::shared_ptr<fuzz::Record>>;

constexpr const char* kSecret = "fuzz-secret";

// A read object writes and reads back as the same class.
void CheckRoundTrip(const std::shared_ptr<fuzz::Database>& db) {
  if (!db) return;
  std::optional<std::string> text =
      CustomSerializer::SerializeToString(CustomSerializer::AsAny(db));
  if (!text || !CustomSerializer::DeserializeFromString<fuzz::Database>(*text)) __builtin_trap();
}

void CheckRoundTrip(const RecordList& list) {
  std::optional<std::string> text =
      CustomSerializer::SerializeValueToString(&list, engine::TypeOf<RecordList>());
  if (!text || !CustomSerializer::DeserializeListFromString<std::shared_ptr<fuzz::Record>>(*text))
    __builtin_trap();
}

std::vector<std::vector<std::uint8_t>> Seeds() {
  auto habitat = std::make_shared<fuzz::Habitat>();
  habitat->name = "nest";
  habitat->capacity = 3;
  auto db = std::make_shared<fuzz::Database>();
  db->dataVersion = 2;
  for (int i = 0; i < 3; ++i) {
    auto r = std::make_shared<fuzz::Record>();
    r->level = i;
    r->points = i * 1.5;
    r->history = {i, i + 1};
    r->habitat = i == 1 ? nullptr : habitat;
    db->Add(r);
  }
  const std::string dbText = *CustomSerializer::SerializeToString(CustomSerializer::AsAny(db));
  RecordList list = db->ToArray();
  list.push_back(nullptr);
  const std::string listText =
      *CustomSerializer::SerializeValueToString(&list, engine::TypeOf<RecordList>());
  std::vector<std::vector<std::uint8_t>> seeds;
  auto seed = [&](std::uint8_t mode, const std::string& text, bool decode) {
    std::vector<std::uint8_t> bytes{mode};
    if (decode) {
      std::vector<std::uint8_t> stream = *engine::Base64::TryDecode(text);
      bytes.insert(bytes.end(), stream.begin(), stream.end());
    } else {
      bytes.insert(bytes.end(), text.begin(), text.end());
    }
    seeds.push_back(std::move(bytes));
  };
  seed(0, dbText, false);
  seed(1, dbText, true);
  seed(2, dbText, true);
  seed(3, listText, true);
  seed(4, dbText, true);
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetStderrSink(false);  // failures are logged; the fuzzer only needs the result
  engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>());
  if (const char* dir = std::getenv("SERIALIZER_SEEDS")) {
    int i = 0;
    for (const auto& seed : Seeds()) {
      std::string path = std::string(dir) + "/seed" + std::to_string(++i);
      if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(seed.data(), 1, seed.size(), f);
        std::fclose(f);
      }
    }
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 5;
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  const std::string text =
      mode == 0 ? std::string(rest.begin(), rest.end()) : engine::Base64::Encode(rest);
  switch (mode) {
    case 0:
    case 1: {
      engine::AnyObject any = CustomSerializer::DeserializeFromString(text);
      CheckRoundTrip(CustomSerializer::As<fuzz::Database>(any));
      break;
    }
    case 2:
      CheckRoundTrip(CustomSerializer::DeserializeFromString<fuzz::Database>(text));
      break;
    case 3:
      if (auto list =
              CustomSerializer::DeserializeListFromString<std::shared_ptr<fuzz::Record>>(text))
        CheckRoundTrip(*list);
      break;
    default: {
      StashManager::SetString("fuzz", text, kSecret);
      if (StashManager::GetString("fuzz", StashManager::Secret(kSecret)) != text) __builtin_trap();
      CheckRoundTrip(StashManager::GetObject<fuzz::Database>("fuzz", kSecret));
      CheckRoundTrip(StashManager::GetObject<fuzz::Database>("fuzz", nullptr, kSecret));
      CheckRoundTrip(
          StashManager::GetObject<std::shared_ptr<fuzz::Record>>("fuzz", RecordList{}, kSecret));
      StashManager::DeleteAll();
      break;
    }
  }
  return 0;
}
