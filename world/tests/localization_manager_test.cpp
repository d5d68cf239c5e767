#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "world/localization/localization_manager.h"

namespace Orlin::GameLogic {
namespace {

std::shared_ptr<GameData::LocaData> Row(const char* key, const char* de, const char* en,
                                        const char* fr, const char* it) {
  auto row = std::make_shared<GameData::LocaData>();
  row->KEY = key;
  row->DE = de;
  row->EN = en;
  row->FR = fr;
  row->IT = it;
  return row;
}

TEST(LocalizationManager, LaterRowsOverwriteAndOtherKeysStay) {
  auto& manager = LocalizationManager::Instance();
  manager.SetCurrentLanguage(Language::English);
  manager.SetLocaDatas({Row("a", "A-de", "A-en", "A-fr", "A-it"), Row("b", "B", "B", "B", "B")});
  manager.SetLocaDatas({Row("a", "x", "first", "x", "x"), Row("a", "y", "second", "y", "y")});
  EXPECT_EQ(manager.GetLocalization("a"), "second");
  EXPECT_EQ(manager.GetLocalization("b"), "B");
  EXPECT_EQ(manager.GetLocalization("missing"), "missing");
  EXPECT_EQ(manager.LocaDatas().size(), 2u);
  manager.SetCurrentLanguage(Language::Italian);
  EXPECT_EQ(manager.GetLocalization("a"), "y");
  manager.SetCurrentLanguage(Language::English);
}

TEST(LocalizationManager, OnlyFrenchGermanAndItalianAreChosenBesideEnglish) {
  using engine::SystemLanguage;
  const std::pair<SystemLanguage, Language> cases[] = {
      {SystemLanguage::French, Language::French},   {SystemLanguage::German, Language::German},
      {SystemLanguage::Italian, Language::Italian}, {SystemLanguage::Spanish, Language::English},
      {SystemLanguage::English, Language::English}, {SystemLanguage::Dutch, Language::English},
  };
  for (const auto& [system, game] : cases) {
    EXPECT_EQ(LocalizationManager::LanguageFor(system), game) << static_cast<int>(system);
  }
}

}  // namespace
}  // namespace Orlin::GameLogic
