/*
 * Keeps the texts by key and picks one by the current language, whose numeric value is the index
 * into a key's four texts. Setting the language raises an event for labels to refresh; storing
 * rows raises none.
 */
#include "world/localization/localization_manager.h"

#include <utility>

#include "engine/core/system_info.h"

namespace Orlin::GameLogic {

Language LocalizationManager::LanguageFor(engine::SystemLanguage language) {
  switch (language) {
    case engine::SystemLanguage::French:
      return Language::French;
    case engine::SystemLanguage::German:
      return Language::German;
    case engine::SystemLanguage::Italian:
      return Language::Italian;
    default:
      return Language::English;
  }
}

void LocalizationManager::OnCreated() {
  SetCurrentLanguage(LanguageFor(engine::SystemInfo::Language()));
}

void LocalizationManager::SetCurrentLanguage(Language language) {
  // Stored before the event, because listeners look their text up again while it is raised.
  language_ = language;
  OnLanguageChanged.Invoke();
}

void LocalizationManager::SetLocaDatas(std::vector<std::shared_ptr<GameData::LocaData>> rows) {
  rows_ = std::move(rows);
  for (const auto& row : rows_) {
    if (!row) continue;
    // The order must match the numeric values of Language, which GetLocalization uses as the
    // index.
    table_[row->KEY] = {row->DE, row->EN, row->FR, row->IT};
  }
}

std::string LocalizationManager::GetLocalization(const std::string& key) const {
  const auto it = table_.find(key);
  if (it == table_.end()) return key;
  const auto index = static_cast<std::size_t>(language_);
  // A language without texts (Spanish) shows an empty text, as a row leaving it out would.
  return index < it->second.size() ? it->second[index] : std::string();
}

}  // namespace Orlin::GameLogic
