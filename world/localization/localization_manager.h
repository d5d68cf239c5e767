// The game's text store: a table from text key to one text per language, filled with the
// built-in rows at start and merged with the backend's rows later, and the language of the run,
// chosen from the device's system language.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "backend/gamedata/loca_data.h"
#include "engine/core/event.h"
#include "engine/core/system_info.h"
#include "foundation/core/abstract_singleton.h"
#include "foundation/events/reset_event.h"

namespace Orlin::GameLogic {

using GameData::Language;

class LocalizationManager : public Quarn::AbstractSingleton<LocalizationManager> {
 public:
  // Raised whenever the current language is set.
  static inline Quarn::ResetEvent<> OnLanguageChanged;

  const std::vector<std::shared_ptr<GameData::LocaData>>& LocaDatas() const { return rows_; }
  // Stores the rows and merges them, in order, into the table: a later row of a key overwrites
  // its four texts; keys not in the rows keep theirs.
  void SetLocaDatas(std::vector<std::shared_ptr<GameData::LocaData>> rows);
  // The key's text in the current language; the key itself when no row has it.
  std::string GetLocalization(const std::string& key) const;

  // French, German or Italian for those system languages, English for every other.
  static Language LanguageFor(engine::SystemLanguage language);

  Language CurrentLanguage() const { return language_; }
  void SetCurrentLanguage(Language language);

 private:
  friend class Quarn::AbstractSingleton<LocalizationManager>;
  LocalizationManager() = default;
  // Chooses the language after the device's system language (raising OnLanguageChanged).
  void OnCreated() override;

  Language language_ = Language::English;
  std::vector<std::shared_ptr<GameData::LocaData>> rows_;
  // Texts by key, indexed by the languages that have texts (German to Italian).
  std::map<std::string, std::array<std::string, 4>, std::less<>> table_;
};

}  // namespace Orlin::GameLogic
