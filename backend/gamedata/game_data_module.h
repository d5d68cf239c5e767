// The game-data module: reads the configuration, the title-data values and the fourteen
// versioned tables, counts the loads start-up expects and links items and sockets to the rows
// that exist. Every failure is logged and leaves the count above zero; nothing half-read is
// ever stored.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/gamedata/i_game_data_module.h"

namespace Orlin::GameData {

class GameDataModule : public IGameDataModule {
 public:
  // One table: its name, file-name stem and cache prefix.
  struct TableInfo {
    const char* name;
    const char* stem;
  };

  GameDataModule();
  ~GameDataModule() override;
  GameDataModule(const GameDataModule&) = delete;
  GameDataModule& operator=(const GameDataModule&) = delete;

  // Where the advertisement placements and the attribution key go (the hub wires its ads module
  // and attribution manager). A handler that throws refuses the value.
  void SetAdvertisementDataHandler(std::function<void(const nlohmann::json& rows)> handler) {
    adsHandler_ = std::move(handler);
  }
  void SetReferralDevKeyHandler(std::function<void(const std::string& key)> handler) {
    referralHandler_ = std::move(handler);
  }

  engine::Event<bool>& OnGameDataReady() override { return onGameDataReady_; }
  engine::Event<int, int>& OnLeftDataChanged() override { return onLeftDataChanged_; }
  engine::Event<std::string>& OnLoadFailed() override { return onLoadFailed_; }
  const std::string& LoadFailure() const override { return failure_; }
  int TotalDataToLoadAmount() const override { return total_; }
  int LeftDataToLoadAmount() const override { return left_; }
  void Initialize(int totalDataToLoadAmount) override;

  Rows<AnimalData> GetAllAnimalDataByType(AnimalEnum::AnimalType type) const override;
  Rows<ItemData> GetAllItemDataByType(ItemEnum::ItemType type) const override;
  std::shared_ptr<AnimalData> GetSettingsForAnimalSpecies(
      AnimalEnum::AnimalSpecies species) const override;
  std::shared_ptr<ItemData> GetItemdataBySort(ItemEnum::ItemSort sort) const override;
  std::shared_ptr<SocketData> GetSocketByName(const std::string& name) const override;
  std::shared_ptr<TreeData> GetTreeDataById(int id) const override;
  std::shared_ptr<AchievementData> GetAchievementDataById(int id) const override;
  std::shared_ptr<TaskData> GetTaskDataById(int id) const override;
  std::shared_ptr<BoosterData> GetBoosterDataById(int id) const override;
  std::shared_ptr<ConsumableData> GetConsumableDataById(int id) const override;
  std::shared_ptr<MoleData> GetMoleDataByTreeLevel(int treeLevel) const override;
  std::shared_ptr<MoleRewardsData> GetMoleRewardByRewardIdName(
      const std::string& rewardIdName) const override;

  const Rows<Shop::DailyOffersRerollData>& DailyOffersRerollDatas() const override {
    return rerollDatas_;
  }
  void SetDailyOffersRerollDatas(Rows<Shop::DailyOffersRerollData> rows) override {
    rerollDatas_ = std::move(rows);
  }

  void GetAdvertisementVideoData() override;
  void GetReferralDevKey(std::function<void(bool)> callback) override;
  void GetSuffixData(std::function<void(bool)> callback) override;
  void GetDailyOfersRerollData(std::function<void(bool)> callback) override;
  void GetConfigData(std::function<void(std::shared_ptr<ConfigData>)> callback) override;

