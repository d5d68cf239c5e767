/*
 * Registers the two data asset classes used by the asset tests, each under a full name and with
 * the keys its JSON file can set.
 */
#include "content_folder.h"

ORLIN_DEFINE_TYPE(assettest::GameSettings, engine::DataAsset, "AssetTest.GameSettings")
ORLIN_DEFINE_TYPE(assettest::OtherSettings, engine::DataAsset, "AssetTest.OtherSettings")

namespace assettest {

void GameSettings::Reflect(engine::ClassBuilder<GameSettings>& b) {
  // The first three members hold stored values; enabledCount is counted by OnEnable while running,
  // so it carries a flag.
  b.Field<&GameSettings::productName>("productName")
      .Field<&GameSettings::level>("level")
      .Field<&GameSettings::tags>("tags")
      .Field<&GameSettings::enabledCount>("enabledCount", engine::kNotInScene);
}
void OtherSettings::Reflect(engine::ClassBuilder<OtherSettings>& b) {
  b.Field<&OtherSettings::value>("value");
}

}  // namespace assettest
