// The shipped game scene's splash and system dialogs, built from the scene file and its
// archetypes: the splash opens the game and hands over to the HUD; each dialog shows its texts
// in the player's language, closes on its buttons and opens the chat page from its connect
// button; the rate-me dialog's "never" waits for its second showing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "backend/gamedata/game_data_reader.h"
#include "backend/gamedata/loca_data.h"
#include "engine/assets/archetype.h"
#include "engine/assets/scene_data.h"
#include "engine/core/application.h"
#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/ui_driver.h"
#include "hud/dialogs/information_dialogs.h"
#include "hud/dialogs/orlin_splash_screen.h"
#include "hud/dialogs/rate_me_dialogue.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/localization/localization_manager.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

namespace Orlin::GameLogic {
namespace {

constexpr const char* kMenus = "Canvas/SafeArea/Menus/";

class ShippedGameScene : public testing::Test {
 protected:
  ShippedGameScene() {
    engine::Application::SetDataPath(ORLIN_CONTENT_DIR);
    engine::ArchetypeLibrary::Main().SetFolder(std::string(ORLIN_CONTENT_DIR) + "/archetypes");
    std::ifstream file(std::string(ORLIN_CONTENT_DIR) + "/backend/JSON/Loca_v1.json");
    std::stringstream text;
    text << file.rdbuf();
    LocalizationManager::Instance().SetLocaDatas(
        GameData::GameDataReader("Loca").ReadList<GameData::LocaData>(text.str()));
    LocalizationManager::Instance().SetCurrentLanguage(GameData::Language::English);
  }

  // The tree the splash looks at when it ends (planted from level 1 on).
  static void PlantTree(int level) {
    auto tree = std::make_shared<TreeRecord>();
    tree->SetTreeLevel(level);
    TreeManager::Instance().SetCurrentTree(tree);
  }

  // Builds the scene's canvas, the part the splash and the dialogs live in.
  void BuildCanvas() {
    const auto scene =
        engine::SceneData::LoadFile(std::string(ORLIN_CONTENT_DIR) + "/scenes/Game.json");
    ASSERT_TRUE(scene.Ok()) << scene.Errors().front();
    // The world and the player's starter need the backend; the screens do not.
    const engine::SceneInstance built = scene.Instantiate();
    ASSERT_TRUE(built.Ok());
    app_.Step();
    manager_ = Quarn::MenuManager::Instance();
    ASSERT_NE(manager_, nullptr);
  }

  // Whether a text element shows `text` (its wrapped lines read as one).
  static bool Shows(const std::string& text) {
    for (auto t : engine::UiDriver::ReadScreen()) {
      std::replace(t.text.begin(), t.text.end(), '\n', ' ');
      if (t.text == text) return true;
    }
    return false;
  }

  // Taps the dialog's blocker near its corner, beside the panel.
  void TapBesideThePanel(const std::string& dialog) {
    const auto rect =
        engine::UiDriver::ScreenRect(engine::UiDriver::Find(kMenus + dialog + "/Blocker"));
    ASSERT_TRUE(rect.has_value());
    driver_.TapAt({rect->x + 20, rect->y + 20});
    app_.AdvanceSeconds(0.5);
  }

  // Taps a node of the menus.
  bool Tap(const std::string& path) {
    const bool tapped = driver_.Tap(kMenus + path);
    app_.AdvanceSeconds(0.5);
    return tapped;
  }

