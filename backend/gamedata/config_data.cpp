/*
 * Registers the four configuration classes and their fields with the engine's type registry.
 * ConfigData is the root and holds the other three through shared pointers. The registered names
 * are plain strings apart from the C++ members, so renaming a member does not change them.
 */
#include "backend/gamedata/config_data.h"

ORLIN_DEFINE_TYPE(Orlin::GameData::ConfigBuildVersion, engine::NoBase,
                  "Orlin.GameData.ConfigBuildVersion")
ORLIN_DEFINE_TYPE(Orlin::GameData::ConfigJsonVersions, engine::NoBase,
                  "Orlin.GameData.ConfigJsonVersions")
ORLIN_DEFINE_TYPE(Orlin::GameData::ConfigSetupData, engine::NoBase,
                  "Orlin.GameData.ConfigSetupData")
ORLIN_DEFINE_TYPE(Orlin::GameData::ConfigData, engine::NoBase, "Orlin.GameData.ConfigData")

namespace Orlin::GameData {

// The three numbers are compared with the app version when an entry is chosen: app version "1.4.2"
// needs Major 1, Minor 4 and Build 2.
void ConfigBuildVersion::Reflect(engine::ClassBuilder<ConfigBuildVersion>& b) {
  b.Field<&ConfigBuildVersion::Major>("Major")
      .Field<&ConfigBuildVersion::Minor>("Minor")
      .Field<&ConfigBuildVersion::Build>("Build");
}

// These fields follow the same tables in the same order as ConfigVersions::kPrefixes, so a new
// table needs an entry in both.
void ConfigJsonVersions::Reflect(engine::ClassBuilder<ConfigJsonVersions>& b) {
  b.Field<&ConfigJsonVersions::AnimalsVersion>("AnimalsVersion")
      .Field<&ConfigJsonVersions::ItemsVersion>("ItemsVersion")
      .Field<&ConfigJsonVersions::SocketsVersion>("SocketsVersion")
      .Field<&ConfigJsonVersions::TreesVersion>("TreesVersion")
      .Field<&ConfigJsonVersions::LocaVersion>("LocaVersion")
      .Field<&ConfigJsonVersions::AchievementsVersion>("AchievementsVersion")
      .Field<&ConfigJsonVersions::DailyLoginBonusVersion>("DailyLoginBonusVersion")
      .Field<&ConfigJsonVersions::ConsumablesVersion>("ConsumablesVersion")
      .Field<&ConfigJsonVersions::BoosterVersion>("BoosterVersion")
      .Field<&ConfigJsonVersions::TasksVersion>("TasksVersion")
      .Field<&ConfigJsonVersions::MoleRewardsVersion>("MoleRewardsVersion")
      .Field<&ConfigJsonVersions::FirefliesBonusVersion>("FirefliesBonusVersion")
      .Field<&ConfigJsonVersions::MoleVersion>("MoleVersion")
      .Field<&ConfigJsonVersions::MythicalsVersion>("MythicalsVersion");
}

// In the chosen entry a negative PointsUpdateMaxTicks makes GetConfigData refuse the
// configuration.
void ConfigSetupData::Reflect(engine::ClassBuilder<ConfigSetupData>& b) {
  b.Field<&ConfigSetupData::InitEcoPoints>("InitEcoPoints")
      .Field<&ConfigSetupData::PointsUpdateMaxTicks>("PointsUpdateMaxTicks")
      .Field<&ConfigSetupData::TapToHarvestThreshold>("TapToHarvestThreshold")
      .Field<&ConfigSetupData::AwayTimeToTriggerOfflineBonus>("AwayTimeToTriggerOfflineBonus")
      .Field<&ConfigSetupData::MaxOfflineBonusDuration>("MaxOfflineBonusDuration")
      .Field<&ConfigSetupData::FreeOfferCooldown>("FreeOfferCooldown")
      .Field<&ConfigSetupData::TreeLevelToActivateFeatures>("TreeLevelToActivateFeatures");
}

// Version and SetupData are dereferenced without a null test when a configuration is chosen, which
// relies on the default objects these members start with.
void ConfigData::Reflect(engine::ClassBuilder<ConfigData>& b) {
  b.Field<&ConfigData::Version>("Version")
      .Field<&ConfigData::JsonVersions>("JsonVersions")
      .Field<&ConfigData::SetupData>("SetupData");
}

}  // namespace Orlin::GameData
