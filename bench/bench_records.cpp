// The save paths: a record set to its stored text and back, and a stored record set written to
// the settings file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/type_registry.h"
#include "engine/runtime/date_time.h"
#include "engine/runtime/guid.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"
#include "foundation/serialization/custom_serializer.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"
#include "foundation/serialization/stash_manager.h"

namespace OrlinBench {

// MakeDatabase casts i % 3 to this type, so the values have to stay 0, 1 and 2 without gaps.
enum class Rarity : int { Common = 0, Rare = 1, Epic = 2 };

// A row many records point at (a species, a configuration row).
class Species {
 public:
  ORLIN_REFLECT(Species);
  std::string id;
  int baseYield = 0;
};

// A record shaped like the game's: numbers, texts, an enumeration, a date-time, a shared row.
class TreeRecord : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(TreeRecord);
  int level = 0;
  int slot = 0;
  std::int64_t harvested = 0;
  double growth = 0;
  double yieldPerSecond = 0;
  std::string name;
  std::string socket;
  Rarity rarity = Rarity::Common;
  engine::DateTime plantedAt;
  // Shared, not owned alone: with 1,000 records over eight species, 125 records hold the same
  // object. Both formats have to carry this sharing as well as the plain fields.
  std::shared_ptr<Species> species;
};

class TreeDatabase : public Quarn::Database::RuntimeDatabase<TreeRecord> {
 public:
  ORLIN_REFLECT(TreeDatabase);
  int dataVersion = 3;
};

}  // namespace OrlinBench

ORLIN_ENUM(OrlinBench::Rarity, "OrlinBench.Rarity")
ORLIN_TYPE(OrlinBench::Species, engine::NoBase, "OrlinBench.Species")
ORLIN_TYPE(OrlinBench::TreeRecord, Quarn::Database::SerializedUnique, "OrlinBench.TreeRecord")
ORLIN_TYPE(OrlinBench::TreeDatabase, Quarn::Database::RuntimeDatabase<OrlinBench::TreeRecord>,
           "OrlinBench.TreeDatabase")

namespace OrlinBench {

// The class body has no visible declaration of Reflect; ORLIN_REFLECT supplies it. Each Field call
// ties a member pointer to the name it is registered under.
void Species::Reflect(engine::ClassBuilder<Species>& b) {
  b.Field<&Species::id>("id").Field<&Species::baseYield>("baseYield");
}

// Lists the record's own fields. The guid that ToJson reads isn't among them, since it comes from
// the SerializedUnique base. A field added to TreeRecord also needs a line in ToJson and FromJson,
// or the two formats no longer carry the same data.
void TreeRecord::Reflect(engine::ClassBuilder<TreeRecord>& b) {
  b.Field<&TreeRecord::level>("level")
      .Field<&TreeRecord::slot>("slot")
      .Field<&TreeRecord::harvested>("harvested")
      .Field<&TreeRecord::growth>("growth")
      .Field<&TreeRecord::yieldPerSecond>("yieldPerSecond")
      .Field<&TreeRecord::name>("name")
      .Field<&TreeRecord::socket>("socket")
      .Field<&TreeRecord::rarity>("rarity")
      .Field<&TreeRecord::plantedAt>("plantedAt")
      .Field<&TreeRecord::species>("species");
}

void TreeDatabase::Reflect(engine::ClassBuilder<TreeDatabase>& b) {
  b.Field<&TreeDatabase::dataVersion>("dataVersion");
}

}  // namespace OrlinBench

