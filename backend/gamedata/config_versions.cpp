/*
 * Reads and writes one version number and one JSON text per table in the settings store, under
 * keys built from the table's prefix.
 */
#include "backend/gamedata/config_versions.h"

#include "foundation/serialization/stash_manager.h"

ORLIN_DEFINE_TYPE(Orlin::GameData::ConfigVersionData, engine::NoBase,
                  "Orlin.GameData.ConfigVersionData")

namespace Orlin::GameData {

void ConfigVersionData::Reflect(engine::ClassBuilder<ConfigVersionData>& b) {
  b.Private<&ConfigVersionData::version_>("version")
      .Private<&ConfigVersionData::loadedJson_>("loadedJson")
      .Private<&ConfigVersionData::prefix_>("prefix");
}

void ConfigVersionData::Init(const std::string& prefix) {
  prefix_ = prefix;
  const std::string versionKey = prefix + "VersionData";
  // Only the version key is tested; a stored version may therefore come with an empty text.
  if (Quarn::StashManager::HasKey(versionKey)) {
    version_ = Quarn::StashManager::GetInt(versionKey, 0);
    loadedJson_ = Quarn::StashManager::GetString(prefix + "JSONData");
  } else {
    version_ = 0;
    loadedJson_.clear();
  }
}

void ConfigVersionData::UpdateData(int version, const std::string& loadedJson) {
  version_ = version;
  loadedJson_ = loadedJson;
  // The keys use prefix_, so Init must have run first.
  Quarn::StashManager::SetInt(prefix_ + "VersionData", version);
  Quarn::StashManager::SetString(prefix_ + "JSONData", loadedJson);
}

// Calling this again replaces the entries; pointers taken earlier keep the old objects.
void ConfigVersions::CreateVersionDatas() {
  for (std::size_t i = 0; i < kPrefixes.size(); ++i) {
    entries_[i] = std::make_shared<ConfigVersionData>();
    entries_[i]->Init(kPrefixes[i]);
  }
}

}  // namespace Orlin::GameData
