/*
 * Loads the game-data tables and title data, tracks how many loads are left and answers look-ups
 * on the rows. A table's text comes from the device cache or a download, is parsed and checked,
 * and then replaces the list; after that the caller's callback runs and the load is counted.
 * Initialize must set the count before loads start. MoleRewards should be loaded before Mole so
 * that reward ids can be checked. Once animals, items and sockets are in, UpdateItemData must run
 * before UpdateSocketData, because the second keeps only items the first has left.
 */
#include "backend/gamedata/game_data_module.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/backend_json_downloader.h"
#include "backend/gamedata/game_data_reader.h"
#include "backend/gamedata/game_data_services.h"
#include "engine/core/application.h"
#include "engine/core/log.h"

namespace Orlin::GameData {

namespace {

using Table = GameDataModule::TableInfo;
// The first string names the table in messages; the second is the file stem to which the version
// is added, so version 12 of this table is the file "Animals_v12".
constexpr Table kAnimals{"Animals", "Animals_v"};
constexpr Table kItems{"Items", "Items_v"};
constexpr Table kSockets{"Sockets", "Sockets_v"};
constexpr Table kTrees{"Trees", "Trees_v"};
constexpr Table kLoca{"Loca", "Loca_v"};
constexpr Table kAchievements{"Achievements", "Achievements_v"};
constexpr Table kTasks{"Tasks", "Tasks_v"};
constexpr Table kDailyLoginBonus{"DailyLoginBonus", "DailyLoginBonus_v"};
constexpr Table kConsumables{"Consumables", "Consumables_v"};
constexpr Table kBooster{"Booster", "Booster_v"};
constexpr Table kMoleRewards{"MoleRewards", "MoleRewards_v"};
constexpr Table kFirefliesBonus{"FirefliesBonus", "FirefliesBonus_v"};
constexpr Table kMole{"Mole", "Mole_v"};
constexpr Table kMythicals{"Mythicals", "Mythicals_v"};

// Builds the prefix of read errors, such as "table Mole version 7", so a message tells which text
// was bad.
std::string Source(const Table& table, int version) {
  return std::string("table ") + table.name + " version " + std::to_string(version);
}

// Drops rows whose Active is false.
template <class Row>
void DropInactive(Rows<Row>& rows) {
  // Erasing closes the gaps, so a row's position afterwards may differ from its position in the
  // table's text.
  std::erase_if(rows, [](const auto& row) { return !row->Active; });
}

// Linear search in list order: with duplicate keys the first row wins, and null rows are skipped.
// Returns null when nothing matches, so callers must test the result.
template <class Row, class Key, class Fn>
std::shared_ptr<Row> FindFirst(const Rows<Row>& rows, const Key& key, Fn field) {
  for (const auto& row : rows)
    if (row && field(*row) == key) return row;
  return nullptr;
}

// Accepts the text only when all of it is one number that fits an int. "12" gives 12, while "",
// "12b", " 12" and "+12" give none.
std::optional<int> WholeNumber(std::string_view text) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return n;
}

}  // namespace

GameDataModule::GameDataModule() = default;

GameDataModule::~GameDataModule() {
  *alive_ = false;
}

// ---- counting ------------------------------------------------------------------------------

void GameDataModule::Initialize(int totalDataToLoadAmount) {
  // The total is set first because the event raised by the next call reports it together with the
  // amount left.
  total_ = totalDataToLoadAmount;
  SetLeftDataToLoadAmount(totalDataToLoadAmount);
}

void GameDataModule::SetLeftDataToLoadAmount(int left) {
  left_ = left;
  onLeftDataChanged_.Invoke(left_, total_);
}

void GameDataModule::Fail(const std::string& what) {
  engine::Debug::LogError(what);
  // Each failure is logged, but only the first is kept and announced, so listeners hear of one
  // cause and not of those that follow it.
  if (!failure_.empty()) return;
  failure_ = what;
  onLoadFailed_.Invoke(failure_);
}

// Called once for a load that succeeded. Failed loads do not come here, so they stay in the amount
// left and hold back the ready event.
void GameDataModule::CountLoad() {
  SetLeftDataToLoadAmount(left_ - 1);
  CheckReady();
}

void GameDataModule::CheckReady() {
  // This tests the count and keeps no record of having fired, so listeners are called again
  // whenever it runs with nothing left.
  if (left_ <= 0) onGameDataReady_.Invoke(true);
}

