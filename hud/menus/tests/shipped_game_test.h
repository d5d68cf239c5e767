// The menus' tests on the shipped content: its scenes, archetypes and backend, a phone-sized
// screen, the privacy consent given and local notifications recorded.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/assets/archetype.h"
#include "engine/assets/build_list.h"
#include "engine/core/application.h"
#include "engine/render/screen.h"
#include "engine/services/notifications/local_notifications.h"
#include "engine/testing/source_dirs.h"
#include "engine/testing/ui_driver.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/privacy_dialogue.h"
#include "world/notifications/orlin_notification_manager.h"
#include "world/tests/world_fixture.h"

namespace Orlin::UI::Testing {

class ShippedGameTest : public GameLogic::Testing::WorldTest {
 protected:
  ShippedGameTest() {
    engine::Screen::SetResolution(540, 960);
    engine::Application::SetDataPath(Content().string());
    engine::ArchetypeLibrary::Main().SetFolder(Content() / "archetypes");
    const auto sceneErrors = engine::RegisterBuildScenes(Content());
    EXPECT_TRUE(sceneErrors.empty()) << ::testing::PrintToString(sceneErrors);
    services_.Restart(Content() / "backend");
    GameLogic::OrlinNotificationManager::SetService(notifications_);
    Quarn::StashManager::SetBool(GameLogic::PrivacyDialogue::kAgreedFlag, true);
  }
  ~ShippedGameTest() override {
    GameLogic::OrlinNotificationManager::SetService(nullptr);
    engine::Screen::Reset();
  }

  static std::filesystem::path Content() { return engine::testing::ProjectSourceDir() / "content"; }

  engine::UiDriver driver_{app_};
  std::shared_ptr<engine::services::LocalNotificationService> notifications_ =
      std::make_shared<engine::services::LocalNotificationService>();
};

}  // namespace Orlin::UI::Testing
