#include "world/localization/localization_manager.h"

#include <utility>

#include "engine/core/system_info.h"

namespace Orlin::GameLogic {

GameLanguage LocalizationManager::LanguageFor(engine::SystemLanguage language) {
  switch (language) {
    case engine::SystemLanguage::French:
      return GameLanguage::French;
    case engine::SystemLanguage::German:
      return GameLanguage::German;
    case engine::SystemLanguage::Italian:
      return GameLanguage::Italian;
    default:
      return GameLanguage::English;
  }
}

LocalizationManager::LocalizationManager()
    : language_(LanguageFor(engine::SystemInfo::Language())) {}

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
