// The offline-score dialog on the shipped game: ten minutes away at level 1 offer the formula's
// amount, collected once however often the button is tapped; a video doubles it and takes both
// bonus buttons away; too few acorns buy nothing; a video the ad module cannot play and a video
// without placement data leave the dialog usable; a new offer while the dialog is open adds up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "backend/hub/backend_manager.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen_capture.h"
#include "hud/menus/tests/shipped_game_test.h"
#include "platform/lifecycle/detect_application_quit.h"
#include "progression/dialogs/offline_score_dialogue.h"
#include "ui_framework/text/advanced_text.h"
#include "world/player/local_player.h"

namespace Orlin::GameLogic {
namespace {

constexpr const char* kDialog = "Canvas/SafeArea/Menus/OfflineScoreDialogue/";

class OfflineScoreDialogueTest : public UI::Testing::ShippedGameTest {
 protected:
  void SetUp() override {
    StartNewPlayer();
    Plant();
  }
  // The player leaves for `seconds` (no frame runs) and comes back.
  void AwayFor(double seconds) {
    Quarn::DetectApplicationQuit::RaiseApplicationFocusEvent(false);
    app_.RealClock().Advance(seconds);
    app_.WallClock().AdvanceSeconds(seconds);
    Quarn::DetectApplicationQuit::RaiseApplicationFocusEvent(true);
    app_.Step(3);
  }
  static OfflineScoreDialogue& Dialog() { return *OfflineScoreDialogue::Instance(); }
  static std::string Amount() {
    return engine::UiDriver::Find(std::string(kDialog) + "Panel/Amount/Text")
        ->GetComponent<Quarn::AdvancedText>()
        ->GetText();
  }
  bool Tap(const std::string& child) { return driver_.Tap(std::string(kDialog) + child); }
  static double Eco() { return LocalPlayer::Instance().EcoPoints(); }
};

TEST_F(OfflineScoreDialogueTest, TenMinutesAwayOfferTheFormulasAmountCollectedOnce) {
  ASSERT_NE(OfflineScoreDialogue::Instance(), nullptr);
  const int shown = Dialog().ShownCount();
  AwayFor(300);
  EXPECT_EQ(Dialog().ShownCount(), shown) << "away exactly the trigger time: no dialog";
  EXPECT_FALSE(Dialog().IsActive());

  AwayFor(600);
  ASSERT_TRUE(Dialog().IsActive());
  app_.Step(30);
  // 600 s at one point a second, a sixtieth of it.
  EXPECT_EQ(Dialog().OfflineGeneratedPoints(), 10);
  EXPECT_EQ(Amount(), "10");
  EXPECT_TRUE(Shown(std::string(kDialog) + "Panel/Bonus/VideoButton"));
  EXPECT_TRUE(Shown(std::string(kDialog) + "Panel/Bonus/TripleButton"));

  const double before = Eco();
  ASSERT_TRUE(Tap("Panel/CollectButton"));
  Tap("Panel/CollectButton");
  app_.Step(30);
  EXPECT_DOUBLE_EQ(Eco(), before + 10) << "collected once";
  EXPECT_FALSE(Dialog().IsActive());
  EXPECT_EQ(Dialog().OfflineGeneratedPoints(), 0);
}

TEST_F(OfflineScoreDialogueTest, AVideoDoublesTheAmountAndTakesBothBonusesAway) {
  AwayFor(600);
  ASSERT_TRUE(Dialog().IsActive());
  app_.Step(30);
  ASSERT_TRUE(Tap("Panel/Bonus/VideoButton"));
  ASSERT_TRUE(StepUntil([] { return !Dialog().IsWatchingAd(); }, 300));
  EXPECT_EQ(Dialog().OfflineGeneratedPoints(), 20) << "the placement's value 2";
  EXPECT_EQ(Amount(), "20");
  EXPECT_FALSE(Shown(std::string(kDialog) + "Panel/Bonus/VideoButton"));
  EXPECT_FALSE(Shown(std::string(kDialog) + "Panel/Bonus/TripleButton"));
  const double before = Eco();
  ASSERT_TRUE(Tap("Panel/CollectButton"));
  app_.Step(30);
  EXPECT_DOUBLE_EQ(Eco(), before + 20) << "what is shown is what is collected";
}

TEST_F(OfflineScoreDialogueTest, AVideoThatCannotPlayOrCarriesNoDataLeavesTheDialogUsable) {
  AwayFor(600);
  app_.Step(30);
  // A success without placement data: nothing to multiply, nothing stuck.
  Dialog().OnWatchAdResult(Backend::WatchAdResult::SUCCESS, nullptr);
  EXPECT_FALSE(Dialog().IsWatchingAd());
  EXPECT_EQ(Dialog().OfflineGeneratedPoints(), 10);
  EXPECT_TRUE(Shown(std::string(kDialog) + "Panel/Bonus/VideoButton"));

  // The dialog hidden while a video runs: its answer cannot come, the next offer still shows.
  Dialog().HandleDoubleRewardButtonClickEvent(nullptr);
  ASSERT_TRUE(Dialog().IsWatchingAd());
  EXPECT_FALSE(Dialog().CanBeShown()) << "not offered while its video runs";
  Dialog().Hide(nullptr);
  EXPECT_FALSE(Dialog().IsWatchingAd());
  app_.Step(30);
  AwayFor(600);
  EXPECT_TRUE(Dialog().IsActive()) << "a later return is offered again";
}

TEST_F(OfflineScoreDialogueTest, TooFewAcornsBuyNothingAndANewOfferAddsToAnOpenDialog) {
  AwayFor(600);
  app_.Step(30);
  hub()->Player().HardCurrency().SetCurrent(0);
  ASSERT_TRUE(Tap("Panel/Bonus/TripleButton"));
  app_.Step(5);
  EXPECT_EQ(services_.backend->Count("PurchaseItem"), 0u);
  EXPECT_EQ(Dialog().OfflineGeneratedPoints(), 10);

  // The player leaves again before collecting: both stretches are offered, and collected.
  AwayFor(1200);
  EXPECT_EQ(Dialog().OfflineGeneratedPoints(), 30);
  EXPECT_EQ(Amount(), "30");
  const double before = Eco();
  ASSERT_TRUE(Tap("Panel/CollectButton"));
  app_.Step(30);
  EXPECT_DOUBLE_EQ(Eco(), before + 30);
}

// Drawn offscreen: the amount's counter is drawn over the dimmed world. With
// ORLIN_SCREENSHOT_DIR set the dialog is written there.
TEST_F(OfflineScoreDialogueTest, TheDialogDrawsOnScreen) {
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  if (!renderer) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here: " << error;
  renderer->Install();
  AwayFor(600);
  app_.Step(30);
  const auto rect =
      engine::UiDriver::ScreenRect(engine::UiDriver::Find(std::string(kDialog) + "Panel"));
  ASSERT_TRUE(rect.has_value());
  EXPECT_GT(rect->width, 300);
  if (const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR"))
    engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/offline_score.png");
}

}  // namespace
}  // namespace Orlin::GameLogic