// ---- look-ups ------------------------------------------------------------------------------

Rows<AnimalData> GameDataModule::GetAllAnimalDataByType(AnimalEnum::AnimalType type) const {
  // The result shares its row objects with the module: a change made through it shows up in later
  // look-ups. It is empty when no row has the type.
  Rows<AnimalData> found;
  for (const auto& row : Animals_)
    if (row->Type == type) found.push_back(row);
  return found;
}

Rows<ItemData> GameDataModule::GetAllItemDataByType(ItemEnum::ItemType type) const {
  Rows<ItemData> found;
  for (const auto& row : Items_)
    if (row->Type == type) found.push_back(row);
  return found;
}

std::shared_ptr<AnimalData> GameDataModule::GetSettingsForAnimalSpecies(
    AnimalEnum::AnimalSpecies species) const {
  return FindFirst(Animals_, species, [](const AnimalData& r) { return r.Species; });
}
std::shared_ptr<ItemData> GameDataModule::GetItemdataBySort(ItemEnum::ItemSort sort) const {
  return FindFirst(Items_, sort, [](const ItemData& r) { return r.Sort; });
}
// The accessor returns a reference so that the names are compared without copying a string per
// row.
std::shared_ptr<SocketData> GameDataModule::GetSocketByName(const std::string& name) const {
  return FindFirst(Sockets_, name,
                   [](const SocketData& r) -> const std::string& { return r.Name; });
}
std::shared_ptr<TreeData> GameDataModule::GetTreeDataById(int id) const {
  return FindFirst(Trees_, id, [](const TreeData& r) { return r.ID; });
}
std::shared_ptr<AchievementData> GameDataModule::GetAchievementDataById(int id) const {
  return FindFirst(AchievementDatas_, id, [](const AchievementData& r) { return r.ID; });
}
std::shared_ptr<TaskData> GameDataModule::GetTaskDataById(int id) const {
  return FindFirst(TaskDatas_, id, [](const TaskData& r) { return r.ID; });
}
std::shared_ptr<BoosterData> GameDataModule::GetBoosterDataById(int id) const {
  return FindFirst(BoosterDatas_, id, [](const BoosterData& r) { return r.ID; });
}
std::shared_ptr<ConsumableData> GameDataModule::GetConsumableDataById(int id) const {
  return FindFirst(ConsumableDatas_, id, [](const ConsumableData& r) { return r.ID; });
}

std::shared_ptr<MoleData> GameDataModule::GetMoleDataByTreeLevel(int treeLevel) const {
  // The tree level is used directly as a 0-based position, and the row's own TreeLevel field is
  // not consulted. Level 3 returns the fourth row, so the table's order must be kept.
  if (treeLevel < 0 || static_cast<std::size_t>(treeLevel) >= MoleDatas_.size()) {
    engine::Debug::LogError("No Mole row for tree level " + std::to_string(treeLevel) +
                            " (the table has " + std::to_string(MoleDatas_.size()) + " rows)");
    return nullptr;
  }
  return MoleDatas_[static_cast<std::size_t>(treeLevel)];
}

std::shared_ptr<MoleRewardsData> GameDataModule::GetMoleRewardByRewardIdName(
    const std::string& rewardIdName) const {
  // An id ending in "_4" gives index 3 and needs a table of at least four rows. The row's ID field
  // plays no part.
  const auto index = MoleRewardRowIndex(rewardIdName);
  if (!index || static_cast<std::size_t>(*index) >= MoleRewardsDatas_.size()) {
    engine::Debug::LogError("Mole reward id \"" + rewardIdName + "\" names no MoleRewards row (" +
                            std::to_string(MoleRewardsDatas_.size()) + " rows)");
    return nullptr;
  }
  return MoleRewardsDatas_[static_cast<std::size_t>(*index)];
}

// ---- title data ----------------------------------------------------------------------------