  engine::HeadlessApp app_;
  engine::UiDriver driver_{app_};
  Quarn::MenuManager* manager_ = nullptr;
};

TEST_F(ShippedGameScene, SplashOpensTheGameThenHandsOverToTheHud) {
  BuildCanvas();
  PlantTree(1);
  ASSERT_NE(manager_->CurrentMenu(), nullptr);
  EXPECT_EQ(manager_->CurrentMenu()->Name(), "OrlinSplashScreen");
  app_.AdvanceSeconds(1);
  EXPECT_TRUE(Shows("Orlin"));
  EXPECT_TRUE(Shows("Grow a tree and welcome its visitors."));
  app_.AdvanceSeconds(3);
  ASSERT_NE(manager_->CurrentMenu(), nullptr);
  EXPECT_EQ(manager_->CurrentMenu()->Name(), "HUD");
  EXPECT_FALSE(Shows("Orlin")) << "the splash is gone";
}

TEST_F(ShippedGameScene, WithoutAPlantedTreeTheSplashHandsOverToTheSeedChoice) {
  BuildCanvas();
  PlantTree(0);
  app_.AdvanceSeconds(4);
  ASSERT_NE(manager_->CurrentMenu(), nullptr);
  EXPECT_EQ(manager_->CurrentMenu()->Name(), "ChooseSeedMenu");
  EXPECT_TRUE(Shows("Choose your seed"));
}

TEST_F(ShippedGameScene, InformationDialogsShowTheirTextsCloseAndOpenTheChat) {
  BuildCanvas();
  app_.AdvanceSeconds(4);  // past the splash
  auto* comingSoon = manager_->GetModalDialog<ComingSoonDialogue>();
  auto* disclaimer = manager_->GetModalDialog<DisclaimerDialogue>();
  auto* endGame = manager_->GetModalDialog<EndGameDialogue>();
  ASSERT_TRUE(comingSoon && disclaimer && endGame) << "every dialog is known to the manager";

  comingSoon->Show();
  app_.AdvanceSeconds(0.5);
  EXPECT_TRUE(Shows("Coming soon"));
  EXPECT_TRUE(Shows("We are working on this. Check back soon!"));
  ASSERT_TRUE(Tap("ComingSoonDialogue/Panel/CloseButton"));
  EXPECT_FALSE(comingSoon->IsActive());

  LocalizationManager::Instance().SetCurrentLanguage(GameData::Language::German);
  disclaimer->Show();
  app_.AdvanceSeconds(0.5);
  EXPECT_TRUE(Shows("Hinweis")) << "the texts follow the language";
  EXPECT_TRUE(Shows("Zum Spieler-Chat"));
  ASSERT_TRUE(Tap("DisclaimerDialogue/Panel/ConnectButton"));
  EXPECT_TRUE(
      app_.Log().Contains(engine::LogType::Log, "Open URL: https://example.org/orlin/chat"));
  EXPECT_TRUE(disclaimer->IsActive()) << "connect leaves it open";
  TapBesideThePanel("DisclaimerDialogue");
  EXPECT_FALSE(disclaimer->IsActive()) << "a tap beside the panel closes it";

  endGame->Show();
  app_.AdvanceSeconds(0.5);
  EXPECT_TRUE(Shows("Geschafft!"));
  ASSERT_TRUE(Tap("EndGameDialogue/Panel/CloseButton"));
  EXPECT_FALSE(endGame->IsActive());
}

TEST_F(ShippedGameScene, RateMeDialogOffersNeverFromItsSecondShowingAndIgnoresTheBlocker) {
  BuildCanvas();
  app_.AdvanceSeconds(4);
  auto* rateMe = manager_->GetModalDialog<RateMeDialogue>();
  ASSERT_NE(rateMe, nullptr);
  rateMe->ShowDialog();
  app_.AdvanceSeconds(0.5);
  EXPECT_TRUE(Shows("Do you like Orlin?"));
  EXPECT_TRUE(Shows("Rate now"));
  EXPECT_TRUE(Shows("Later"));
  EXPECT_FALSE(Shows("Never")) << "not at the first showing";
  TapBesideThePanel("RateMeDialogue");
  EXPECT_TRUE(rateMe->IsActive()) << "a tap beside the panel does nothing";
  ASSERT_TRUE(Tap("RateMeDialogue/Panel/Choices/LaterButton"));
  EXPECT_FALSE(rateMe->IsActive());

  rateMe->ShowDialog();
  app_.AdvanceSeconds(0.5);
  EXPECT_TRUE(Shows("Never"));
}

}  // namespace
}  // namespace Orlin::GameLogic
