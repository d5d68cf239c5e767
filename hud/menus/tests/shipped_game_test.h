// The menus' tests on the shipped content: its scenes, archetypes and backend, a phone-sized
// screen, the privacy consent given and local notifications recorded; played with taps, a new
// player planting and the tree moved to a level as a stored game would start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend/hub/backend_manager.h"
#include "engine/assets/archetype.h"
#include "engine/assets/build_list.h"
#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/render/screen.h"
#include "engine/services/notifications/local_notifications.h"
#include "engine/testing/source_dirs.h"
#include "engine/testing/ui_driver.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/menus/choose_seed_menu.h"
#include "hud/privacy_dialogue.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/notifications/orlin_notification_manager.h"
#include "world/player/local_player.h"
#include "world/tests/world_fixture.h"
#include "world/trees/tree_controller.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

namespace Orlin::UI::Testing {

class ShippedGameTest : public GameLogic::Testing::WorldTest {
 protected:
  static constexpr const char* kSeedTile =
      "Canvas/SafeArea/Menus/ChooseSeedMenu/Seeds/Content/Seed_1";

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
  static Quarn::Menu* MenuNamed(const char* name) {
    Quarn::MenuManager* manager = Quarn::MenuManager::Instance();
    return manager ? manager->GetMenu(name) : nullptr;
  }
  static bool Shown(const std::string& path) {
    engine::SceneNode* node = engine::UiDriver::Find(path);
    return node && node->ActiveInHierarchy();
  }
  static GameLogic::TreeRecord& Tree() { return *GameLogic::TreeManager::Instance().CurrentTree(); }
  template <class F>
  bool StepUntil(F&& done, int frames = 900) {
    for (int i = 0; i < frames && !done(); ++i) app_.Step();
    return done();
  }
  static bool WorldBuilt(int level) {
    const auto* controller = GameLogic::TreeManager::Instance().CurrentTreeController();
    return controller && GameLogic::TreeManager::Instance().CurrentTree() &&
           GameLogic::TreeManager::Instance().CurrentTree()->TreeLevel() == level;
  }
  // The instance id of the tree's controller (0 without one): a rebuilt world's controller may
  // take the freed one's address, never its id.
  static std::int64_t ControllerId() {
    const auto* controller = GameLogic::TreeManager::Instance().CurrentTreeController();
    return controller ? controller->InstanceId() : 0;
  }
  // The game scene up, the world built around the seed and the seed choice shown.
  void StartNewPlayer() {
    if (!Quarn::MenuManager::Instance()) engine::SceneManager::LoadScene(0);
    ASSERT_TRUE(StepUntil(
        [] {
          Quarn::Menu* seeds = MenuNamed(ChooseSeedMenu::kMenuName);
          return seeds && seeds->IsActive();
        },
        3000))
        << engine::UiDriver::ScreenAsText();
    ASSERT_EQ(Tree().TreeLevel(), 0);
  }
  void Plant() {
    ASSERT_TRUE(driver_.Tap(kSeedTile));
    ASSERT_TRUE(StepUntil([] { return WorldBuilt(1); }));
    Seconds(1);
  }
  // A planted tree moved to `level` with the world rebuilt, as a stored game would start.
  void PlayAt(int level, double ecoPoints) {
    StartNewPlayer();
    Plant();
    Tree().SetTreeLevel(level);
    GameLogic::TreeManager::Instance().HandleTreeLevelUpgradedEvent(level);
    ASSERT_TRUE(
        StepUntil([] { return !GameLogic::TreeManager::Instance().CurrentTreeController(); }, 5));
    ASSERT_TRUE(StepUntil([level] { return WorldBuilt(level); }));
    Seconds(3);
    GameLogic::LocalPlayer::Instance().SetEcoPoints(ecoPoints);
  }
  static Backend::BackendManager* hub() { return Backend::BackendManager::Instance(); }
  double Acorns() { return hub()->Player().HardCurrency().Current(); }
  std::int64_t ServerAcorns() {
    auto& local = services_.backend->Local();
    return local.State().Balance(local.PlayerId(), "HC");
  }

  engine::UiDriver driver_{app_};
  std::shared_ptr<engine::services::LocalNotificationService> notifications_ =
      std::make_shared<engine::services::LocalNotificationService>();
};

}  // namespace Orlin::UI::Testing
