// The mole's dialogs on the shipped game: the tap that opens the choice, the offers' texts, the
// videos' outcomes, leaving the choice, and the claim of instant rewards (eco points here, golden
// acorns on the server, each paid once).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/tree_data.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen_capture.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/graphics/image.h"
#include "hud/displays/hud_booster.h"
#include "hud/hud.h"
#include "hud/menus/tests/shipped_game_test.h"
#include "progression/mole/mole_claim_currency_reward_dialogue.h"
#include "progression/mole/mole_reward_dialogue.h"
#include "ui_framework/text/advanced_text.h"
#include "world/mole/mole_controller.h"
#include "world/mole/mole_manager.h"
#include "world/player/player_record.h"

namespace Orlin::UI::Testing {
namespace {

using Backend::WatchAdResult;
using GameData::MoleRewardsType;
using GameLogic::MoleManager;

// Both prefixes end in a slash, so a child path such as "Shown/First/Title" can be appended
// directly.
constexpr const char* kChoice = "Canvas/SafeArea/Menus/MoleRewardDialogue/Panel/";
constexpr const char* kClaim = "Canvas/SafeArea/Menus/MoleClaimCurrencyRewardDialogue/Panel/";

// Runs the dialogs inside the whole game. Tests tap through the driver where the way to a button
// matters, and call the handlers directly where only the outcome matters.
class MoleDialogsTest : public ShippedGameTest {
 protected:
  // A planted tree at level 5 with an item placed once: the mole is out.
  void PlayWithMole() {
    StartNewPlayer();
    Plant();
    GameLogic::LocalPlayer::Instance().Record()->SetWasAnyItemEverPlaced(true);
    Tree().SetTreeLevel(5);
    GameLogic::TreeManager::Instance().HandleTreeLevelUpgradedEvent(5);
    // The old world has to go before the new one is waited for: first the tree's controller
    // disappears, then level 5 counts as built. A failed ASSERT in this helper leaves only the
    // helper; the test body goes on with the failure recorded.
    ASSERT_TRUE(
        StepUntil([] { return !GameLogic::TreeManager::Instance().CurrentTreeController(); }, 5));
    ASSERT_TRUE(StepUntil([] { return WorldBuilt(5); }));
    Seconds(3);
    ASSERT_TRUE(MoleOut());
  }
  static MoleManager& Mole() { return MoleManager::Instance(); }
  static bool MoleOut() {
    return Mole().CurrentMole() && Mole().CurrentMole()->MoleIsActiveInWorld();
  }
  // Dereferenced without a null check, so this and Claim are for use once PlayWithMole has the
  // game running.
  static MoleRewardDialogue& Choice() { return *MoleRewardDialogue::Instance(); }
  static MoleClaimCurrencyRewardDialogue& Claim() {
    return *MoleClaimCurrencyRewardDialogue::Instance();
  }
  void TapMole() {
    engine::PointerEventData click(nullptr);
    // Goes straight to the controller, past the camera and the screen; the last test is the one
    // that taps the mole where it is drawn. The 30 frames give the dialog time to open.
    Mole().Controller()->OnPointerClick(click);
    app_.Step(30);
  }
  static std::string Label(const std::string& path) {
    auto* node = engine::UiDriver::Find(path);
    auto* text = node ? node->GetComponent<Quarn::AdvancedText>() : nullptr;
    // A wrong path reads as "?", so the comparison fails with a readable value instead of a crash
    // on a null node.
    return text ? text->GetText() : "?";
  }
  // The running reward ids of the current mole.
  static std::size_t Running() { return Mole().ActiveMoleBoosters().size(); }
  static std::shared_ptr<GameData::MoleRewardsData> Row(int id) {
    return Mole().GetMoleRewardById(id);
  }
};

TEST_F(MoleDialogsTest, TheTapOffersTwoRewardsAndClosingSendsTheMoleAway) {
  PlayWithMole();
  TapMole();
  ASSERT_TRUE(Choice().IsActive());
  // The one action is the Hide that HandleMoleTapped adds for this opening.
  EXPECT_EQ(HUD::Instance()->CloseButtonActionCount(), 1u);
  ASSERT_NE(Choice().FirstMoleRewardOption(), nullptr);
  ASSERT_NE(Choice().SecondMoleRewardOption(), nullptr);
  // The same reward drawn twice would leave the player no choice.
  EXPECT_NE(Choice().FirstRewardIdName(), Choice().SecondRewardIdName());
  // The offers are drawn at random, so the labels are compared with what the dialog's own methods
  // give for the drawn row, not with fixed texts.
  EXPECT_EQ(Label(std::string(kChoice) + "Shown/First/Title"),
            MoleRewardDialogue::GetBoosterName(Choice().FirstMoleRewardOption()->ID));
  EXPECT_EQ(Label(std::string(kChoice) + "Shown/Second/Bonus/Text"),
            Choice().BonusText(*Choice().SecondMoleRewardOption()));
  EXPECT_TRUE(Shown(std::string(kChoice) + "Shown"));
  EXPECT_FALSE(Shown(std::string(kChoice) + "Hidden"));

  ASSERT_TRUE(driver_.Tap(std::string(kChoice) + "CloseButton"));
  app_.Step(30);
  EXPECT_FALSE(Choice().IsActive());
  EXPECT_FALSE(MoleOut());
  // The full cooldown shows that Hide restarted it.
  EXPECT_EQ(Mole().CurrentMole()->TimeUntilNextMoleSpawn(), Mole().CurrentMole()->Data()->Cooldown);
  EXPECT_EQ(Running(), 0u) << "no video, no reward";
}

TEST_F(MoleDialogsTest, EachOfferReadsAsItsRewardTypeSays) {
  PlayWithMole();
  // The next level's price at 10,000 points.
  for (auto& step : Tree().Settings()->TreeUpdateSteps)
    if (step.Level == 6) step.PointsRequired = 10000;
  const MoleRewardDialogue& dialog = Choice();
  // Rows made by hand let each type be checked without waiting for a draw to offer it. BonusText
  // reads only Type and RewardValue, so the other fields can keep their defaults.
  auto reward = [](MoleRewardsType type, int value) {
    GameData::MoleRewardsData row;
    row.Type = type;
    row.RewardValue = value;
    return row;
  };
  // 200 / 100 gives the factor 2, and 150 / 100 gives 1.5. The second text needs a culture that
  // writes the decimal sign as a point.
  EXPECT_EQ(dialog.BonusText(reward(MoleRewardsType::EcoGen, 200)), "x 2");
  EXPECT_EQ(dialog.BonusText(reward(MoleRewardsType::Capacity, 150)), "x 1.5");
  // Half of the price set above: 50 / 100.0 * 10,000 = 5,000.
  EXPECT_EQ(dialog.BonusText(reward(MoleRewardsType::InstantEco, 50)),
            "+" + CurrencyUtilities::CurrencyToString(5000));
  EXPECT_EQ(dialog.BonusText(reward(MoleRewardsType::InstantGoldenAcorns, 1)), "+5")
      << "reward tier 1 holds 5 golden acorns";
  EXPECT_EQ(dialog.BonusText(reward(MoleRewardsType::AutoCollect, 0)), "Collects full stores");

  auto timeless = std::make_shared<GameData::MoleRewardsData>(reward(MoleRewardsType::EcoGen, 150));
  // Any negative Time takes the localized text instead of a number of seconds.
  timeless->Time = -1;
  auto* duration = engine::UiDriver::Find(std::string(kChoice) + "Shown/First/Duration")
                       ->GetComponent<Quarn::AdvancedText>();
  // Only the duration label is handed in; the null targets are skipped, so the rest of the offer
  // stays as it is.
  Choice().UpdateBoosterEntry(timeless, nullptr, nullptr, duration, nullptr, nullptr, nullptr);
  EXPECT_EQ(duration->GetText(), "Instant");
}

TEST_F(MoleDialogsTest, AWatchedVideoStartsTheChosenRewardAndSkippedOrFailedOnesChangeNothing) {
  PlayWithMole();
  Backend::IAdvertisementModule& ads = hub()->Ads();
  for (WatchAdResult outcome : {WatchAdResult::SKIPPED, WatchAdResult::FAILED}) {
    // The round before sent the mole away, so it is spawned here instead of waiting out its
    // cooldown.
    if (!MoleOut()) Mole().SpawnMole();
    TapMole();
    ASSERT_TRUE(Choice().IsActive());
    // The handler ignores its node, so null will do.
    Choice().HandleWatchBoosterOneButtonClick(nullptr);
    // The test plays the network's part: it takes the registered handler and calls it with the
    // outcome, with no frame stepped in between.
    ASSERT_TRUE(ads.OnWatchAdResult());
    // A result without placement data (an unconfigured placement) reads as well.
    ads.OnWatchAdResult()(outcome, nullptr);
    app_.Step(30);
    EXPECT_FALSE(Choice().IsActive());
    EXPECT_FALSE(MoleOut()) << "the visit ended";
    EXPECT_EQ(Running(), 0u);
    EXPECT_FALSE(ads.OnWatchAdResult()) << "the handler left with the dialog";
  }

  Mole().SpawnMole();
  TapMole();
  // Held as a shared_ptr of its own, so the checks below do not depend on what a later draw puts
  // into the offers.
  const auto chosen = Choice().SecondMoleRewardOption();
  // Counted first because the loop above has already asked for videos.
  const std::size_t requests = services_.EventCount("ad_request");
  Choice().HandleWatchBoosterTwoButtonClick(nullptr);
  // This second click ends at the watchingAd test in WatchVideo.
  Choice().HandleWatchBoosterTwoButtonClick(nullptr);
  EXPECT_EQ(services_.EventCount("ad_request"), requests + 1) << "one video at a time";
  // The local network reports the video rewarded on a later frame.
  ASSERT_TRUE(StepUntil([] { return !Choice().IsActive(); }, 120));
  // The skipped and failed videos above log no completion, so this one is the first.
  EXPECT_EQ(services_.EventCount("ad_complete"), 1u);
  EXPECT_FALSE(MoleOut());
  EXPECT_EQ(Mole().GetRemainingMoleBoosterDurationInSeconds(chosen->ID), chosen->Time);
  EXPECT_TRUE(std::any_of(Mole().ActiveMoleBoosters().begin(), Mole().ActiveMoleBoosters().end(),
                          [&](const auto& row) { return row->ID == chosen->ID; }));
}

TEST_F(MoleDialogsTest, AVideoThatDoesNotAnswerLeavesTheDialogClosableAndALateAnswerGrantsNothing) {
  PlayWithMole();
  TapMole();
  // The network answers only long after the player gave up.
  services_.ads->Script().SetDelay("ShowRewardedVideo", 100000);
  Choice().HandleWatchBoosterOneButtonClick(nullptr);
  EXPECT_TRUE(Choice().IsWatchingAd());
  // A copy taken before closing empties the slot; it can still be called afterwards, like one a
  // slow network kept.
  Backend::WatchAdResultHandler late = hub()->Ads().OnWatchAdResult();
  ASSERT_TRUE(driver_.Tap(std::string(kChoice) + "CloseButton"));
  app_.Step(30);
  EXPECT_FALSE(Choice().IsActive());
  EXPECT_FALSE(Choice().IsWatchingAd());
  // The slot was cleared; an answer that still reaches the old handler changes nothing more.
  late(WatchAdResult::SUCCESS, nullptr);
  app_.Step(5);
  // Closing cleared watchingAd, so even SUCCESS returns at the start of OnWatchAdResult and no
  // reward starts.
  EXPECT_EQ(Running(), 0u);
}

TEST_F(MoleDialogsTest, AnInstantEcoRewardIsClaimedOnceWhateverTheShowingsAndTaps) {
  PlayWithMole();
  const auto reward = Row(2);  // InstantEco, 20 % of the next level's price
  ASSERT_EQ(reward->Type, MoleRewardsType::InstantEco);
  // From zero, the final balance is the sum of all payments; paying twice would read as twice the
  // amount.
  GameLogic::LocalPlayer::Instance().SetEcoPoints(0);
  Mole().ActivateBooster(reward);
  app_.Step(30);
  ASSERT_TRUE(Claim().IsActive());
  // Kept from before the claim, because RewardAmount computes its value anew at each call.
  const double amount = Claim().RewardAmount();
  EXPECT_GT(amount, 0);
  EXPECT_EQ(Label(std::string(kClaim) + "Amount/Text"),
            CurrencyUtilities::CurrencyToString(amount));
  // Shown a second time (hidden in between): its claim is still wired once.
  Claim().Hide(nullptr);
  // Lets the hide run before Show, so the second showing begins from a hidden dialog.
  app_.Step(30);
  Claim().Show(reward);
  app_.Step(30);
  ASSERT_TRUE(driver_.Tap(std::string(kClaim) + "ClaimButton"));
  // The second tap finds claimed already set and pays nothing.
  ASSERT_TRUE(driver_.Tap(std::string(kClaim) + "ClaimButton"));
  app_.Step(2);
  EXPECT_EQ(GameLogic::LocalPlayer::Instance().EcoPoints(), amount);
}

TEST_F(MoleDialogsTest, TheAcornClaimRaisesTheServersBalanceOncePerCooldown) {
  PlayWithMole();
  const auto acorns = Row(4);  // InstantGoldenAcorns, tier 1 (5 golden acorns)
  ASSERT_EQ(acorns->Type, MoleRewardsType::InstantGoldenAcorns);
  // Server and client balances are read apart, so a grant that reached only one of them fails the
  // test.
  const std::int64_t server = ServerAcorns();
  const double client = Acorns();
  Mole().ActivateBooster(acorns);
  app_.Step(30);
  ASSERT_TRUE(Claim().IsActive());
  // The 5 comes from the catalogue bundle of tier 1; the same 5 has to arrive on both balances
  // below.
  EXPECT_EQ(Claim().RewardAmount(), 5);
  ASSERT_TRUE(driver_.Tap(std::string(kClaim) + "ClaimButton"));
  // Stopped on the client by claimed, so it sends no second request. The server's own limit is
  // tried further down.
  ASSERT_TRUE(driver_.Tap(std::string(kClaim) + "ClaimButton"));
  app_.Step(10);
  EXPECT_EQ(ServerAcorns(), server + 5);
  EXPECT_EQ(Acorns(), client + 5);

  // The next claim within the mole's cooldown is refused by the server.
  Claim().Hide(nullptr);
  app_.Step(30);
  // A new activation opens a new showing, which clears claimed. The next tap therefore reaches the
  // server, and only the refusal there keeps both balances at 5 above the start.
  Mole().ActivateBooster(acorns);
  app_.Step(30);
  ASSERT_TRUE(driver_.Tap(std::string(kClaim) + "ClaimButton"));
  app_.Step(10);
  EXPECT_EQ(ServerAcorns(), server + 5);
  EXPECT_EQ(Acorns(), client + 5);
  // The refusal's text reaches the log through the refused lambda, which shows that the claim was
  // turned down and not merely lost.
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "can be claimed again"));
}

