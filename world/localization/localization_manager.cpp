#include "world/localization/localization_manager.h"

#include <utility>

#include "engine/core/system_info.h"

namespace Orlin::GameLogic {

LocalizationManager::LocalizationManager() {
  switch (engine::SystemInfo::Language()) {
    case engine::SystemLanguage::French:
      language_ = GameLanguage::French;
      break;
    case engine::SystemLanguage::German:
      language_ = GameLanguage::German;
      break;
    case engine::SystemLanguage::Italian:
      language_ = GameLanguage::Italian;
      break;
    default:
      language_ = GameLanguage::English;
      break;
  }
}

void LocalizationManager::SetLocaDatas(std::vector<std::shared_ptr<GameData::LocaData>> rows) {
  rows_ = std::move(rows);
  for (const auto& row : rows_) {
    if (!row) continue;
    table_[row->KEY] = {row->DE, row->EN, row->FR, row->IT};
  }
}

std::string LocalizationManager::GetLocalization(const std::string& key) const {
  const auto it = table_.find(key);
  if (it == table_.end()) return key;
  return it->second[static_cast<std::size_t>(language_)];
}

}  // namespace Orlin::GameLogic