  void GetAnimalData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                     ResultCallback result, ErrorCallback error) override;
  void GetItemData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                   ResultCallback result, ErrorCallback error) override;
  void GetSocketData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                     ResultCallback result, ErrorCallback error) override;
  void GetTreeData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                   ResultCallback result, ErrorCallback error) override;
  void GetAchievementData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                          ResultCallback result, ErrorCallback error) override;
  void GetTasksData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                    ResultCallback result, ErrorCallback error) override;
  void GetLocaData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                   std::function<void(const Rows<LocaData>&)> resultCallback) override;
  void GetFirefliesBonusData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                             ResultCallback result, ErrorCallback error) override;
  void GetMoleData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                   ResultCallback result, ErrorCallback error) override;
  void GetMythicalData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                       ResultCallback result, ErrorCallback error) override;
  void GetDailyLoginBonusData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                              ResultCallback result, ErrorCallback error) override;
  void GetConsumablesData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                          ResultCallback result, ErrorCallback error) override;
  void GetBoosterData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                      ResultCallback result, ErrorCallback error) override;
  void GetMoleRewardsData(const std::shared_ptr<ConfigVersionData>& versionData, int version,
                          ResultCallback result, ErrorCallback error) override;

  void UpdateSocketData() override;
  void UpdateItemData() override;

  const std::shared_ptr<ConfigData>& Config() const override { return config_; }
  void SetConfig(std::shared_ptr<ConfigData> config) override { config_ = std::move(config); }
  const std::shared_ptr<ConfigVersions>& GetConfigVersions() const override {
    return configVersions_;
  }
  void SetConfigVersions(std::shared_ptr<ConfigVersions> versions) override {
    configVersions_ = std::move(versions);
  }

#define ORLIN_GAME_DATA_TABLE_MEMBERS(Row, Name) \
  const Rows<Row>& Name() const override {       \
    return Name##_;                              \
  }                                              \
  void Set##Name(Rows<Row> rows) override {      \
    Name##_ = std::move(rows);                   \
  }
  ORLIN_GAME_DATA_TABLES(ORLIN_GAME_DATA_TABLE_MEMBERS)
#undef ORLIN_GAME_DATA_TABLE_MEMBERS

  // The configuration entry for an app version text: the first whose Version equals its first
  // three numbers; the first entry (with an error logged) when none matches or the text does
  // not start with three whole numbers. None for an empty list.
  static std::shared_ptr<ConfigData> ChooseConfig(const Rows<ConfigData>& entries,
                                                  const std::string& appVersion);

 private:
  // Reads rows of one table from text into `rows` (dropping and checking as the table needs);
  // throws GameDataError.
  template <class Row>
  using Prepare = std::function<void(Rows<Row>& rows, const std::string& source)>;

  template <class Row>
  void LoadTable(const TableInfo& table, const std::shared_ptr<ConfigVersionData>& versionData,
                 int version, Rows<Row>& list, Prepare<Row> prepare, std::function<void()> done);

  // The common scheme of the title-data readers: `apply` stores the value (throwing refuses it).
  void ReadTitleData(const std::string& key, const std::string& name, const std::string& errorLog,
                     bool logResult, std::function<void(const std::string& value)> apply,
                     std::function<void(bool)> callback);

  // Logs `what` as an error and, for the first failure, keeps it and raises OnLoadFailed.
  void Fail(const std::string& what);
  void SetLeftDataToLoadAmount(int left);
  void CountLoad();
  void CheckReady();

  engine::Event<bool> onGameDataReady_;
  engine::Event<int, int> onLeftDataChanged_;
  engine::Event<std::string> onLoadFailed_;
  std::string failure_;
  int total_ = 0;
  int left_ = 0;
  std::shared_ptr<ConfigData> config_;
  std::shared_ptr<ConfigVersions> configVersions_;
  Rows<Shop::DailyOffersRerollData> rerollDatas_;
  bool moleRewardsLoaded_ = false;
  std::function<void(const nlohmann::json&)> adsHandler_;
  std::function<void(const std::string&)> referralHandler_;
  // Cleared on destruction, so that late backend or download callbacks do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

#define ORLIN_GAME_DATA_TABLE_FIELDS(Row, Name) Rows<Row> Name##_;
  ORLIN_GAME_DATA_TABLES(ORLIN_GAME_DATA_TABLE_FIELDS)
#undef ORLIN_GAME_DATA_TABLE_FIELDS
};

}  // namespace Orlin::GameData
