/*
 * Checks the lookup of texts by key and language, the choice of the game's language from the
 * system's, and a label script that rewrites its text when the language changes. The manager is
 * one shared instance that merges new rows into those it holds, so the tests that look up texts
 * set the language first, and the count of two keys needs a manager that starts empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/text/text.h"
#include "world/localization/localization_manager.h"
#include "world/localization/localize_default_text.h"

namespace Orlin::GameLogic {
namespace {

// The texts go in the order German, English, French, Italian. All are plain strings, so swapped
// arguments still compile.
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
  // The same key twice in one call: the later row wins, over "first" as well as over "A-en" from
  // the call before. "b" is not listed here and keeps its text.
  manager.SetLocaDatas({Row("a", "x", "first", "x", "x"), Row("a", "y", "second", "y", "y")});
  EXPECT_EQ(manager.GetLocalization("a"), "second");
  EXPECT_EQ(manager.GetLocalization("b"), "B");
  EXPECT_EQ(manager.GetLocalization("missing"), "missing");
  // Four rows were given but only two keys, and looking up "missing" added none.
  EXPECT_EQ(manager.LocaDatas().size(), 2u);
  manager.SetCurrentLanguage(Language::Italian);
  // The last row replaced the whole entry, not just the English text.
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

namespace Orlin::GameLogic {
namespace {

TEST(LocalizeDefaultText, FollowsTheLanguageAndADestroyedOneIsNotCalledAgain) {
  engine::HeadlessApp app;
  auto& manager = LocalizationManager::Instance();
  manager.SetLocaDatas({Row("title", "Baum", "Tree", "Arbre", "Albero")});
  manager.SetCurrentLanguage(Language::English);
  engine::SceneNode* node = engine::SceneNode::CreateWithRectTransform("Label");
  auto* text = node->AddComponent<engine::Text>();
  auto* script = node->AddComponent<LocalizeDefaultText>();
  EXPECT_EQ(text->GetText(), "") << "an empty key shows itself";
  // The key arrives after the script was added, so Localize is called by hand; afterwards
  // SetCurrentLanguage alone changes the label.
  script->locaKey = "title";
  script->Localize();
  EXPECT_EQ(text->GetText(), "Tree");
  manager.SetCurrentLanguage(Language::French);
  EXPECT_EQ(text->GetText(), "Arbre");
  // A destroyed script is unsubscribed, so a later language change cannot reach it.
  const std::size_t subscribed = LocalizationManager::OnLanguageChanged.Count();
  // The components go with the node at once, so `text` and `script` must not be used from here on.
  // The checks look at the event's subscriber count and the manager instead.
  engine::Object::DestroyImmediate(node);
  EXPECT_EQ(LocalizationManager::OnLanguageChanged.Count(), subscribed - 1);
  manager.SetCurrentLanguage(Language::German);
  EXPECT_EQ(manager.GetLocalization("title"), "Baum");
}

}  // namespace
}  // namespace Orlin::GameLogic