void GameDataModule::ReadTitleData(const std::string& key, const std::string& name,
                                   const std::string& errorLog, bool logResult,
                                   std::function<void(const std::string&)> apply,
                                   std::function<void(bool)> callback) {
  const auto& services = GameDataServices::Current();
  // Without a service the caller is told false at once. The load is not counted, but readiness is
  // still checked in case nothing was left to wait for.
  if (!services.getTitleData) {
    engine::Debug::LogError(name + "() -> no title-data service");
    if (callback) callback(false);
    CheckReady();
    return;
  }
  // The reply may come after this module is gone. The weak reference lets both callbacks return
  // before they touch `this`.
  std::weak_ptr<bool> alive = alive_;
  services.getTitleData(
      key,
      [this, alive, name, logResult, apply, callback](const std::optional<std::string>& value) {
        if (alive.expired()) return;
        // A missing value and an exception from `apply` both end in Fail: `callback` is not run
        // and the load is not counted.
        if (!value) {
          Fail(name + "() -> empty!!!");
          return;
        }
        if (logResult) engine::Debug::Log(name + "() result: " + *value);
        try {
          apply(*value);
        } catch (const std::exception& e) {
          Fail(name + "(): " + e.what());
          return;
        }
        // The caller is served before the load is counted, because counting may raise the ready
        // event and its listeners may rely on what the callback has set up.
        if (callback) callback(true);
        CountLoad();
      },
      [this, alive, errorLog, callback](const std::string& report) {
        // A service error is only logged and reported as false. Unlike a missing value it does not
        // go through Fail, so no load failure is announced.
        if (alive.expired()) return;
        engine::Debug::Log(errorLog);
        engine::Debug::Log(report);
        if (callback) callback(false);
        CheckReady();
      });
}

void GameDataModule::GetAdvertisementVideoData() {
  ReadTitleData(
      "advertisement_videos", "GetAdvertisementVideoData",
      "Got error getting adevertisement data:", true,
      [this](const std::string& value) {
        // The shape is checked before the handler sees the rows. Throwing here turns a wrong shape
        // into a load failure in ReadTitleData.
        const nlohmann::json rows = GameDataReader("title data advertisement_videos").Parse(value);
        if (!rows.is_array())
          throw GameDataError("title data advertisement_videos: expected a JSON list");
        // Without a handler the rows are discarded, and the load still counts as done.
        if (adsHandler_) adsHandler_(rows);
      },
      nullptr);
}

// Passes false for logResult, so the key's value is not written to the log.
void GameDataModule::GetReferralDevKey(std::function<void(bool)> callback) {
  ReadTitleData(
      "referral_devkey", "GetReferralDevKey", "Got error getting referral dev key:", false,
      [this](const std::string& value) {
        const auto key = GameDataReader("title data referral_devkey").ReadValue<std::string>(value);
        if (referralHandler_) referralHandler_(key);
      },
      std::move(callback));
}

void GameDataModule::GetSuffixData(std::function<void(bool)> callback) {
  // A missing or empty table keeps the built-in suffixes rather than stopping start-up: amounts
  // cannot be shown without them.
  const auto& services = GameDataServices::Current();
  if (!services.getTitleData) {
    // ReadTitleData handles the missing service by logging it and reporting false. It returns
    // before using `apply`, which is why a null one can be passed.
    ReadTitleData("currency_suffixes", "GetSuffixData", "", false, nullptr, std::move(callback));
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  services.getTitleData(
      "currency_suffixes",
      [this, alive, callback](const std::optional<std::string>& value) {
        if (alive.expired()) return;
        std::vector<std::string> suffix;
        if (!value) {
          engine::Debug::LogError("GetSuffixData() -> empty!!! Using the built-in suffixes.");
        } else {
          try {
            // The assignment happens only after a complete read, so an exception leaves `suffix`
            // empty.
            suffix = GameDataReader("title data currency_suffixes")
                         .ReadValue<std::vector<std::string>>(*value);
          } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("GetSuffixData(): ") + e.what() +
                                    " Using the built-in suffixes.");
          }
          if (suffix.empty() && value)
            engine::Debug::LogWarning("GetSuffixData(): no suffixes; using the built-in ones.");
        }
        // Reached with an empty list as well, after a missing, unreadable or empty table. The load
        // then counts as a success, so bad suffixes do not block the ready event.
        CurrencyUtilities::SetSuffix(std::move(suffix));
        if (callback) callback(true);
        CountLoad();
      },
      [this, alive, callback](const std::string& report) {
        if (alive.expired()) return;
        engine::Debug::Log("Got error getting suffix data:");
        engine::Debug::Log(report);
        if (callback) callback(false);
        CheckReady();
      });
}

