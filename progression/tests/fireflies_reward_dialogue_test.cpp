// The fireflies on the shipped game: the HUD's progress below the bonus count, the reward dialog
// at it with the level's bonus, doubled once by the video, paid once by the collect button with
// the count back at 0; closed by the blocker it pays nothing and the next firefly opens it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/progression_data.h"
#include "engine/render/camera.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/text/text.h"
#include "foundation/serialization/custom_serializer.h"
#include "hud/menus/tests/shipped_game_test.h"
#include "progression/dialogs/fireflies_reward_dialogue.h"
#include "world/fireflies/fireflies_manager.h"
#include "world/fireflies/tests/reachable_firefly.h"
#include "world/player/local_player.h"
#include "world/player/player_record.h"
#include "world/zen/zen_mode_manager.h"

namespace Orlin::GameLogic {
namespace {

// The trailing slash lets a child path be appended directly; code that needs the node itself has
// to cut the slash off first.
constexpr const char* kDialog = "Canvas/SafeArea/Menus/FirefliesRewardDialogue/";
constexpr const char* kDisplay = "Canvas/SafeArea/Menus/HUD/Fireflies/Panel/";
constexpr int kLevel = 5;

// Fixture for the fireflies tests. Its helpers ask the singletons anew on each call and keep no
// pointers of their own, so a test sees the current state after frames have been stepped.
class FirefliesRewardDialogueTest : public UI::Testing::ShippedGameTest {
 protected:
  void SetUp() override { PlayAt(kLevel, 100); }

