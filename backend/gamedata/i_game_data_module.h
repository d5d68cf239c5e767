// The game-data module's interface, reached by the game through the backend hub: the
// configuration of this app version, the table cache, one list per game-data table, the
// title-data values and the look-ups by key (each the first row in list order, or none).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/booster_data.h"
#include "backend/gamedata/config_data.h"
#include "backend/gamedata/config_versions.h"
#include "backend/gamedata/daily_offers_reroll_data.h"
#include "backend/gamedata/item_data.h"
#include "backend/gamedata/loca_data.h"
#include "backend/gamedata/mythical_data.h"
#include "backend/gamedata/progression_data.h"
#include "backend/gamedata/tree_data.h"
#include "engine/core/event.h"

namespace Orlin::GameData {

template <class T>
using Rows = std::vector<std::shared_ptr<T>>;

// The table lists: (row class, list name). One getter and one setter each.
#define ORLIN_GAME_DATA_TABLES(X)              \
  X(AnimalData, Animals)                       \
  X(ItemData, Items)                           \
  X(SocketData, Sockets)                       \
  X(TreeData, Trees)                           \
  X(LocaData, LocaDatas)                       \
  X(AchievementData, AchievementDatas)         \
  X(TaskData, TaskDatas)                       \
  X(DailyLoginBonusData, DailyLoginBonusDatas) \
  X(FirefliesBonusData, FirefliesBonusDatas)   \
  X(ConsumableData, ConsumableDatas)           \
  X(MoleData, MoleDatas)                       \
  X(BoosterData, BoosterDatas)                 \
  X(MoleRewardsData, MoleRewardsDatas)         \
  X(MythicalData, MythicalDatas)

class IGameDataModule {
 public:
  using ResultCallback = std::function<void()>;
  // Accepted for the table loaders' shape; the module never calls it.
  using ErrorCallback = std::function<void(const std::string& message, double code)>;
  using TableLoader = void (IGameDataModule::*)(const std::shared_ptr<ConfigVersionData>&, int,
                                                ResultCallback, ErrorCallback);

  virtual ~IGameDataModule() = default;

  // Raised with true whenever a load (or a failed title-data request) leaves no load missing.
  virtual engine::Event<bool>& OnGameDataReady() = 0;
  // (left, total) after every change of the count of missing loads.
  virtual engine::Event<int, int>& OnLeftDataChanged() = 0;
  // Raised once, with what failed ("Table Trees: ..."), when a load fails for good: start-up
  // cannot go on with this game data.
  virtual engine::Event<std::string>& OnLoadFailed() = 0;
  // That text; empty while no load has failed.
  virtual const std::string& LoadFailure() const = 0;
  virtual int TotalDataToLoadAmount() const = 0;
  virtual int LeftDataToLoadAmount() const = 0;
  virtual void Initialize(int totalDataToLoadAmount) = 0;

  // Look-ups.
  virtual Rows<AnimalData> GetAllAnimalDataByType(AnimalEnum::AnimalType type) const = 0;
  virtual Rows<ItemData> GetAllItemDataByType(ItemEnum::ItemType type) const = 0;
  virtual std::shared_ptr<AnimalData> GetSettingsForAnimalSpecies(
      AnimalEnum::AnimalSpecies species) const = 0;
  virtual std::shared_ptr<ItemData> GetItemdataBySort(ItemEnum::ItemSort sort) const = 0;
  virtual std::shared_ptr<SocketData> GetSocketByName(const std::string& name) const = 0;
  virtual std::shared_ptr<TreeData> GetTreeDataById(int id) const = 0;
  virtual std::shared_ptr<AchievementData> GetAchievementDataById(int id) const = 0;
  virtual std::shared_ptr<TaskData> GetTaskDataById(int id) const = 0;
  virtual std::shared_ptr<BoosterData> GetBoosterDataById(int id) const = 0;
  virtual std::shared_ptr<ConsumableData> GetConsumableDataById(int id) const = 0;
  // The mole row of a tree level (by list position); none, with an error logged, beyond the
  // table.
  virtual std::shared_ptr<MoleData> GetMoleDataByTreeLevel(int treeLevel) const = 0;
  // The MoleRewards row a reward id names ("..._n" is row n, counting from 1); none, with an
  // error naming the id, for "_0", a position past the table or no number.
  virtual std::shared_ptr<MoleRewardsData> GetMoleRewardByRewardIdName(
      const std::string& rewardIdName) const = 0;