void GameDataModule::GetDailyOfersRerollData(std::function<void(bool)> callback) {
  ReadTitleData(
      "dailyOffersRerollItems", "GetDailyOfersRerollData",
      "Got error getting daily offers reroll data:", false,
      [this](const std::string& value) {
        // If the read throws, the assignment does not happen and the earlier offers stay.
        rerollDatas_ = GameDataReader("title data dailyOffersRerollItems")
                           .ReadList<Shop::DailyOffersRerollData>(value);
      },
      std::move(callback));
}

std::shared_ptr<ConfigData> GameDataModule::ChooseConfig(const Rows<ConfigData>& entries,
                                                         const std::string& appVersion) {
  // Null is returned for an empty list only; otherwise some entry is always chosen.
  if (entries.empty()) return nullptr;
  int numbers[3] = {0, 0, 0};
  bool parsed = true;
  std::string_view rest = appVersion;
  // Cuts the version at its dots: "1.12.3" becomes 1, 12 and 3. The parts are compared as numbers,
  // so "1.02.3" also finds 1.2.3.
  for (int i = 0; i < 3 && parsed; ++i) {
    const auto dot = rest.find('.');
    const auto n = WholeNumber(rest.substr(0, dot));
    if (!n || (i < 2 && dot == std::string_view::npos)) {
      parsed = false;
      break;
    }
    numbers[i] = *n;
    rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
  }
  if (parsed) {
    for (const auto& entry : entries) {
      const auto& v = *entry->Version;
      if (v.Major == numbers[0] && v.Minor == numbers[1] && v.Build == numbers[2]) return entry;
    }
    engine::Debug::LogError("No configuration entry for app version " + appVersion +
                            "; using the first entry");
  } else {
    engine::Debug::LogError("App version \"" + appVersion +
                            "\" is not major.minor.build; using the first configuration entry");
  }
  // Both an unknown and an unreadable version end here, so the order of the entries matters: the
  // first one is the fallback.
  return entries.front();
}

void GameDataModule::GetConfigData(std::function<void(std::shared_ptr<ConfigData>)> callback) {
  // A cell shared by the two functions below: the first stores the chosen entry, the second hands
  // it to the caller. The caller's callback runs on success only.
  auto chosen = std::make_shared<std::shared_ptr<ConfigData>>();
  ReadTitleData(
      "android_config_NEW", "GetConfigData", "Got error getting game data:", true,
      [this, chosen](const std::string& value) {
        const auto entries =
            GameDataReader("title data android_config_NEW").ReadList<ConfigData>(value);
        auto config = ChooseConfig(entries, engine::Application::Version());
        if (!config) throw GameDataError("title data android_config_NEW: the list is empty");
        // The position is needed only for the error message, which names the row.
        const auto index = std::find(entries.begin(), entries.end(), config) - entries.begin();
        // Checked before config_ is assigned, so a refused configuration leaves the previous one
        // in place. Only the chosen entry is checked.
        if (config->SetupData->PointsUpdateMaxTicks < 0)
          throw GameDataError("title data android_config_NEW, row " + std::to_string(index) +
                              ", key \"SetupData.PointsUpdateMaxTicks\": " +
                              std::to_string(config->SetupData->PointsUpdateMaxTicks) +
                              " is negative");
        config_ = config;
        *chosen = std::move(config);
      },
      [chosen, callback = std::move(callback)](bool ok) {
        if (ok && callback) callback(*chosen);
      });
}

// ---- tables --------------------------------------------------------------------------------