namespace {

using OrlinBench::TreeDatabase;
using OrlinBench::TreeRecord;
using Quarn::Serialization::CustomSerializer;

// N records over eight shared species rows.
std::shared_ptr<TreeDatabase> MakeDatabase(std::int64_t n) {
  // The values follow from the index alone, with no random source, so runs of the same size work
  // on the same field contents.
  std::vector<std::shared_ptr<OrlinBench::Species>> species;
  for (int i = 0; i < 8; ++i) {
    auto s = std::make_shared<OrlinBench::Species>();
    s->id = "species_" + std::to_string(i);
    s->baseYield = 10 * (i + 1);
    species.push_back(s);
  }
  auto db = std::make_shared<TreeDatabase>();
  for (std::int64_t i = 0; i < n; ++i) {
    auto r = std::make_shared<TreeRecord>();
    // Levels cycle through 1 to 50: record 49 gets 50 and record 50 starts again at 1.
    r->level = static_cast<int>(i % 50) + 1;
    r->slot = static_cast<int>(i);
    // The index is 64-bit, so the product is too. Record 999 gets 999,002,997, which makes the
    // numbers grow in digits along the set.
    r->harvested = i * 1000003;
    // Quarter steps from 0 to 1.5 are exact in binary and short as text, while the thirds in the
    // next field mostly need many digits: record 1 gets 1.8333...
    r->growth = 0.25 * static_cast<double>(i % 7);
    r->yieldPerSecond = 1.5 + static_cast<double>(i) / 3.0;
    r->name = "Tree " + std::to_string(i);
    r->socket = "island_" + std::to_string(i % 12) + "/socket_" + std::to_string(i % 30);
    r->rarity = static_cast<OrlinBench::Rarity>(i % 3);
    // The day runs from 1 to 28, which keeps the date valid whatever month is written here.
    r->plantedAt = engine::DateTime(2021, 3, 1 + static_cast<int>(i % 28), 12, 0, 0,
                                    engine::DateTimeKind::Utc);
    r->species = species[static_cast<std::size_t>(i % 8)];
    db->Add(r);
  }
  return db;
}

void BM_SerializeToString(benchmark::State& state) {
  // The record set is built before the loop, so its cost stays out of the timing.
  const auto db = MakeDatabase(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::optional<std::string> text = CustomSerializer::SerializeToString(db);
    if (!text) {
      state.SkipWithError("the record set could not be written");
      // SkipWithError only marks the run as failed. The loop has to be left explicitly, or the
      // remaining iterations would still run.
      break;
    }
    bytes = text->size();
    benchmark::DoNotOptimize(text->data());
  }
  // Uses the size of the last text for all iterations. This holds because the set isn't changed
  // between them, so each pass writes the same records.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SerializeToString)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_DeserializeFromString(benchmark::State& state) {
  // value() throws if the set could not be written, so the loop never starts on a missing text.
  // The temporary database is gone before timing begins; only its text remains.
  const std::string text =
      CustomSerializer::SerializeToString(MakeDatabase(state.range(0))).value();
  for (auto _ : state) {
    std::shared_ptr<TreeDatabase> db = CustomSerializer::DeserializeFromString<TreeDatabase>(text);
    // The null test comes first because Count() is called through the pointer. The count check
    // catches a set that was read only in part; it doesn't compare field values.
    if (!db || db->Count() != state.range(0)) {
      state.SkipWithError("the record set did not read back whole");
      break;
    }
    benchmark::DoNotOptimize(db.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DeserializeFromString)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The peer a user would pick instead: the same records with the same fields as JSON through
// nlohmann-json, the shared species rows written once and referenced by index.
nlohmann::json ToJson(const TreeDatabase& db) {
  // The species array and the seen list grow together, so a position in one is the same row's
  // position in the other.
  nlohmann::json species = nlohmann::json::array();
  std::vector<const OrlinBench::Species*> seen;
  nlohmann::json records = nlohmann::json::array();
  // Sharing is recognised by address, not by id. Record 0 adds species_0 at index 0; record 8
  // holds the same pointer, finds it at 0 and adds nothing. The search is linear but compares at
  // most eight entries for sets from MakeDatabase.
  for (const std::shared_ptr<TreeRecord>& r : db.ToArray()) {
    std::size_t index = 0;
    while (index < seen.size() && seen[index] != r->species.get()) ++index;
    if (index == seen.size()) {
      seen.push_back(r->species.get());
      // A braced list whose elements are all pairs starting with a string becomes a JSON object in
      // nlohmann-json, which is why no explicit object type is needed.
      species.push_back({{"id", r->species->id}, {"baseYield", r->species->baseYield}});
    }
    records.push_back({{"guid", r->Guid()},
                       {"level", r->level},
                       {"slot", r->slot},
                       {"harvested", r->harvested},
                       {"growth", r->growth},
                       {"yieldPerSecond", r->yieldPerSecond},
                       {"name", r->name},
                       {"socket", r->socket},
                       {"rarity", static_cast<int>(r->rarity)},
                       {"plantedAt", r->plantedAt.ToBinary()},
                       {"species", index}});
  }
  return {{"dataVersion", db.dataVersion}, {"species", species}, {"records", records}};
}

// The inverse of ToJson. The species rows are rebuilt first so that each record's index can be
// turned into a pointer. A missing key makes at() throw, so the function returns a complete set or
// none.
std::shared_ptr<TreeDatabase> FromJson(const nlohmann::json& j) {
  std::vector<std::shared_ptr<OrlinBench::Species>> species;
  for (const nlohmann::json& s : j.at("species")) {
    auto row = std::make_shared<OrlinBench::Species>();
    row->id = s.at("id").get<std::string>();
    row->baseYield = s.at("baseYield").get<int>();
    species.push_back(row);
  }
  auto db = std::make_shared<TreeDatabase>();
  db->dataVersion = j.at("dataVersion").get<int>();
  for (const nlohmann::json& x : j.at("records")) {
    auto r = std::make_shared<TreeRecord>();
    // Puts back the guid written by ToJson, so the record keeps its identity across the round
    // trip.
    r->SetGuid(x.at("guid").get<std::string>());
    r->level = x.at("level").get<int>();
    r->slot = x.at("slot").get<int>();
    r->harvested = x.at("harvested").get<std::int64_t>();
    r->growth = x.at("growth").get<double>();
    r->yieldPerSecond = x.at("yieldPerSecond").get<double>();
    r->name = x.at("name").get<std::string>();
    r->socket = x.at("socket").get<std::string>();
    r->rarity = static_cast<OrlinBench::Rarity>(x.at("rarity").get<int>());
    r->plantedAt = engine::DateTime::FromBinary(x.at("plantedAt").get<std::int64_t>());
    // Copies the shared pointer, so records with the same index share one object again, as they
    // did before writing. An index past the end throws.
    r->species = species.at(x.at("species").get<std::size_t>());
    db->Add(r);
  }
  return db;
}

void BM_JsonDump(benchmark::State& state) {
  const auto db = MakeDatabase(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Building the JSON tree from the records is timed together with writing the text, as both are
    // needed to get from objects to a string.
    const std::string text = ToJson(*db).dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_JsonDump)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_JsonParse(benchmark::State& state) {
  const std::string text = ToJson(*MakeDatabase(state.range(0))).dump();
  for (auto _ : state) {
    // Covers the parse into a tree and the conversion to records. Malformed text throws, and
    // FromJson returns a freshly made object, so unlike the serializer's result this one needs no
    // null test.
    std::shared_ptr<TreeDatabase> db = FromJson(nlohmann::json::parse(text));
    if (db->Count() != state.range(0)) {
      state.SkipWithError("the records did not read back whole");
      break;
    }
    benchmark::DoNotOptimize(db.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_JsonParse)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A temporary settings file as the process-wide store, removed afterwards.
class TemporaryStore {
 public:
  // The new guid in the folder name keeps separate runs from sharing a settings file. Making the
  // store the default is what lets code that isn't handed a store, such as StashManager, reach
  // this one.
  TemporaryStore()
      : folder_(std::filesystem::temp_directory_path() /
                ("orlin-bench-" + engine::Guid::NewGuid().ToString())) {
    store_ = std::make_shared<engine::SettingsStore>(folder_ / "settings.db");
    engine::SettingsStore::SetDefault(store_);
  }
  // The order matters: the default is cleared and the own reference dropped before the folder is
  // deleted, so neither still holds the file. The error_code overload reports failure without
  // throwing, which would end the program in a destructor.
  ~TemporaryStore() {
    engine::SettingsStore::SetDefault(nullptr);
    store_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // A copy would clear the default store and delete the folder while the other object still used
  // them.
  TemporaryStore(const TemporaryStore&) = delete;
  TemporaryStore& operator=(const TemporaryStore&) = delete;

  engine::SettingsStore& Store() { return *store_; }

 private:
  std::filesystem::path folder_;
  std::shared_ptr<engine::SettingsStore> store_;
};

// One save of a changed record set: SetObject (serialize, store, notify) and Save (one committed
// transaction in the WAL file, synced).
void BM_StashSetObjectAndSave(benchmark::State& state) {
  // Locals are destroyed in reverse order, so the temporary store goes away while the app still
  // exists.
  engine::HeadlessApp app;
  TemporaryStore store;
  const auto db = MakeDatabase(state.range(0));
  // front() needs at least one record, which the arguments 100 and 1000 ensure. The shared pointer
  // is kept so the loop can change a record without searching for it.
  const std::shared_ptr<TreeRecord> first = db->ToArray().front();
  std::size_t bytes = 0;
  for (auto _ : state) {
    ++first->level;  // each save writes a changed set, as the game's do
    Quarn::StashManager::SetObject("trees", db);
    if (!Quarn::StashManager::Save()) {
      state.SkipWithError("the save failed");
      break;
    }
    // The text grows when the level gains a digit, for example from 9 to 10, so the size is taken
    // again after each save and the last one is reported.
    bytes = store.Store().GetString("trees").size();
  }
  // One read-back after the loop, outside the timing, checks the stored result. It has to happen
  // while the temporary store is still the default.
  const auto saved = Quarn::StashManager::GetObject<TreeDatabase>("trees");
  if (!saved || saved->Count() != state.range(0))
    state.SkipWithError("the saved record set did not read back whole");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StashSetObjectAndSave)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();  // the save waits for the disk

}  // namespace

BENCHMARK_MAIN();
