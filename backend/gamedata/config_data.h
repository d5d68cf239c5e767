// The configuration entries of the title data "android_config_NEW": one per app version, with
// the version of every game-data table and the economy's tuning constants.
#pragma once

#include <memory>

#include "engine/core/type_registry.h"

namespace Orlin::GameData {

class ConfigBuildVersion {
 public:
  ORLIN_REFLECT(ConfigBuildVersion);

  int Major = 0;
  int Minor = 0;
  int Build = 0;
};

class ConfigJsonVersions {
 public:
  ORLIN_REFLECT(ConfigJsonVersions);

  int AnimalsVersion = 0;
  int ItemsVersion = 0;
  int SocketsVersion = 0;
  int TreesVersion = 0;
  int LocaVersion = 0;
  int AchievementsVersion = 0;
  int DailyLoginBonusVersion = 0;
  int ConsumablesVersion = 0;
  int BoosterVersion = 0;
  int TasksVersion = 0;
  int MoleRewardsVersion = 0;
  int FirefliesBonusVersion = 0;
  int MoleVersion = 0;
  int MythicalsVersion = 0;
};

class ConfigSetupData {
 public:
  ORLIN_REFLECT(ConfigSetupData);

  double InitEcoPoints = 0;
  int PointsUpdateMaxTicks = 0;
  float TapToHarvestThreshold = 0;
  float AwayTimeToTriggerOfflineBonus = 0;
  double MaxOfflineBonusDuration = 0;
  double FreeOfferCooldown = 0;
  int TreeLevelToActivateFeatures = 0;
};

class ConfigData {
 public:
  ORLIN_REFLECT(ConfigData);

  // Never empty: an entry that lacks a sub-object reads it as all zeros.
  std::shared_ptr<ConfigBuildVersion> Version = std::make_shared<ConfigBuildVersion>();
  std::shared_ptr<ConfigJsonVersions> JsonVersions = std::make_shared<ConfigJsonVersions>();
  std::shared_ptr<ConfigSetupData> SetupData = std::make_shared<ConfigSetupData>();
};

}  // namespace Orlin::GameData

ORLIN_DECLARE_TYPE(Orlin::GameData::ConfigBuildVersion)
ORLIN_DECLARE_TYPE(Orlin::GameData::ConfigJsonVersions)
ORLIN_DECLARE_TYPE(Orlin::GameData::ConfigSetupData)
ORLIN_DECLARE_TYPE(Orlin::GameData::ConfigData)