  virtual const Rows<Shop::DailyOffersRerollData>& DailyOffersRerollDatas() const = 0;
  virtual void SetDailyOffersRerollDatas(Rows<Shop::DailyOffersRerollData> rows) = 0;

  // Title-data readers.
  virtual void GetAdvertisementVideoData() = 0;
  virtual void GetReferralDevKey(std::function<void(bool)> callback) = 0;
  virtual void GetSuffixData(std::function<void(bool)> callback) = 0;
  virtual void GetDailyOfersRerollData(std::function<void(bool)> callback) = 0;
  virtual void GetConfigData(std::function<void(std::shared_ptr<ConfigData>)> callback) = 0;

  // Table loaders: the table's cache entry and the version the configuration names.
  virtual void GetAnimalData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                             ResultCallback result, ErrorCallback error) = 0;
  virtual void GetItemData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                           ResultCallback result, ErrorCallback error) = 0;
  virtual void GetSocketData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                             ResultCallback result, ErrorCallback error) = 0;
  virtual void GetTreeData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                           ResultCallback result, ErrorCallback error) = 0;
  virtual void GetAchievementData(const std::shared_ptr<ConfigVersionData>& versionData,
                                  int version, ResultCallback result, ErrorCallback error) = 0;
  virtual void GetTasksData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                            ResultCallback result, ErrorCallback error) = 0;
  virtual void GetLocaData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                           std::function<void(const Rows<LocaData>&)> resultCallback) = 0;
  virtual void GetFirefliesBonusData(const std::shared_ptr<ConfigVersionData>& versionData,
                                     int version, ResultCallback result, ErrorCallback error) = 0;
  virtual void GetMoleData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                           ResultCallback result, ErrorCallback error) = 0;
  virtual void GetMythicalData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                               ResultCallback result, ErrorCallback error) = 0;
  virtual void GetDailyLoginBonusData(const std::shared_ptr<ConfigVersionData>& versionData,
                                      int version, ResultCallback result, ErrorCallback error) = 0;
  virtual void GetConsumablesData(const std::shared_ptr<ConfigVersionData>& versionData,
                                  int version, ResultCallback result, ErrorCallback error) = 0;
  virtual void GetBoosterData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                              ResultCallback result, ErrorCallback error) = 0;
  virtual void GetMoleRewardsData(const std::shared_ptr<ConfigVersionData>& versionData,
                                  int version, ResultCallback result, ErrorCallback error) = 0;

  // Linking, once all data has arrived: items first, then sockets.
  virtual void UpdateSocketData() = 0;
  virtual void UpdateItemData() = 0;

  virtual const std::shared_ptr<ConfigData>& Config() const = 0;
  virtual void SetConfig(std::shared_ptr<ConfigData> config) = 0;
  virtual const std::shared_ptr<ConfigVersions>& GetConfigVersions() const = 0;
  virtual void SetConfigVersions(std::shared_ptr<ConfigVersions> versions) = 0;

#define ORLIN_GAME_DATA_TABLE_ACCESSORS(Row, Name) \
  virtual const Rows<Row>& Name() const = 0;       \
  virtual void Set##Name(Rows<Row> rows) = 0;
  ORLIN_GAME_DATA_TABLES(ORLIN_GAME_DATA_TABLE_ACCESSORS)
#undef ORLIN_GAME_DATA_TABLE_ACCESSORS
};

}  // namespace Orlin::GameData