template <class Row>
void GameDataModule::LoadTable(const TableInfo& table,
                               const std::shared_ptr<ConfigVersionData>& versionData, int version,
                               Rows<Row>& list, Prepare<Row> prepare, std::function<void()> done) {
  const std::string name = std::string("Table ") + table.name;
  // Returns without calling `done` or counting, so the table stays in the amount left.
  if (!versionData) {
    Fail(name + ": no cache entry");
    return;
  }
  // Parses and prepares the text; the list is replaced only when all of it is good. The reason
  // for a refusal goes to `error`.
  auto apply = [&list, prepare, table](const std::string& text, int textVersion,
                                       std::string& error) {
    const std::string source = Source(table, textVersion);
    try {
      // Reading and preparing work on a local list. If either throws, `list` is untouched and the
      // rows loaded before remain usable.
      Rows<Row> rows = GameDataReader(source).ReadList<Row>(text);
      if (prepare) prepare(rows, source);
      list = std::move(rows);
      return true;
    } catch (const std::exception& e) {
      error = e.what();
      return false;
    }
  };

  int wanted = version;
  // The cache is used when its version is equal or newer. With version 5 stored, a configured 5 or
  // 4 uses the stored text, while a configured 7 skips this block and fetches 7.
  if (!versionData->VersionUpdatet(version)) {
    const std::string& stored = versionData->LoadedJson();
    if (!stored.empty()) {
      std::string error;
      if (apply(stored, versionData->Version(), error)) {
        done();
        CountLoad();
        return;
      }
      // A stored text that no longer reads (damaged, or from a reader since made stricter) is
      // dropped and the table taken as absent: from the table file, else downloaded again.
      engine::Debug::LogError(error);
      engine::Debug::LogWarning(name + ": dropped the stored text of version " +
                                std::to_string(versionData->Version()) +
                                ", which no longer reads; loading it again");
      // Clears the text but keeps the version number. The empty text is what later lets a download
      // of this same version be stored.
      versionData->UpdateData(versionData->Version(), "");
    }
    // A stored version without its text is fetched again.
    wanted = versionData->Version();
    // Reached with 0 when nothing was ever stored and the configuration gives 0 for this table, so
    // there is no file name to build.
    if (wanted <= 0) {
      Fail(name + ": the configuration names no version to load");
      return;
    }
  }

  std::weak_ptr<bool> alive = alive_;
  const std::string fileName = table.stem + std::to_string(wanted);
  // `apply` holds a reference to the module's list, so the alive test must come before any use of
  // it. The function returns true only when the fetched text itself was accepted.
  BackendJsonDownloader::GetFile(fileName, [this, alive, versionData, wanted, apply, done, name](
                                               const std::optional<std::string>& text, double) {
    if (alive.expired()) return false;
    if (!text || text->empty()) {
      Fail(name + ": version " + std::to_string(wanted) + " could not be fetched");
      return false;
    }
    std::string error;
    if (!apply(*text, wanted, error)) {
      // A new version that does not read leaves the stored older one in use.
      const int storedVersion = versionData->Version();
      std::string storedError;
      // With version 5 stored and a bad version 7 fetched, the text of 5 is applied. The cache
      // still says 5, so the next load tries 7 again. Without an older, readable text the table
      // fails.
      if (storedVersion > 0 && storedVersion < wanted && !versionData->LoadedJson().empty() &&
          apply(versionData->LoadedJson(), storedVersion, storedError)) {
        engine::Debug::LogError(error);
        engine::Debug::LogWarning(name + ": version " + std::to_string(wanted) +
                                  " was refused; the stored version " +
                                  std::to_string(storedVersion) + " stays in use");
        done();
        CountLoad();
        return false;
      }
      Fail(error);
      return false;
    }
    // Stores the text when it is newer than the cached one or when the cache has no text. If a
    // newer version was stored while this one was being fetched, it is not overwritten.
    if (versionData->Version() < wanted || versionData->LoadedJson().empty())
      versionData->UpdateData(wanted, *text);
    // `done` runs before the count, so what it sets is in place when the last load raises the
    // ready event.
    done();
    CountLoad();
    return true;
  });
}

namespace {

// LoadTable calls `done` without testing it, and calling an empty std::function throws. An empty
// callback is therefore replaced by one that does nothing.
GameDataModule::ResultCallback Safe(GameDataModule::ResultCallback result) {
  return result ? result : [] {};
}

}  // namespace

void GameDataModule::GetAnimalData(const std::shared_ptr<ConfigVersionData>& versionData,
                                   int version, ResultCallback result, ErrorCallback) {
  // Inactive animals are removed before the list is replaced, so look-ups do not find them and
  // UpdateItemData treats their species as missing.
  LoadTable<AnimalData>(
      kAnimals, versionData, version, Animals_,
      [](Rows<AnimalData>& rows, const std::string&) { DropInactive(rows); }, Safe(result));
}

void GameDataModule::GetItemData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                                 ResultCallback result, ErrorCallback) {
  // Sorts of inactive items are likewise unknown to UpdateSocketData, which removes them from the
  // sockets.
  LoadTable<ItemData>(
      kItems, versionData, version, Items_,
      [](Rows<ItemData>& rows, const std::string&) { DropInactive(rows); }, Safe(result));
}

