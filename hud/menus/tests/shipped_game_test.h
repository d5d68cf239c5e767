// The menus' tests on the shipped content: its scenes, archetypes and backend, a phone-sized
// screen, the privacy consent given and local notifications recorded.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/assets/archetype.h"
#include "engine/assets/build_list.h"
#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/render/screen.h"
#include "engine/services/notifications/local_notifications.h"
#include "engine/testing/source_dirs.h"
#include "engine/testing/ui_driver.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/menus/choose_seed_menu.h"
#include "hud/privacy_dialogue.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/notifications/orlin_notification_manager.h"
#include "world/tests/world_fixture.h"
#include "world/trees/tree_manager.h"

namespace Orlin::UI::Testing {

class ShippedGameTest : public GameLogic::Testing::WorldTest {
 protected:
  ShippedGameTest() {
    engine::Screen::SetResolution(540, 960);
    engine::Application::SetDataPath(Content().string());
    engine::ArchetypeLibrary::Main().SetFolder(Content() / "archetypes");
    EXPECT_TRUE(engine::RegisterBuildScenes(Content()).empty());
    services_.Restart(Content() / "backend");
    GameLogic::OrlinNotificationManager::SetService(notifications_);
    Quarn::StashManager::SetBool(GameLogic::PrivacyDialogue::kAgreedFlag, true);
  }
  ~ShippedGameTest() override {
    GameLogic::OrlinNotificationManager::SetService(nullptr);
    engine::Screen::Reset();
  }

  static std::filesystem::path Content() { return engine::testing::ProjectSourceDir() / "content"; }

  // Steps frames until `done` holds (at most `frames`); whether it holds.
  template <class F>
  bool StepUntil(F&& done, int frames = 900) {
    for (int i = 0; i < frames && !done(); ++i) app_.Step();
    return done();
  }
  // A new player's game: the scene loaded, the seed of the first tile planted, the tree built.
  void PlantTheFirstSeed() {
    engine::SceneManager::LoadScene(0);
    ASSERT_TRUE(StepUntil(
        [] {
          auto* manager = Quarn::MenuManager::Instance();
          auto* seeds = manager ? manager->GetMenu(ChooseSeedMenu::kMenuName) : nullptr;
          return seeds && seeds->IsActive();
        },
        3000));
    ASSERT_TRUE(driver_.Tap("Canvas/SafeArea/Menus/ChooseSeedMenu/Seeds/Content/Seed_1"));
    ASSERT_TRUE(
        StepUntil([] { return GameLogic::TreeManager::Instance().CurrentTreeController(); }));
  }

  engine::UiDriver driver_{app_};
  std::shared_ptr<engine::services::LocalNotificationService> notifications_ =
      std::make_shared<engine::services::LocalNotificationService>();
};

}  // namespace Orlin::UI::Testing
