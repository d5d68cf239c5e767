// The game's text manager (stand-in): the table from text key to language to text that the
// start-up loader and the backend hub fill, and the look-up in the current language. The
// world's own text manager replaces it.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/loca_data.h"
#include "engine/core/system_info.h"
#include "foundation/core/abstract_singleton.h"

namespace Orlin::GameLogic {

enum class GameLanguage : int { German = 0, English = 1, French = 2, Italian = 3 };

class LocalizationManager : public Quarn::AbstractSingleton<LocalizationManager> {
 public:
  const std::vector<std::shared_ptr<GameData::LocaData>>& LocaDatas() const { return rows_; }
  // Stores the rows and merges them, in order, into the table: a later row of a key overwrites
  // its four texts; keys not in the rows keep theirs.
  void SetLocaDatas(std::vector<std::shared_ptr<GameData::LocaData>> rows);
  // The key's text in the current language; the key itself when no row has it.
  std::string GetLocalization(const std::string& key) const;

  // French, German or Italian for those system languages, English for every other.
  static GameLanguage LanguageFor(engine::SystemLanguage language);

  GameLanguage Language() const { return language_; }
  void SetLanguage(GameLanguage language) { language_ = language; }

 private:
  friend class Quarn::AbstractSingleton<LocalizationManager>;
  // Chooses the language after the device's system language.
  LocalizationManager();

  GameLanguage language_ = GameLanguage::English;
  std::vector<std::shared_ptr<GameData::LocaData>> rows_;
  std::map<std::string, std::array<std::string, 4>, std::less<>> table_;
};

}  // namespace Orlin::GameLogic
