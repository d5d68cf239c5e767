// The device's cache of the game-data tables in the settings store: per table the version and
// the JSON text last used, under prefix + "VersionData" and prefix + "JSONData".
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/type_registry.h"

namespace Orlin::GameData {

class ConfigVersionData {
 public:
  ORLIN_REFLECT(ConfigVersionData);

  // Takes the prefix and reads the stored pair; version 0 and no text when nothing is stored.
  void Init(const std::string& prefix);
  // True when the stored version is below `version`.
  bool VersionUpdatet(int version) const { return version_ < version; }
  // Stores both here and in the settings store (flushed with the store's next save).
  void UpdateData(int version, const std::string& loadedJson);

  int Version() const { return version_; }
  const std::string& LoadedJson() const { return loadedJson_; }
  const std::string& Prefix() const { return prefix_; }
  // Sets the entry without touching the settings store (an editor-made cache).
  void Set(int version, std::string loadedJson) {
    version_ = version;
    loadedJson_ = std::move(loadedJson);
  }

 private:
  int version_ = 0;
  std::string loadedJson_;
  std::string prefix_;
};

class ConfigVersions {
 public:
  static constexpr std::array<const char*, 14> kPrefixes{
      "Animals",      "Items",           "Sockets",     "Trees",    "Loca",
      "Achievements", "DailyLoginBonus", "Consumables", "Booster",  "Tasks",
      "MoleRewards",  "FirefliesBonus",  "Mole",        "Mythicals"};

  // Creates the fourteen entries and initialises each from the settings store.
  void CreateVersionDatas();

  const std::shared_ptr<ConfigVersionData>& AnimalsVersionData() const { return entries_[0]; }
  const std::shared_ptr<ConfigVersionData>& ItemsVersionData() const { return entries_[1]; }
  const std::shared_ptr<ConfigVersionData>& SocketsVersionData() const { return entries_[2]; }
  const std::shared_ptr<ConfigVersionData>& TreesVersionData() const { return entries_[3]; }
  const std::shared_ptr<ConfigVersionData>& LocaVersionData() const { return entries_[4]; }
  const std::shared_ptr<ConfigVersionData>& AchievementsVersionData() const { return entries_[5]; }
  const std::shared_ptr<ConfigVersionData>& DailyLoginBonusVersionData() const {
    return entries_[6];
  }
  const std::shared_ptr<ConfigVersionData>& ConsumablesVersionData() const { return entries_[7]; }
  const std::shared_ptr<ConfigVersionData>& BoosterVersionData() const { return entries_[8]; }
  const std::shared_ptr<ConfigVersionData>& TasksVersionData() const { return entries_[9]; }
  const std::shared_ptr<ConfigVersionData>& MoleRewardsVersionData() const { return entries_[10]; }
  const std::shared_ptr<ConfigVersionData>& FirefliesBonusVersionData() const {
    return entries_[11];
  }
  const std::shared_ptr<ConfigVersionData>& MoleVersionData() const { return entries_[12]; }
  const std::shared_ptr<ConfigVersionData>& MythicalsVersionData() const { return entries_[13]; }

  // The entry of a table by its position in kPrefixes.
  const std::shared_ptr<ConfigVersionData>& Entry(std::size_t index) const {
    return entries_.at(index);
  }
  // Puts an entry in place (an editor-made cache).
  void SetEntry(std::size_t index, std::shared_ptr<ConfigVersionData> entry) {
    entries_.at(index) = std::move(entry);
  }

 private:
  std::array<std::shared_ptr<ConfigVersionData>, 14> entries_;
};

}  // namespace Orlin::GameData

ORLIN_DECLARE_TYPE(Orlin::GameData::ConfigVersionData)