void GameDataModule::GetSocketData(const std::shared_ptr<ConfigVersionData>& versionData,
                                   int version, ResultCallback result, ErrorCallback) {
  LoadTable<SocketData>(kSockets, versionData, version, Sockets_, nullptr, Safe(result));
}

void GameDataModule::GetTreeData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                                 ResultCallback result, ErrorCallback) {
  LoadTable<TreeData>(
      kTrees, versionData, version, Trees_,
      [](Rows<TreeData>& rows, const std::string&) {
        DropInactive(rows);
        for (auto& tree : rows) {
          auto& steps = tree->TreeUpdateSteps;
          // Walks from the back so that an erase moves only steps already visited. The
          // test-then-decrement form ends at index 0 without the unsigned counter being used below
          // zero.
          for (std::size_t i = steps.size(); i-- > 0;)
            if (!steps[i].Active) steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(i));
        }
      },
      Safe(result));
}

void GameDataModule::GetAchievementData(const std::shared_ptr<ConfigVersionData>& versionData,
                                        int version, ResultCallback result, ErrorCallback) {
  LoadTable<AchievementData>(kAchievements, versionData, version, AchievementDatas_, nullptr,
                             Safe(result));
}

void GameDataModule::GetTasksData(const std::shared_ptr<ConfigVersionData>& versionData,
                                  int version, ResultCallback result, ErrorCallback) {
  LoadTable<TaskData>(kTasks, versionData, version, TaskDatas_, nullptr, Safe(result));
}

void GameDataModule::GetLocaData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                                 std::function<void(const Rows<LocaData>&)> resultCallback) {
  // The rows passed on are the module's own list, already replaced when this runs. `this` is valid
  // here because LoadTable calls it either directly or after its alive test.
  LoadTable<LocaData>(kLoca, versionData, version, LocaDatas_, nullptr, [this, resultCallback] {
    if (resultCallback) resultCallback(LocaDatas_);
  });
}

void GameDataModule::GetFirefliesBonusData(const std::shared_ptr<ConfigVersionData>& versionData,
                                           int version, ResultCallback result, ErrorCallback) {
  LoadTable<FirefliesBonusData>(kFirefliesBonus, versionData, version, FirefliesBonusDatas_,
                                nullptr, Safe(result));
}

void GameDataModule::GetMoleData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                                 ResultCallback result, ErrorCallback) {
  // Reward ids name MoleRewards rows by position; one that names none is refused here, where
  // the row can be named, rather than failing when the mole shows up.
  LoadTable<MoleData>(
      kMole, versionData, version, MoleDatas_,
      [this](Rows<MoleData>& rows, const std::string& source) {
        // Without loaded rewards there is nothing to compare with, so the ids pass unchecked. Load
        // MoleRewards first if they are to be checked.
        if (!moleRewardsLoaded_) return;
        for (std::size_t r = 0; r < rows.size(); ++r) {
          const auto& rewards = rows[r]->Rewards;
          for (std::size_t k = 0; k < rewards.size(); ++k) {
            const auto index = MoleRewardRowIndex(rewards[k]);
            // With six reward rows, an id ending in "_6" gives index 5 and passes; "_7" gives 6
            // and is refused.
            if (index && static_cast<std::size_t>(*index) < MoleRewardsDatas_.size()) continue;
            // The exception is caught in LoadTable, which treats the text like one that cannot be
            // parsed: a cached text is dropped, a fetched one gives way to the older version if
            // possible.
            throw GameDataError(source + ", row " + std::to_string(r) + ", key \"Rewards[" +
                                std::to_string(k) + "]\": reward id \"" + rewards[k] +
                                "\" names no MoleRewards row (the table has " +
                                std::to_string(MoleRewardsDatas_.size()) + ")");
          }
        }
      },
      Safe(result));
}

void GameDataModule::GetMythicalData(const std::shared_ptr<ConfigVersionData>& versionData,
                                     int version, ResultCallback result, ErrorCallback) {
  LoadTable<MythicalData>(kMythicals, versionData, version, MythicalDatas_, nullptr, Safe(result));
}

void GameDataModule::GetDailyLoginBonusData(const std::shared_ptr<ConfigVersionData>& versionData,
                                            int version, ResultCallback result, ErrorCallback) {
  LoadTable<DailyLoginBonusData>(kDailyLoginBonus, versionData, version, DailyLoginBonusDatas_,
                                 nullptr, Safe(result));
}