  static FirefliesRewardDialogue& Dialog() { return *FirefliesRewardDialogue::Instance(); }
  static FirefliesManager& Fireflies() { return FirefliesManager::Instance(); }
  static PlayerRecord& Record() { return *LocalPlayer::Instance().Record(); }
  static const GameData::FirefliesBonusData& Bonus() { return *Fireflies().BonusData(); }
  // Gives an empty string both when the node is missing and when it carries no Text, so a wrong
  // path shows up as a failed comparison and not as a null dereference.
  static std::string TextAt(const std::string& path) {
    const engine::SceneNode* node = engine::UiDriver::Find(path);
    const auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "";
  }
  // Passes on whether the driver could tap, so a caller can assert it or, for a deliberate second
  // tap, ignore it.
  bool Tap(const std::string& child) { return driver_.Tap(std::string(kDialog) + child); }
  // Waits for a firefly in reach and taps it in the world, as a player does.
  void CollectOne() {
    // The limit grows with the configured spawn span: a span of 10 gives (10 * 3 + 1) * 60 = 1860
    // steps. The ASSERT macros return from the function, which is why this helper is void.
    ASSERT_TRUE(StepUntil([] { return Testing::ReachableFirefly() != nullptr; },
                          (Bonus().TimeSpanToSpawnNextFirefly * 3 + 1) * 60));
    // Read after the wait and just before the tap, so the check below measures this one tap.
    const int before = Record().CollectedFireflies();
    ASSERT_TRUE(driver_.TapWorld(Testing::ReachableFirefly()));
    app_.Step(2);
    ASSERT_EQ(Record().CollectedFireflies(), before + 1) << "the tap collected it";
  }
  // A dialog that is still active while it hides does not count as open.
  static bool Open() { return Dialog().IsActive() && !Dialog().IsHiding(); }
  static double Eco() { return LocalPlayer::Instance().EcoPoints(); }
};

TEST_F(FirefliesRewardDialogueTest, TheProgressShowsBelowTheCountAndTheBonusIsPaidOnceDoubled) {
  ASSERT_TRUE(FirefliesManager::IsInitialized());
  ASSERT_NE(FirefliesRewardDialogue::Instance(), nullptr);
  const int trigger = Bonus().FirefliesCountToTrigerBonus;
  const double bonus = Bonus().GetBonusForTreeLevel(kLevel);
  // Two short of the trigger, so the first collection tests the state just below it and the second
  // reaches it. With a trigger of 5 the count goes 3, 4, 5 and the display reads "4/5" in between.
  Record().SetCollectedFireflies(trigger - 2);
  CollectOne();
  EXPECT_EQ(TextAt(std::string(kDisplay) + "Progress"),
            std::to_string(trigger - 1) + "/" + std::to_string(trigger));
  EXPECT_EQ(TextAt(std::string(kDisplay) + "Reward/Text"),
            CurrencyUtilities::CurrencyToString(bonus));
  EXPECT_FALSE(Dialog().IsActive());

  CollectOne();
  // Being open is not enough: the test also waits until the dialog is no longer pending before it
  // reads the texts and taps.
  ASSERT_TRUE(StepUntil([] { return Open() && !Dialog().IsPending(); }, 120));
  EXPECT_EQ(TextAt(std::string(kDialog) + "Panel/Progress/Text"),
            std::to_string(trigger) + "/" + std::to_string(trigger));
  EXPECT_EQ(Dialog().BonusPoints(), bonus) << "the level's bonus";
  EXPECT_TRUE(Quarn::StashManager::GetBool(FirefliesManager::kCollectedFlagKey, false));

  ASSERT_TRUE(Tap("Panel/VideoButton"));
  // The video's answer arrives over later frames, so the doubled amount can be checked only once
  // watching has ended.
  ASSERT_TRUE(StepUntil([] { return !Dialog().IsWatchingAd(); }, 300));
  EXPECT_EQ(Dialog().BonusPoints(), bonus * 2) << "the placement's value 2";
  EXPECT_EQ(TextAt(std::string(kDialog) + "Panel/Amount/Text"),
            CurrencyUtilities::CurrencyToString(bonus * 2));
  EXPECT_FALSE(Shown(std::string(kDialog) + "Panel/VideoButton")) << "doubled once";

  // The payout reaches the disk at once.
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / "fireflies-reward-settings.db";
  // A file left by an earlier run must go before the store opens this path, or old values could be
  // taken for the payout's.
  std::filesystem::remove(file);
  auto store = std::make_shared<engine::SettingsStore>(file);
  // Made the default before the collect tap, so the save that the payout triggers goes to this
  // file.
  engine::SettingsStore::SetDefault(store);
  const double before = Eco();
  ASSERT_TRUE(Tap("Panel/CollectButton"));
  // The result is ignored on purpose: whether or not this tap lands, the amount must be paid once,
  // which the balance checks below prove.
  Tap("Panel/CollectButton");
  // Without this wait the second store could open the file before the payout is in it.
  ASSERT_TRUE(store->WaitUntilWritten());
  // A separate store on the same file reads what was really written, not the first store's memory.
  const engine::SettingsStore disk(file);
  const auto saved = Quarn::Serialization::CustomSerializer::DeserializeFromString<PlayerRecord>(
      disk.GetString(LocalPlayer::kRecordKey));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->CollectedFireflies(), 0);
  EXPECT_DOUBLE_EQ(saved->EcoPoints(), before + bonus * 2);
  // Gives a second payout time to show up, and the dialog time to finish hiding, before the last
  // checks.
  app_.Step(30);
  EXPECT_DOUBLE_EQ(Eco(), before + bonus * 2) << "paid once";
  EXPECT_EQ(Record().CollectedFireflies(), 0);
  EXPECT_FALSE(Dialog().IsActive());
}

TEST_F(FirefliesRewardDialogueTest, TheProgressPopsUpAtACollectionGoesAwayAndZenModeSetsItBack) {
  engine::SceneNode* panel =
      engine::UiDriver::Find(std::string(kDisplay).substr(0, std::string(kDisplay).size() - 1));
  ASSERT_NE(panel, nullptr);
  // The panel's visibility is read from its x scale, 0 for hidden and 1 for fully shown; the
  // lambda reads it afresh at each call.
  const auto scale = [&] { return panel->GetTransform()->LocalScale().x; };
  app_.Step(2);
  EXPECT_EQ(scale(), 0) << "hidden until a firefly is collected";
  CollectOne();
  Seconds(1);
  EXPECT_NEAR(scale(), 1, 0.01) << "popped up";
  // Four seconds after the collection in all: the panel takes itself away without any further
  // input.
  Seconds(3);
  EXPECT_EQ(scale(), 0) << "gone again";

  CollectOne();
  Seconds(1);
  ASSERT_NEAR(scale(), 1, 0.01);
  // Zen mode starts while the panel is at full scale, so the check after leaving it proves a reset
  // and not just a panel that was hidden already.
  ZenModeManager::Instance().SetZenModeState(ZenModeState::TREE_VIEW);
  app_.Step(2);
  EXPECT_FALSE(panel->ActiveInHierarchy()) << "hidden in zen mode";
  ZenModeManager::Instance().SetZenModeState(ZenModeState::DISABLED);
  app_.Step(2);
  ASSERT_TRUE(panel->ActiveInHierarchy());
  EXPECT_EQ(scale(), 0) << "back from zen mode set back, not popped up";
}

TEST_F(FirefliesRewardDialogueTest, ClosedByTheBlockerItPaysNothingAndTheNextFireflyOpensItAgain) {
  const int trigger = Bonus().FirefliesCountToTrigerBonus;
  // One below the trigger, so a single collection opens the dialog.
  Record().SetCollectedFireflies(trigger - 1);
  CollectOne();
  ASSERT_TRUE(StepUntil([] { return Open() && !Dialog().IsPending(); }, 120));
  const double before = Eco();
  // Beside the panel: the dimmed world around it.
  const auto shade =
      engine::UiDriver::ScreenRect(engine::UiDriver::Find(std::string(kDialog) + "Blocker"));
  ASSERT_TRUE(shade.has_value());
  // The tap goes to a point 20 in from the blocker's x and y, not to the blocker by path, so that
  // it misses the panel.
  driver_.TapAt({shade->x + 20, shade->y + 20});
  ASSERT_TRUE(StepUntil([] { return !Dialog().IsActive(); }, 120));
  EXPECT_DOUBLE_EQ(Eco(), before);
  // Closing keeps the count. With a trigger of 5 it stays at 5 and the next firefly makes it 6, so
  // the dialog has to open at or above the trigger, not only exactly at it.
  EXPECT_EQ(Record().CollectedFireflies(), trigger);

  CollectOne();
  ASSERT_TRUE(StepUntil([] { return Open() && !Dialog().IsPending(); }, 120));
  ASSERT_TRUE(Tap("Panel/CollectButton"));
  app_.Step(30);
  // No video was watched here, so the plain bonus is due, once, although the dialog was opened
  // twice.
  EXPECT_DOUBLE_EQ(Eco(), before + Bonus().GetBonusForTreeLevel(kLevel));
  EXPECT_EQ(Record().CollectedFireflies(), 0);
}

TEST_F(FirefliesRewardDialogueTest, AVideoThatFailsOrCarriesNoDataLeavesTheOffer) {
  // Shown directly with a made-up amount, so the test needs neither fireflies nor the level's
  // bonus.
  Dialog().Show(700, 5);
  ASSERT_TRUE(StepUntil([] { return Open() && !Dialog().IsPending(); }, 120));
  // Both results come with null data; even a success must then multiply nothing. The second pass
  // also needs the first to have left the button and the amount as they were.
  for (auto result : {Backend::WatchAdResult::FAILED, Backend::WatchAdResult::SUCCESS}) {
    Dialog().HandleDoubleRewardButtonClickedEvent(nullptr);
    // No frame is stepped between the click and the answer, so the result given by hand is the one
    // the dialog handles.
    ASSERT_TRUE(Dialog().IsWatchingAd());
    Dialog().OnWatchAdResult(result, nullptr);
    EXPECT_FALSE(Dialog().IsWatchingAd());
    EXPECT_EQ(Dialog().BonusPoints(), 700);
    EXPECT_TRUE(Shown(std::string(kDialog) + "Panel/VideoButton"));
  }
  // A second show while open keeps the offer; the answer of a video cut off by a hide is dropped.
  Dialog().HandleDoubleRewardButtonClickedEvent(nullptr);
  Dialog().Show(10, 5);
  EXPECT_EQ(Dialog().BonusPoints(), 700);
  Dialog().Hide(nullptr);
  auto data = std::make_shared<Backend::AdvertisementVideoData>();
  data->Value = 2;
  // Data with value 2 would make 1400 of the 700 if the dialog still accepted an answer after the
  // hide.
  Dialog().OnWatchAdResult(Backend::WatchAdResult::SUCCESS, data);
  EXPECT_EQ(Dialog().BonusPoints(), 700);
}

// Drawn offscreen: fireflies at the tree and the dialog over the dimmed world. With
// ORLIN_SCREENSHOT_DIR set both are written there.
TEST_F(FirefliesRewardDialogueTest, TheFirefliesAndTheDialogDrawOnScreen) {
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  // A machine without a usable context skips the test instead of failing it.
  if (!renderer) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here: " << error;
  const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR");
  // Drawn from when the fireflies are out: a minute of frames is slow to draw.
  ASSERT_TRUE(StepUntil([] { return Fireflies().ActiveFireflies().size() >= 3; },
                        (Bonus().TimeSpanToSpawnNextFirefly * 3 + 2) * 60));
  renderer->Install();
  // The new player's first tutorial pages read through: they would lie over the world.
  const std::string next = "Canvas/SafeArea/Tutorial/Advisor/Panel/NextButton";
  // Ends at the first tap that finds no button, or after eight pages, so it also works when no
  // tutorial is up.
  for (int page = 0; page < 8 && driver_.Tap(next); ++page) app_.Step(20);
  for (engine::SceneNode* firefly : Fireflies().ActiveFireflies()) {
    const glm::vec3 at =
        engine::Camera::Main()->WorldToScreenPoint(firefly->GetTransform()->Position());
    // A positive z means in front of the camera; without that check a point behind it could still
    // project inside the screen bounds.
    EXPECT_TRUE(at.z > 0 && at.x > 0 && at.x < engine::Screen::Width() && at.y > 0 &&
                at.y < engine::Screen::Height())
        << "a firefly in view";
  }
  Record().SetCollectedFireflies(1);
  ASSERT_TRUE(driver_.TapWorld(Fireflies().ActiveFireflies().front()));
  app_.Step(10);
  if (dir) engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/fireflies_world.png");
  Dialog().Show(Bonus().GetBonusForTreeLevel(kLevel), Bonus().FirefliesCountToTrigerBonus);
  app_.Step(30);
  const auto rect =
      engine::UiDriver::ScreenRect(engine::UiDriver::Find(std::string(kDialog) + "Panel"));
  ASSERT_TRUE(rect.has_value());
  EXPECT_GT(rect->width, 300);
  if (dir) engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/fireflies_reward.png");
}

}  // namespace
}  // namespace Orlin::GameLogic