TEST_F(MoleDialogsTest, ARunningRewardShowsItsTileInTheHudFillingUntilItEnds) {
  PlayWithMole();
  auto* boosts = engine::UiDriver::Find("Canvas/SafeArea/Menus/HUD/Boosts");
  ASSERT_NE(boosts, nullptr);
  auto* list = boosts->GetComponent<BoosterDisplayContainer>();
  ASSERT_NE(list, nullptr);
  // One tile per running kind of reward in table order: the eco reward (ID 1) first.
  ASSERT_FALSE(list->MoleTiles().empty());
  MoleBoosterDurationDisplay* tile = list->MoleTiles().front();
  // The tile exists from the start and stays hidden while no reward of its kind runs.
  EXPECT_FALSE(tile->Node()->ActiveSelf());
  const auto reward = Row(1);
  ASSERT_EQ(reward->Type, MoleRewardsType::EcoGen);
  Mole().ActivateBooster(reward);
  // The extra half second stays within the tolerance below for a long enough reward: at a Time of
  // 100 s it makes 50.5 s, a fill of at most 0.505.
  Seconds(reward->Time / 2.0 + 0.5);
  EXPECT_TRUE(tile->Node()->ActiveSelf());
  EXPECT_NEAR(tile->currentDurationFillImage->FillAmount(), 0.5, 0.01);
  // With the half second from above this ends 0.5 s after the reward's full time, so the reward
  // has run out.
  Seconds(reward->Time / 2.0);
  EXPECT_FALSE(Mole().IsMoleBoosterOfTypeActive(MoleRewardsType::EcoGen));
  EXPECT_FALSE(tile->Node()->ActiveSelf());
}