void GameDataModule::GetConsumablesData(const std::shared_ptr<ConfigVersionData>& versionData,
                                        int version, ResultCallback result, ErrorCallback) {
  LoadTable<ConsumableData>(kConsumables, versionData, version, ConsumableDatas_, nullptr,
                            Safe(result));
}

void GameDataModule::GetBoosterData(const std::shared_ptr<ConfigVersionData>& versionData,
                                    int version, ResultCallback result, ErrorCallback) {
  // A tick booster divides 100 by its Value: a value of 0 or less cannot be used.
  LoadTable<BoosterData>(
      kBooster, versionData, version, BoosterDatas_,
      [](Rows<BoosterData>& rows, const std::string& source) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
          // Other booster types are not restricted: their levels may have a Value of 0 or less.
          if (rows[r]->Type != BoosterType::BoostAnimalTick) continue;
          const auto& levels = rows[r]->Levels;
          for (std::size_t k = 0; k < levels.size(); ++k) {
            if (levels[k].Value > 0) continue;
            throw GameDataError(source + ", row " + std::to_string(r) + ", key \"Levels[" +
                                std::to_string(k) + "].Value\": a tick booster needs a value " +
                                "above 0, got " + std::to_string(levels[k].Value));
          }
        }
      },
      Safe(result));
}

void GameDataModule::GetMoleRewardsData(const std::shared_ptr<ConfigVersionData>& versionData,
                                        int version, ResultCallback result, ErrorCallback) {
  LoadTable<MoleRewardsData>(kMoleRewards, versionData, version, MoleRewardsDatas_, nullptr,
                             [this, result = Safe(result)] {
                               // Set before the caller's callback, so that a GetMoleData started
                               // from there already checks its reward ids.
                               moleRewardsLoaded_ = true;
                               result();
                             });
}

// ---- linking -------------------------------------------------------------------------------

void GameDataModule::UpdateItemData() {
  // Removes animals that have no row, then groups and items left empty. Animals_ must be loaded by
  // now: with an empty list no species would be found and all items would go.
  for (std::size_t i = 0; i < Items_.size();) {
    ItemData& item = *Items_[i];
    auto& groups = item.Animals;
    for (std::size_t g = groups.size(); g-- > 0;) {
      auto& entries = groups[g].Animals;
      float removedWeight = 0;
      int removedCount = 0;
      // Runs backwards, as the group loop does, so erasing does not shift entries still to be
      // visited.
      for (std::size_t e = entries.size(); e-- > 0;) {
        if (GetSettingsForAnimalSpecies(entries[e].Species)) continue;
        removedWeight += entries[e].Probability;
        ++removedCount;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(e));
      }
      if (entries.empty()) {
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
      } else if (removedCount > 0) {
        // The removed weight is split evenly, which keeps the group's total. From 50, 30 and 20,
        // removing the 30 adds 15 to each of the others, giving 65 and 35.
        const float share = removedWeight / static_cast<float>(entries.size());
        for (auto& entry : entries) entry.Probability += share;
      }
    }
    if (groups.empty()) {
      // The next item moves into position i, so i is not advanced. `item` and `groups` may refer
      // to a destroyed object after this and must not be used.
      Items_.erase(Items_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Called after the clean-up, so the species still listed here all have a row to be found.
    item.CreateListAnimals(
        [this](AnimalEnum::AnimalSpecies species) { return GetSettingsForAnimalSpecies(species); });
    ++i;
  }
}

// Drops item sorts that have no row in Items_, then groups left without sorts. The socket itself
// stays even when no group remains. UpdateItemData must come first, or sorts of items it later
// removes would stay listed.
void GameDataModule::UpdateSocketData() {
  for (const auto& socket : Sockets_) {
    auto& groups = socket->AllowedItems;
    for (std::size_t g = groups.size(); g-- > 0;) {
      auto& sorts = groups[g].Items;
      for (std::size_t s = sorts.size(); s-- > 0;)
        if (!GetItemdataBySort(sorts[s]))
          sorts.erase(sorts.begin() + static_cast<std::ptrdiff_t>(s));
      if (sorts.empty()) groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
    }
  }
}

}  // namespace Orlin::GameData
