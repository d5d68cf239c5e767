// The seed choice and the tree-upgrade menu on the shipped game scene and content, played with
// taps on the local backend: planting once, instant and timed upgrades with their notification,
// countdown, acorn price and ready state, finishing early for acorns paid to the server (and a
// refusal that changes nothing), and the list rows' fills, animations and centring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "backend/hub/backend_manager.h"
#include "engine/assets/archetype.h"
#include "engine/assets/build_list.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/particles/particle_system.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/services/notifications/local_notifications.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/source_dirs.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/serialization/custom_serializer.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/hud_gate.h"
#include "hud/menus/choose_seed_menu.h"
#include "hud/menus/tests/shipped_game_test.h"
#include "hud/menus/tree_upgrade_list_item.h"
#include "hud/menus/tree_upgrade_menu.h"
#include "hud/menus/upgrade_tree_menu.h"
#include "hud/privacy_dialogue.h"
#include "hud/widgets/small_widgets.h"
#include "progression/progression_seams.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/notifications/orlin_notification_manager.h"
#include "world/player/local_player.h"
#include "world/player/player_record.h"
#include "world/scene/world_input_gate.h"
#include "world/tests/world_fixture.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_controller.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

namespace Orlin::UI {
namespace {

namespace fs = std::filesystem;
using GameLogic::LocalPlayer;
using GameLogic::TreeManager;

constexpr const char* kMenuPath = "Canvas/SafeArea/Menus/TreeUpgradeMenu/";
constexpr const char* kHudPath = "Canvas/SafeArea/Menus/HUD/";
constexpr const char* kBottomBarButton = "Canvas/SafeArea/Menus/HUD/BottomBar/UpgradeButton";
// The shipped tree: level 2 costs 60 and is instant, level 4 costs 500 and takes 60 s, level 5
// costs 1200 and takes 180 s; the player starts with 50 eco points and 50 golden acorns.
constexpr double kInitEcoPoints = 50;
constexpr const char* kPayCall = "ExecuteFunction/PayForTreeUpgrade";

class TreeMenusTest : public Testing::ShippedGameTest {
 protected:
  static TreeUpgradeMenu* Upgrades() { return TreeUpgradeMenu::Instance(); }
  static bool Shown(const std::string& child) {
    engine::SceneNode* node = engine::UiDriver::Find(kMenuPath + child);
    return node && node->ActiveInHierarchy();
  }
  static std::string TextOf(const std::string& child) {
    return engine::UiDriver::Find(kMenuPath + child)
        ->GetComponent<Quarn::AdvancedText>()
        ->GetText();
  }

