// The tree's visitors in the program's own run on the shipped content, at the tree level that
// unlocks them: fireflies come out one by one, five taps open their reward, a video doubles it
// and Collect pays it once; after a quit the fireflies still out come back. A mythical creature
// brought to the tree stands at its anchor as its model. With ORLIN_SCREENSHOT_DIR set the
// creature's screen is written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/playthrough/tests/game_run.h"
#include "backend/gamedata/progression_data.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "progression/dialogs/fireflies_reward_dialogue.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/fireflies/fireflies_manager.h"
#include "world/fireflies/tests/reachable_firefly.h"
#include "world/mythicals/mythical_controller.h"
#include "world/mythicals/mythical_manager.h"
#include "world/player/player_record.h"
#include "world/trees/tree_record.h"

namespace orlin::testing {
namespace {

using Orlin::GameLogic::FirefliesManager;
using Orlin::GameLogic::FirefliesRewardDialogue;
using Orlin::GameLogic::TreeManager;
using Orlin::GameLogic::Testing::ReachableFirefly;

constexpr const char* kDialog = "Canvas/SafeArea/Menus/FirefliesRewardDialogue/Panel/";
constexpr int kLevel = 5;

FirefliesManager& Fireflies() {
  return FirefliesManager::Instance();
}
Orlin::GameLogic::PlayerRecord& Record() {
  return *Orlin::GameLogic::LocalPlayer::Instance().Record();
}
template <class Done>
bool StepUntil(GameRun& run, Done done, int frames = 600) {
  for (int i = 0; i < frames && !done(); ++i) run.app_.Step();
  return done();
}
// A stored game moved to the level, the world rebuilt for it.
bool PlayAtLevel(GameRun& run) {
  if (!run.RunToPlayable()) return false;
  TreeManager::Instance().CurrentTree()->SetTreeLevel(kLevel);
  const auto before = TreeControllerId();
  TreeManager::Instance().HandleTreeLevelUpgradedEvent(kLevel);
  if (!StepUntil(run, [&] { return TreeControllerId() != before && GameRun::Playable(); }))
    return false;
  run.app_.AdvanceSeconds(3);
  return true;
}

TEST(VisitorsPlaythroughTest, FiveFirefliesPayTheirDoubledBonusOnceAndARestartBringsThemBack) {
  DataFolder data;
  int inWorld = 0;
  {
    GameRun run(data.Path(), std::nullopt, true);
    ASSERT_TRUE(PlayAtLevel(run)) << run.Errors();
    ASSERT_TRUE(FirefliesManager::IsInitialized());
    const auto& bonus = *Fireflies().BonusData();
    const int waitFrames = (bonus.TimeSpanToSpawnNextFirefly * bonus.MaxActiveFireFlies + 1) * 60;
    auto* dialog = FirefliesRewardDialogue::Instance();
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < bonus.FirefliesCountToTrigerBonus; ++i) {
      ASSERT_TRUE(StepUntil(
          run, [] { return ReachableFirefly() != nullptr; }, waitFrames))
          << i;
      ASSERT_TRUE(run.driver_.TapWorld(ReachableFirefly()));
      run.app_.Step(2);
      ASSERT_EQ(Record().CollectedFireflies(), i + 1);
    }
    ASSERT_TRUE(StepUntil(run, [&] { return dialog->IsActive() && !dialog->IsPending(); }));
    const double reward = bonus.GetBonusForTreeLevel(kLevel);
    EXPECT_EQ(dialog->BonusPoints(), reward);
    ASSERT_TRUE(run.driver_.Tap(std::string(kDialog) + "VideoButton"));
    ASSERT_TRUE(StepUntil(run, [&] { return !dialog->IsWatchingAd(); }));
    EXPECT_EQ(dialog->BonusPoints(), reward * 2);
    const double before = Balance();
    ASSERT_TRUE(run.driver_.Tap(std::string(kDialog) + "CollectButton"));
    ASSERT_TRUE(StepUntil(run, [&] { return !dialog->IsActive(); }));
    // The tree produces meanwhile: at least the bonus, and not twice it.
    EXPECT_GE(Balance(), before + reward * 2);
    EXPECT_LT(Balance(), before + reward * 4);
    EXPECT_EQ(Record().CollectedFireflies(), 0);

    ASSERT_TRUE(StepUntil(
        run, [] { return Fireflies().ActiveFireflies().size() >= 2; }, waitFrames));
    inWorld = static_cast<int>(Fireflies().ActiveFireflies().size());
    EXPECT_EQ(Record().ActiveFirefliesInWorld(), inWorld);
    EXPECT_EQ(run.Errors(), "");
  }

  GameRun again(data.Path());
  ASSERT_TRUE(again.RunToPlayable()) << again.Errors();
  EXPECT_EQ(static_cast<int>(Fireflies().ActiveFireflies().size()), inWorld)
      << "the fireflies out at the quit";
  EXPECT_EQ(Record().ActiveFirefliesInWorld(), inWorld);
  EXPECT_EQ(Record().CollectedFireflies(), 0);
}

TEST(VisitorsPlaythroughTest, AMythicalCreatureStandsAtTheTreeAsItsModel) {
  DataFolder data;
  GameRun run(data.Path(), std::nullopt, true);
  ASSERT_TRUE(PlayAtLevel(run)) << run.Errors();
  auto& mythicals = Orlin::GameLogic::MythicalManager::Instance();
  ASSERT_NE(mythicals.NextMythicalRecord(), nullptr);
  mythicals.SpawnNextMythical();
  ASSERT_TRUE(StepUntil(run, [&] { return mythicals.CurrentMythicalSceneNode() != nullptr; }));
  engine::SceneNode* creature = mythicals.CurrentMythicalSceneNode();
  EXPECT_EQ(creature->Name(), mythicals.CurrentMythicalRecord()->Data()->Name);
  ASSERT_NE(mythicals.Controller(), nullptr);
  EXPECT_NE(mythicals.Controller()->CloseupCameraTransform(), nullptr);
  EXPECT_NE(creature->GetComponentInChildren<engine::MeshRenderer>(), nullptr) << "its model";
  const auto* anchor = TreeManager::Instance().CurrentTreeController()->MythicalTransform();
  EXPECT_EQ(creature->GetTransform()->Position(), anchor->Position());
  // The scene's effect runs while it stays.
  const engine::SceneNode* effect = engine::UiDriver::Find("MythicalBoosterEffect/Effect");
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->ActiveInHierarchy());
  EXPECT_TRUE(effect->GetComponent<engine::ParticleSystem>()->IsPlaying());
  EXPECT_EQ(run.Errors(), "");

  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  if (!renderer) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here: " << error;
  renderer->Install();
  // As a tap on it would: the camera at its close-up place.
  Orlin::GameLogic::AbstractCameraController::Instance()->SetTarget(
      mythicals.Controller()->CloseupCameraTransform(), true);
  run.app_.Step(3);
  if (const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR"))
    engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/mythical_world.png");
}

}  // namespace
}  // namespace orlin::testing
