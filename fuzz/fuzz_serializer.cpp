// Feeds arbitrary text to the framework's serializer and settings wrapper, the way saved record
// sets come back: the first byte picks the path, the rest is the stream (Base64-encoded here, so
// that the fuzzer works on the stream itself) or, for the first path, the Base64 text as given.
//   0: untyped read of the text as given      1: untyped read of the encoded stream
//   2: typed read (a record database)         3: a list of records as the root
//   4: the encrypted getters (the text stored encrypted under a secret, then read back)
// Every object read must write and read back. The records are the serializer tests' own; they
// cannot form cycles, so nothing leaks.
//
// Seeds: run with SERIALIZER_SEEDS=<dir> to write the seed inputs into <dir> and exit.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/fuzz/fuzz_seeds.h"
#include "engine/runtime/base64.h"
#include "engine/settings/settings_store.h"
#include "foundation/serialization/custom_serializer.h"
#include "foundation/serialization/stash_manager.h"
#include "foundation/serialization/tests/records_fixture.h"

namespace {

using Quarn::StashManager;
using Quarn::Serialization::CustomSerializer;
using RecordList = std::vector<std::shared_ptr<RecordsTest::ItemRecord>>;

constexpr const char* kSecret = "fuzz-secret";

// A read object writes and reads back as the same class.
void CheckRoundTrip(const std::shared_ptr<RecordsTest::ItemDatabase>& db) {
  if (!db) return;
  std::optional<std::string> text =
      CustomSerializer::SerializeToString(CustomSerializer::AsAny(db));
  if (!text || !CustomSerializer::DeserializeFromString<RecordsTest::ItemDatabase>(*text))
    __builtin_trap();
}

void CheckRoundTrip(const RecordList& list) {
  std::optional<std::string> text =
      CustomSerializer::SerializeValueToString(&list, engine::TypeOf<RecordList>());
  if (!text ||
      !CustomSerializer::DeserializeListFromString<std::shared_ptr<RecordsTest::ItemRecord>>(*text))
    __builtin_trap();
}

std::vector<std::vector<std::uint8_t>> Seeds() {
  auto habitat = std::make_shared<RecordsTest::Habitat>();
  habitat->name = "nest";
  habitat->capacity = 3;
  auto db = std::make_shared<RecordsTest::ItemDatabase>();
  db->dataVersion = 2;
  for (int i = 0; i < 3; ++i) {
    auto r = std::make_shared<RecordsTest::ItemRecord>();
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
  fuzz::WriteSeedsIfAsked("SERIALIZER_SEEDS", "", [] { return Seeds(); });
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
      CheckRoundTrip(CustomSerializer::As<RecordsTest::ItemDatabase>(any));
      break;
    }
    case 2:
      CheckRoundTrip(CustomSerializer::DeserializeFromString<RecordsTest::ItemDatabase>(text));
      break;
    case 3:
      if (auto list =
              CustomSerializer::DeserializeListFromString<std::shared_ptr<RecordsTest::ItemRecord>>(
                  text))
        CheckRoundTrip(*list);
      break;
    default: {
      StashManager::SetString("fuzz", text, kSecret);
      if (StashManager::GetString("fuzz", StashManager::Secret(kSecret)) != text) __builtin_trap();
      CheckRoundTrip(StashManager::GetObject<RecordsTest::ItemDatabase>("fuzz", kSecret));
      CheckRoundTrip(StashManager::GetObject<RecordsTest::ItemDatabase>("fuzz", nullptr, kSecret));
      CheckRoundTrip(StashManager::GetObject<std::shared_ptr<RecordsTest::ItemRecord>>(
          "fuzz", RecordList{}, kSecret));
      StashManager::DeleteAll();
      break;
    }
  }
  return 0;
}