  void OpenMenu() {
    ASSERT_TRUE(driver_.Tap(kBottomBarButton)) << engine::UiDriver::ScreenAsText();
    ASSERT_TRUE(StepUntil(
        [] { return Upgrades() && Upgrades()->IsActive() && !Upgrades()->IsCentering(); }));
    app_.Step(2);
  }
  void TapUpgrade() { ASSERT_TRUE(driver_.Tap(std::string(kMenuPath) + "UpgradeButton")); }
};

TEST_F(TreeMenusTest, ANewPlayerPlantsOnceWithTheStartingPointsMirroredToTheBackend) {
  engine::SceneManager::LoadScene(0);
  ASSERT_TRUE(StepUntil(
      [] {
        Quarn::MenuManager* manager = Quarn::MenuManager::Instance();
        return manager && manager->CurrentMenu() &&
               manager->CurrentMenu()->Name() == "OrlinSplashScreen";
      },
      3000))
      << "the splash comes first";
  StartNewPlayer();
  LocalPlayer::Instance().SetEcoPoints(7);
  Plant();
  EXPECT_EQ(Tree().TreeLevel(), 1);
  EXPECT_EQ(LocalPlayer::Instance().EcoPoints(), kInitEcoPoints);
  EXPECT_EQ(StoredUserData()["Eco"], "50");
  EXPECT_EQ(Quarn::MenuManager::Instance()->CurrentMenu()->Name(), "HUD");
  EXPECT_FALSE(MenuNamed(ChooseSeedMenu::kMenuName)->Node()->ActiveSelf());
  EXPECT_EQ(Events("level_reached"), std::vector<std::string>{"Type=Tree Name=Oak Level=#1"});

  // A second plant event (another tile, a late tap) changes nothing: no level 2, no rebuild,
  // no new balance.
  const std::int64_t built = ControllerId();
  LocalPlayer::Instance().AddEcoPoints(5);
  ChooseSeedItem::OnPlantSeedClicked.Invoke();
  Seconds(2);
  EXPECT_EQ(Tree().TreeLevel(), 1);
  EXPECT_EQ(LocalPlayer::Instance().EcoPoints(), kInitEcoPoints + 5);
  EXPECT_EQ(ControllerId(), built);
  EXPECT_EQ(Events("level_reached").size(), 1u);
}

TEST_F(TreeMenusTest, AnInstantUpgradePaysRaisesTheLevelAndClosesTheMenuIntoARebuiltWorld) {
  PlayAt(1, 100);
  OpenMenu();
  ASSERT_EQ(Upgrades()->ListElements().size(), 19u) << "one row per step from level 2";
  EXPECT_EQ(Upgrades()->FirstRow()->GetState(), UpgradeState::Current);
  EXPECT_EQ(Upgrades()->ListElements()[0]->GetState(), UpgradeState::NextUpgrade);
  EXPECT_EQ(Upgrades()->ListElements()[1]->GetState(), UpgradeState::Inactive);
  EXPECT_TRUE(Shown("UpgradeButton/Cost"));
  EXPECT_EQ(TextOf("UpgradeButton/Cost/Text"), "60");
  const std::int64_t before = ControllerId();

  TapUpgrade();
  EXPECT_EQ(LocalPlayer::Instance().EcoPoints(), 40);
  EXPECT_EQ(Tree().TreeLevel(), 2);
  EXPECT_EQ(Events("level_reached"), (std::vector<std::string>{"Type=Tree Name=Oak Level=#1",
                                                               "Type=Tree Name=Oak Level=#1"}))
      << "planting reports the new level, an upgrade the level it left";
  EXPECT_TRUE(notifications_->Pending().empty()) << "an instant step schedules nothing";
  ASSERT_TRUE(StepUntil([] { return !Upgrades()->Node()->ActiveSelf(); }, 600))
      << "the menu closes after its row animation";
  EXPECT_EQ(Upgrades()->ListElements()[0]->GetState(), UpgradeState::Current);
  EXPECT_EQ(Upgrades()->ListElements()[1]->GetState(), UpgradeState::NextUpgrade);
  EXPECT_EQ(Upgrades()->FirstRow()->GetState(), UpgradeState::Active);
  ASSERT_TRUE(StepUntil([&] { return WorldBuilt(2) && ControllerId() != before; }));
  Seconds(3);
  EXPECT_TRUE(GameLogic::HudGate::Instance().IsActive());
  EXPECT_TRUE(GameLogic::HudGate::Instance().IsInteractable());
  EXPECT_FALSE(GameLogic::WorldInputGate::IsInputBlocked()) << "the rebuilt tree gives input back";
}

TEST_F(TreeMenusTest, TapsWaitWhileTheListCentresAndTheButtonReactsOnlyWhenAffordable) {
  PlayAt(1, 100);
  ASSERT_TRUE(driver_.Tap(kBottomBarButton));
  ASSERT_TRUE(StepUntil([] { return Upgrades() && Upgrades()->IsCentering(); }, 60));
  EXPECT_TRUE(Quarn::MenuManager::Instance()->inputBlocker->ActiveSelf());
  driver_.Tap(std::string(kMenuPath) + "UpgradeButton");
  EXPECT_EQ(Tree().TreeLevel(), 1) << "the blocker took the tap";
  ASSERT_TRUE(StepUntil([] { return !Upgrades()->IsCentering(); }));
  EXPECT_FALSE(Quarn::MenuManager::Instance()->inputBlocker->ActiveSelf());
  // The button's pointer listener (its press feedback) follows whether the step can be paid.
  auto* listener = Quarn::WidgetEventListener::Get(
      engine::UiDriver::Find(kMenuPath + std::string("UpgradeButton")));
  LocalPlayer::Instance().SetEcoPoints(59);
  EXPECT_FALSE(listener->Enabled());
  LocalPlayer::Instance().SetEcoPoints(100);
  EXPECT_TRUE(listener->Enabled());
  TapUpgrade();
  EXPECT_EQ(Tree().TreeLevel(), 2);
}

TEST_F(TreeMenusTest, ATimedUpgradeCountsDownAndIsCompletedOnceReady) {
  PlayAt(3, 600);
  OpenMenu();
  TapUpgrade();
  EXPECT_EQ(LocalPlayer::Instance().EcoPoints(), 100);
  ASSERT_EQ(notifications_->Pending().count(TreeUpgradeMenu::kNotificationId), 1u);
  const auto& note = notifications_->Pending().at(TreeUpgradeMenu::kNotificationId).notification;
  EXPECT_EQ(note.delaySeconds, 60);
  EXPECT_EQ(note.title, "Your tree has grown");
  EXPECT_EQ(note.message, "Your tree upgrade is finished.");
  // The countdown is stored and saved with the payment; then the row fills to its lock over 32
  // frames.
  EXPECT_TRUE(Tree().UpgradeInProgress());
  ASSERT_TRUE(StepUntil([] { return !GameLogic::WorldInputGate::IsInputBlocked(); }, 60));
  EXPECT_EQ(Upgrades()->ListElements()[2]->GetState(), UpgradeState::UpgradeInProgress);
  EXPECT_TRUE(Shown("UpgradeButton/Timer"));
  EXPECT_TRUE(Shown("UpgradeButton/Acorns"));
  EXPECT_FALSE(Shown("UpgradeButton/Cost"));
  // The countdown runs from the tap, as the notification does: the fill took half a second.
  EXPECT_EQ(TextOf("UpgradeButton/Timer/Text"), "59s");
  EXPECT_EQ(TextOf("UpgradeButton/Acorns/Text"), "1");
  const auto saved = Quarn::StashManager::GetObject<GameLogic::TreeRuntimeDatabase>(
      TreeManager::kRecordKey, std::make_shared<GameLogic::TreeRuntimeDatabase>());
  ASSERT_EQ(saved->ToArray().size(), 1u);
  EXPECT_TRUE(saved->ToArray()[0]->UpgradeInProgress()) << "saved at once";
  EXPECT_EQ(saved->ToArray()[0]->UpgradeReadyTime(), Tree().UpgradeReadyTime());

  Seconds(20);
  EXPECT_EQ(TextOf("UpgradeButton/Timer/Text"), "39s");
  // Closing and opening again shows the same countdown.
  ASSERT_TRUE(driver_.Tap("Canvas/SafeArea/Menus/HUD/BackButton"));
  ASSERT_TRUE(StepUntil([] { return !Upgrades()->Node()->ActiveSelf(); }, 120));
  OpenMenu();
  const double left =
      (Tree().UpgradeReadyTime() - GameLogic::OrlinTimeManager::Instance().CurrentTime())
          .TotalSeconds();
  EXPECT_LT(left, 40);
  // The countdown of the stored ready time (as of the last whole-second tick), not a new one.
  const std::string shown = TextOf("UpgradeButton/Timer/Text");
  const auto whole = static_cast<long long>(left);
  EXPECT_TRUE(shown == TreeUpgradeMenu::FormatTime(whole) ||
              shown == TreeUpgradeMenu::FormatTime(whole + 1))
      << shown << " for " << left << " s left";
  EXPECT_EQ(Upgrades()->ListElements()[2]->GetState(), UpgradeState::UpgradeInProgress);
  Seconds(left + 1);
  EXPECT_EQ(Upgrades()->ListElements()[2]->GetState(), UpgradeState::UpgradeReady);
  EXPECT_TRUE(Shown("UpgradeButton/Ready"));
  EXPECT_FALSE(Shown("UpgradeButton/Timer"));
  EXPECT_EQ(Tree().TreeLevel(), 3);
  TapUpgrade();
  EXPECT_EQ(Tree().TreeLevel(), 4);
  EXPECT_FALSE(Tree().UpgradeInProgress());
  EXPECT_EQ(LocalPlayer::Instance().EcoPoints(), 100) << "completing costs nothing more";
  EXPECT_TRUE(StepUntil([] { return WorldBuilt(4) && !Upgrades()->Node()->ActiveSelf(); }));
}

TEST_F(TreeMenusTest, AStoredCountdownComesBackWithItsPriceWhenTheMenuIsFirstBuilt) {
  PlayAt(4, 0);
  Tree().SetUpgradeInProgress(true);
  Tree().SetUpgradeReadyTime(
      GameLogic::OrlinTimeManager::Instance().CurrentTime().AddSeconds(3599.5));
  OpenMenu();
  EXPECT_EQ(Upgrades()->ListElements()[3]->GetState(), UpgradeState::UpgradeInProgress);
  EXPECT_EQ(TextOf("UpgradeButton/Timer/Text").substr(0, 4), "59m ")
      << "the stored time, not a new one";
  EXPECT_EQ(TextOf("UpgradeButton/Acorns/Text"), "19");
  EXPECT_FALSE(Shown("UpgradeButton/Buy"));
}

TEST_F(TreeMenusTest, FinishingEarlyPaysTheServerAndARefusalChangesNothing) {
  PlayAt(3, 600);
  OpenMenu();
  TapUpgrade();
  ASSERT_TRUE(StepUntil([] { return Tree().UpgradeInProgress(); }, 60));
  Seconds(2);
  const double acorns = Acorns();
  ASSERT_GE(acorns, 1);
  const std::int64_t serverAcorns = ServerAcorns();

  // The payment does not go through (offline): the level, the countdown, the notification and
  // the acorns stay.
  services_.backend->Fail(kPayCall, 2, 1);
  TapUpgrade();
  Seconds(1);
  EXPECT_EQ(Tree().TreeLevel(), 3);
  EXPECT_TRUE(Tree().UpgradeInProgress());
  EXPECT_EQ(notifications_->Pending().count(TreeUpgradeMenu::kNotificationId), 1u);
  EXPECT_EQ(Acorns(), acorns);
  EXPECT_EQ(ServerAcorns(), serverAcorns);
  EXPECT_TRUE(Shown("PaymentFailed"));
  EXPECT_TRUE(Shown("UpgradeButton/Timer"));

  // Accepted: the level is granted on the answer, the acorns drop on both sides.
  TapUpgrade();
  ASSERT_TRUE(StepUntil([] { return Tree().TreeLevel() == 4; }, 60));
  EXPECT_EQ(services_.backend->LastArgs(kPayCall)["args"], (nlohmann::json{{"costs", 1}}));
  EXPECT_FALSE(Tree().UpgradeInProgress());
  EXPECT_EQ(Acorns(), acorns - 1);
  EXPECT_EQ(ServerAcorns(), serverAcorns - 1);
  EXPECT_EQ(notifications_->Pending().count(TreeUpgradeMenu::kNotificationId), 0u);
  EXPECT_FALSE(Shown("PaymentFailed"));
  EXPECT_TRUE(StepUntil([] { return WorldBuilt(4) && !Upgrades()->Node()->ActiveSelf(); }));
}

TEST_F(TreeMenusTest, ALevelUpMadeWhileTheMenuIsClosedRebuildsOnceAndShowsOnReopening) {
  PlayAt(1, 1000);
  OpenMenu();
  TapUpgrade();
  ASSERT_TRUE(StepUntil([] { return !Upgrades()->Node()->ActiveSelf(); }, 600));
  ASSERT_TRUE(StepUntil([] { return WorldBuilt(2); }));
  Seconds(3);
  // Another screen levels the tree: the closed menu neither animates nor rebuilds the world.
  const std::int64_t built = ControllerId();
  TreeManager::Instance().LevelUpCurrentTree();
  Seconds(3);
  EXPECT_EQ(ControllerId(), built);
  OpenMenu();
  EXPECT_EQ(Upgrades()->ListElements()[1]->GetState(), UpgradeState::Current);
  EXPECT_EQ(Upgrades()->ListElements()[2]->GetState(), UpgradeState::NextUpgrade);
}

TEST_F(TreeMenusTest, TheFirstOpeningInARunShowsTheCurrentLevel) {
  PlayAt(12, 0);
  OpenMenu();
  const auto list =
      engine::UiDriver::ScreenRect(engine::UiDriver::Find(kMenuPath + std::string("List")));
  const auto row = engine::UiDriver::ScreenRect(Upgrades()->ListElements()[10]->Node());
  ASSERT_TRUE(list && row);
  EXPECT_GE(row->yMin(), list->yMin());
  EXPECT_LE(row->yMax(), list->yMax()) << "the row of level 12 is in view";
}

TEST_F(TreeMenusTest, ACentringThatCannotReachItsRowGivesInputBackInBoundedTime) {
  PlayAt(5, 0);
  OpenMenu();
  TreeUpgradeMenu* menu = Upgrades();
  menu->maxListElementToCenter = 0;
  menu->maxListEntryTopScrollOffset = 1e6f;  // far beyond the content's scroll range
  bool done = false;
  menu->CenterOnPreviousLevel([&] { done = true; });
  EXPECT_TRUE(menu->IsCentering());
  Seconds(menu->maxCenteringSeconds + 0.1);
  EXPECT_TRUE(done);
  EXPECT_FALSE(menu->IsCentering());
}

TEST_F(TreeMenusTest, TheUpgradeTreeMenuPaysCountsUpClosesAndRebuildsTheWorld) {
  PlayAt(1, 100);
  Quarn::MenuManager::Instance()->ActivateMenu(UpgradeTreeMenu::kMenuName);
  ASSERT_TRUE(StepUntil([] { return MenuNamed(UpgradeTreeMenu::kMenuName)->IsActive(); }));
  const std::string panel = "Canvas/SafeArea/Menus/UpgradeTreeMenu/Panel/";
  const auto value = [&](const char* row) {
    return engine::UiDriver::Find(panel + row + "/Value")->GetComponent<engine::Text>()->GetText();
  };
  EXPECT_EQ(value("Level"), "1");
  EXPECT_EQ(value("Eco"), "1");
  ASSERT_TRUE(driver_.Tap(panel + "UpgradeButton"));
  EXPECT_EQ(Tree().TreeLevel(), 2);
  EXPECT_EQ(LocalPlayer::Instance().EcoPoints(), 40);
  ASSERT_TRUE(
      StepUntil([] { return !MenuNamed(UpgradeTreeMenu::kMenuName)->Node()->ActiveSelf(); }));
  EXPECT_EQ(value("Level"), "2") << "the level counted up before the menu closed";
  EXPECT_TRUE(StepUntil([] { return WorldBuilt(2); }));
}

// Drawn offscreen: the seed tile, the HUD and the list's rows appear where the layout put them,
// in the look of their state. With ORLIN_SCREENSHOT_DIR set the screens are written there.
TEST_F(TreeMenusTest, TheMenusDrawTheirTilesAndRowsOnScreen) {
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  if (!renderer) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here: " << error;
  renderer->Install();
  const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR");
  const auto colourAt = [](const std::string& path, float fx, float fy) {
    const auto rect = engine::UiDriver::ScreenRect(engine::UiDriver::Find(path));
    EXPECT_TRUE(rect.has_value()) << path;
    const int x = static_cast<int>(rect->x + rect->width * fx);
    const int y = static_cast<int>(rect->y + rect->height * fy);
    const auto& p = engine::FrameBuffer::Pixels();
    const std::size_t i = (static_cast<std::size_t>(y) * engine::FrameBuffer::Width() + x) * 4;
    return glm::ivec3(p[i], p[i + 1], p[i + 2]);
  };
  // Within the frames' top-down shade of their fill colour.
  const auto near = [](glm::ivec3 a, glm::ivec3 b) -> ::testing::AssertionResult {
    const glm::ivec3 d = glm::abs(a - b);
    if (d.x <= 12 && d.y <= 12 && d.z <= 12) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "drawn (" << a.x << ", " << a.y << ", " << a.z << ")";
  };
  StartNewPlayer();
  app_.Step(2);
  if (dir) engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/choose_seed.png");
  // The tile's seed picture: the brown seed in its middle, not the tile's dark green ground.
  EXPECT_TRUE(
      near(colourAt(std::string(kSeedTile) + "/Icon", 0.5f, 0.3f), glm::ivec3(172, 112, 58)));
  Plant();
  LocalPlayer::Instance().SetEcoPoints(40);
  app_.Step(2);
  if (dir) engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/hud.png");
  // The side buttons are locked: their green frame greyed by the veil (the frame alone is
  // (95, 168, 74)).
  EXPECT_TRUE(near(colourAt(std::string(kHudPath) + "BottomBar/QuestsButton", 0.1f, 0.9f),
                   glm::ivec3(75, 106, 71)));
  OpenMenu();
  if (dir) engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/tree_upgrade_menu.png");
  const std::string rows = std::string(kMenuPath) + "List/Content/";
  // The current level's row is lit (green), the next one golden.
  EXPECT_TRUE(near(colourAt(rows + "Level1", 0.5f, 0.5f), glm::ivec3(80, 143, 66)));
  const std::string next = Upgrades()->ListElements()[0]->Node()->Name();
  EXPECT_TRUE(near(colourAt(rows + next, 0.5f, 0.5f), glm::ivec3(158, 126, 45)));
}

// A grown tree's menu: the levels it passed show the items they opened in their own colours,
// the levels ahead their dark pictures. With ORLIN_SCREENSHOT_DIR set the screen is written.
TEST_F(TreeMenusTest, TheRowsShowTheOpenedItemsLitAndTheLockedOnesDark) {
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  if (renderer) renderer->Install();
  PlayAt(8, 9000);
  OpenMenu();
  std::map<std::string, std::string> pictures;  // row level -> its item's sprite
  ASSERT_TRUE(StepUntil(
      [&] {
        pictures.clear();
        for (auto* row : Upgrades()->ListElements()) {
          engine::SceneNode* item = row->Node()->FindChild("ItemBackground");
          auto* image = item ? item->FindChild("Item")->GetComponent<engine::Image>() : nullptr;
          auto* level = row->Node()->FindChild("Level")->GetComponent<engine::Text>();
          if (image && image->Enabled() && image->GetSprite() && level)
            pictures[level->GetText()] = image->GetSprite()->Name();
        }
        return pictures.size() >= 3;
      },
      60));
  EXPECT_EQ(pictures["3"], "Icon_Burrow");
  EXPECT_EQ(pictures["5"], "Icon_Ivy");
  EXPECT_EQ(pictures["14"], "Icon_Dark_SturdyNest");
  app_.Step(2);
  const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR");
  if (dir && renderer)
    engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/tree_upgrade_items.png");
}

// A locked side button shows its lock until the first item is placed; an open one darkens
// while pressed and clears when let go.
TEST_F(TreeMenusTest, ASideButtonShowsItsLockAndItsPress) {
  StartNewPlayer();
  Plant();
  const std::string quests = std::string(kHudPath) + "BottomBar/QuestsButton";
  auto* button = engine::UiDriver::Find(quests)->GetComponent<engine::Button>();
  auto* veil = engine::UiDriver::Find(quests + "/Veil")->GetComponent<engine::Image>();
  ASSERT_TRUE(button && veil);
  const auto shown = [veil] {
    return veil->OverrideSprite() ? veil->OverrideSprite()->Name() : std::string("nothing");
  };
  EXPECT_EQ(shown(), "Locked_100x80");
  GameLogic::FeatureLockerManager::Instance().HandleItemPlacedEvent();
  EXPECT_EQ(shown(), "nothing") << "open: the veil is clear";
  engine::PointerEventData press(nullptr);
  press.button = engine::InputButton::Left;
  button->OnPointerDown(press);
  EXPECT_EQ(shown(), "Shade") << "pressed";
  button->OnPointerUp(press);
  EXPECT_EQ(shown(), "nothing") << "let go";
}

// The tree answers a watering tap: its drops fall, the watering sound plays and the model
// squashes and springs back.
TEST_F(TreeMenusTest, AWateringTapAnswersWithDropsTheWateringSoundAndASquash) {
  auto device = std::make_unique<engine::MemoryAudioDevice>(8000, 0.0);
  engine::MemoryAudioDevice* sound = device.get();
  engine::AudioSystem::SetDevice(std::move(device));
  StartNewPlayer();
  Plant();
  auto* tree = TreeManager::Instance().CurrentTreeController();
  ASSERT_NE(tree, nullptr);
  engine::SceneNode* model = tree->Node()->FindChild("Model");
  engine::SceneNode* drops = tree->Node()->FindChild("WaterEffect");
  ASSERT_TRUE(model && drops);
  sound->ClearStarted();
  engine::PointerEventData click(nullptr);
  tree->OnPointerClick(click);
  app_.Step();
  ASSERT_TRUE(drops->ActiveSelf());
  const auto* particles = drops->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(particles, nullptr);
  EXPECT_TRUE(particles->IsAlive()) << "the drops fall";
  const auto& started = sound->Started();
  EXPECT_TRUE(std::any_of(started.begin(), started.end(), [](const auto& clip) {
    return clip.clip.starts_with("WATERING");
  })) << "the watering sound plays";
  Seconds(0.12);
  EXPECT_LT(model->GetTransform()->LocalScale().y, 0.97f) << "the tree squashes";
  Seconds(0.6);
  EXPECT_NEAR(model->GetTransform()->LocalScale().y, 1.0f, 1e-4f) << "and springs back";
  engine::AudioSystem::SetDevice(nullptr);
}

// The HUD laid out on phones from 9:16 to 9:21 and on a tablet, inside the screen's safe area
// (the taller phone with a notch and a home bar): every button and counter is whole on screen,
// none overlaps another, and the tree-upgrade menu's header meets the top bar. With
// ORLIN_SCREENSHOT_DIR set each size's HUD and menu are written there.
// The lines the element at `path` shows, joined by newlines; empty when it is not on screen.
std::string ShownText(const std::string& path) {
  for (const engine::ScreenText& t : engine::UiDriver::ReadScreen())
    if (t.path == path) return t.text;
  return {};
}

struct ScreenShape {
  int width, height;
  engine::Rect safeArea;
};

class HudLayoutTest : public TreeMenusTest, public ::testing::WithParamInterface<ScreenShape> {};

TEST_P(HudLayoutTest, EveryButtonIsWholeOnScreenAndApartFromTheOthers) {
  const ScreenShape shape = GetParam();
  engine::Screen::SetResolution(shape.width, shape.height);
  engine::Screen::SetSafeArea(shape.safeArea);
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  if (renderer) renderer->Install();
  const char* dir = renderer ? std::getenv("ORLIN_SCREENSHOT_DIR") : nullptr;
  const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
  StartNewPlayer();
  Plant();
  GameLogic::FeatureLockerManager::Instance().HandleItemPlacedEvent();  // every button unlocked
  Seconds(3);
  const std::string hud = "Canvas/SafeArea/Menus/HUD/";
  const auto rectOf = [&](const std::string& path) {
    const auto rect = engine::UiDriver::ScreenRect(engine::UiDriver::Find(hud + path));
    EXPECT_TRUE(rect.has_value()) << path;
    return rect.value_or(engine::Rect());
  };
  const auto inside = [](const engine::Rect& r, const engine::Rect& area) {
    constexpr float kSlack = 0.5f;
    return r.xMin() >= area.xMin() - kSlack && r.xMax() <= area.xMax() + kSlack &&
           r.yMin() >= area.yMin() - kSlack && r.yMax() <= area.yMax() + kSlack;
  };
  const auto apart = [](const engine::Rect& a, const engine::Rect& b) {
    return a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() ||
           b.yMax() <= a.yMin();
  };
  const std::vector<std::string> parts = {"TopBar/Eco",
                                          "TopBar/Eco/BuyButton",
                                          "TopBar/Acorns",
                                          "TopBar/Acorns/BuyButton",
                                          "TopBar/WaterBar",
                                          "TopBar/TreeLevel",
                                          "SettingsButton",
                                          "ZenButton",
                                          "BottomBar/DailyLoginButton",
                                          "BottomBar/QuestsButton",
                                          "BottomBar/UpgradeButton",
                                          "BottomBar/GalleryButton",
                                          "BottomBar/ShopButton"};
  for (const auto& part : parts)
    EXPECT_TRUE(inside(rectOf(part), shape.safeArea)) << part << " at " << size;
  // The buttons one taps, pairwise apart (a counter's "+" lies on its counter).
  const std::vector<std::string> buttons = {"TopBar/Eco",
                                            "TopBar/Acorns",
                                            "SettingsButton",
                                            "ZenButton",
                                            "TopBar/WaterBar",
                                            "BottomBar/DailyLoginButton",
                                            "BottomBar/QuestsButton",
                                            "BottomBar/UpgradeButton",
                                            "BottomBar/GalleryButton",
                                            "BottomBar/ShopButton"};
  for (std::size_t i = 0; i < buttons.size(); ++i)
    for (std::size_t j = i + 1; j < buttons.size(); ++j)
      EXPECT_TRUE(apart(rectOf(buttons[i]), rectOf(buttons[j])))
          << buttons[i] << " overlaps " << buttons[j] << " at " << size;
  // A timed upgrade's countdown fits its button on one line.
  Tree().SetUpgradeInProgress(true);
  Tree().SetUpgradeReadyTime(
      GameLogic::OrlinTimeManager::Instance().CurrentTime().AddSeconds(178.5));
  Seconds(1);
  const std::string countdown = ShownText(hud + "BottomBar/UpgradeButton/Timer/Text");
  EXPECT_TRUE(countdown == "02m 57s" || countdown == "02m 58s") << countdown << " at " << size;
  if (dir) {
    app_.Step(2);
    engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/hud_" + size + ".png");
  }

  // The tree-upgrade menu hangs from the top bar's backdrop: no strip of sky between them, the
  // back button on the backdrop, the zen button not showing through the menu.
  OpenMenu();
  const auto menu =
      engine::UiDriver::ScreenRect(engine::UiDriver::Find(kMenuPath + std::string("Background")));
  ASSERT_TRUE(menu.has_value());
  // The top bar's backdrop: the bar and, below it, the watering backdrop.
  const engine::Rect bar = rectOf("TopBar");
  const engine::Rect backdrop = rectOf("WateringBackground");
  EXPECT_NEAR(menu->yMax(), backdrop.yMin(), 1.0f) << "the menu meets the top bar at " << size;
  EXPECT_TRUE(inside(rectOf("BackButton"),
                     engine::Rect::MinMaxRect(bar.xMin(), backdrop.yMin(), bar.xMax(), bar.yMax())))
      << "the back button on the backdrop at " << size;
  if (renderer) {
    // Drawn with and without the zen button: the menu hides it where they overlap.
    const auto pixelAt = [](glm::vec2 point) {
      const auto& p = engine::FrameBuffer::Pixels();
      const std::size_t i = (static_cast<std::size_t>(point.y) * engine::FrameBuffer::Width() +
                             static_cast<std::size_t>(point.x)) *
                            4;
      return glm::ivec3(p[i], p[i + 1], p[i + 2]);
    };
    engine::SceneNode* zen = engine::UiDriver::Find(hud + "ZenButton");
    const glm::vec2 centre = rectOf("ZenButton").Center();
    app_.Step();
    const glm::ivec3 withZen = pixelAt(centre);
    zen->SetActive(false);
    app_.Step();
    EXPECT_EQ(pixelAt(centre), withZen) << "the zen button shows through the menu at " << size;
    zen->SetActive(true);
  }
  if (dir)
    engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/tree_upgrade_" + size + ".png");
}

INSTANTIATE_TEST_SUITE_P(PhonesAndATablet, HudLayoutTest,
                         ::testing::Values(ScreenShape{540, 960, engine::Rect(0, 0, 540, 960)},
                                           ScreenShape{472, 1022,
                                                       engine::Rect(0, 34, 472, 1022 - 34 - 48)},
                                           ScreenShape{768, 1024, engine::Rect(0, 0, 768, 1024)}),
                         [](const ::testing::TestParamInfo<ScreenShape>& shape) {
                           return std::to_string(shape.param.width) + "x" +
                                  std::to_string(shape.param.height);
                         });

// The player's progress as a restart would read it from the settings file.
struct SavedProgress {
  double balance = -1;
  double earned = -1;  // every eco point ever added
  int level = -1;
  bool counting = false;
  engine::DateTime readyTime;
};

class SavedProgressTest : public TreeMenusTest {
 protected:
  // The settings in a file, as the game keeps them (before anything is stored).
  SavedProgressTest() {
    engine::SettingsStore::SetDefault(store_);
    Quarn::StashManager::SetBool(GameLogic::PrivacyDialogue::kAgreedFlag, true);
  }
  // Waits for the store's writer, then reads the file afresh.
  SavedProgress OnDisk() {
    store_->Save();
    engine::SettingsStore disk(file_);
    SavedProgress saved;
    const auto player =
        Quarn::Serialization::CustomSerializer::DeserializeFromString<GameLogic::PlayerRecord>(
            disk.GetString("PlayerRecord"));
    const auto trees = Quarn::Serialization::CustomSerializer::DeserializeFromString<
        GameLogic::TreeRuntimeDatabase>(disk.GetString(TreeManager::kRecordKey));
    if (player) {
      saved.balance = player->EcoPoints();
      saved.earned = player->EcoPointsHighScore();
    }
    if (trees && trees->Count() == 1) {
      const auto tree = trees->ToArray().front();
      saved.level = tree->TreeLevel();
      saved.counting = tree->UpgradeInProgress();
      saved.readyTime = tree->UpgradeReadyTime();
    }
    return saved;
  }