// Drawn offscreen: the mole out of its molehill at the tree's foot takes a tap on screen, and
// its choice fills the lower half. With ORLIN_SCREENSHOT_DIR set both screens are written there.
TEST_F(MoleDialogsTest, TheMoleTakesATapOnScreenAndItsChoiceDraws) {
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  // A machine without a graphics context skips the test instead of failing it, and error carries
  // the reason.
  if (!renderer) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here: " << error;
  renderer->Install();
  const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR");
  PlayWithMole();
  Seconds(1);
  if (dir) engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/mole_world.png");
  engine::SceneNode* model = Mole().Controller()->Node()->FindChild("Model");
  ASSERT_NE(model, nullptr);
  // Unlike TapMole, this passes through the screen, so it needs the model in the camera's view.
  ASSERT_TRUE(driver_.TapWorld(model)) << "the mole stands in view";
  // Waits for IsPending to end as well as for the dialog to be active, so the button below is
  // measured after the opening.
  ASSERT_TRUE(StepUntil([] { return Choice().IsActive() && !Choice().IsPending(); }, 120));
  Seconds(1);
  if (dir) engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/mole_dialog.png");
  const auto rect = engine::UiDriver::ScreenRect(
      engine::UiDriver::Find(std::string(kChoice) + "Shown/First/WatchButton"));
  ASSERT_TRUE(rect.has_value());
  // Both edges are checked, so the whole button has to lie between 0 and 960, not just a part of
  // it.
  EXPECT_GT(rect->y, 0);
  EXPECT_LT(rect->y + rect->height, 960);
  ASSERT_TRUE(driver_.Tap(std::string(kChoice) + "Shown/First/WatchButton"));
  EXPECT_EQ(services_.EventCount("ad_request"), 1u) << "the button on screen asks for the video";
}

}  // namespace
}  // namespace Orlin::UI::Testing