  fs::path file_ = dataDir_ / "settings.db";
  std::shared_ptr<engine::SettingsStore> store_ = std::make_shared<engine::SettingsStore>(file_);
};

TEST_F(SavedProgressTest, ATimedUpgradeIsSavedWithItsPaymentBeforeItsRowHasFilled) {
  PlayAt(3, 600);
  OpenMenu();
  TapUpgrade();
  const double readyAt = 60;  // seconds after the tap
  const engine::DateTime tapped = GameLogic::OrlinTimeManager::Instance().CurrentTime();
  app_.Step(3);
  ASSERT_TRUE(GameLogic::WorldInputGate::IsInputBlocked()) << "the row is still filling";
  // The phone takes the focus away (and may kill the game in the background).
  engine::Engine::SetApplicationFocused(false);
  const SavedProgress saved = OnDisk();
  engine::Engine::SetApplicationFocused(true);
  EXPECT_EQ(saved.balance, 100) << "paid";
  EXPECT_EQ(saved.level, 3);
  EXPECT_TRUE(saved.counting) << "the countdown that was paid for is kept with the payment";
  EXPECT_NEAR((saved.readyTime - tapped).TotalSeconds(), readyAt, 0.5);

  // The row fills to its lock and the countdown shows as before.
  ASSERT_TRUE(StepUntil([] { return !GameLogic::WorldInputGate::IsInputBlocked(); }, 120));
  EXPECT_EQ(Upgrades()->ListElements()[2]->GetState(), UpgradeState::UpgradeInProgress);
  EXPECT_TRUE(Shown("UpgradeButton/Timer"));
  EXPECT_EQ(Tree().UpgradeReadyTime(), saved.readyTime);
}

TEST_F(SavedProgressTest, AnAutosaveTakesEveryRecordSetAtOneMoment) {
  PlayAt(1, 1000);
  auto& clock = GameLogic::OrlinTimeManager::Instance();
  const auto& savables = clock.SavableInstances();
  const auto indexOf = [&](const GameLogic::ISavable* savable) {
    return static_cast<int>(std::find(savables.begin(), savables.end(), savable) -
                            savables.begin());
  };
  const int player = indexOf(&LocalPlayer::Instance());
  const int trees = indexOf(&TreeManager::Instance());
  ASSERT_LT(player, static_cast<int>(savables.size()));
  ASSERT_LT(trees, static_cast<int>(savables.size()));
  // What an instant upgrade changes (the payment and the level) in memory, with nothing saved.
  const double before = LocalPlayer::Instance().EcoPoints() -
                        LocalPlayer::Instance().HighScore();  // the same until something is spent
  clock.SaveEverything(false);
  app_.Step(std::min(player, trees));
  LocalPlayer::Instance().ReduceEcoPoints(60);
  TreeManager::Instance().LevelUpCurrentTree();
  ASSERT_TRUE(StepUntil([&] { return !clock.IsSaving(); }, 30));
  const SavedProgress saved = OnDisk();
  ASSERT_GE(saved.level, 1);
  const double spent = saved.level == 2 ? 60 : 0;
  EXPECT_DOUBLE_EQ(saved.balance - saved.earned, before - spent)
      << "level " << saved.level << " saved with the balance of another moment";
}

// The countdown text: days and hours, hours and minutes, minutes and seconds, seconds.
TEST(TreeUpgradeMenuFormat, CountdownTexts) {
  const std::vector<std::pair<long long, std::string>> cases = {
      {9, "09s"},         {429, "07m 09s"}, {3599, "59m 59s"}, {18420, "05h 07m"},
      {104400, "1d 05h"}, {-61, "01m 01s"}, {0, "00s"}};
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(TreeUpgradeMenu::FormatTime(seconds), text) << seconds;
}

}  // namespace
}  // namespace Orlin::UI
