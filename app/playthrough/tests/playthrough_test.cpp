// A new player's way through the game, run by the program's own start-up on the shipped content
// and a fresh data folder: the consent, the loading, the splash and the seed choice, watering
// and production, an item in the first socket with its visitors and its harvest, an instant and
// a timed tree upgrade, the quit, a restart that restores all of it, and the offline score ten
// minutes later. Each step is checked on screen (the texts the UI driver
// reads) and in the records.
#include <gtest/gtest.h>

#include "progression/dialogs/daily_login_reward_entry.h"
#include "progression/dialogs/offline_score_dialogue.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/playthrough/tests/game_run.h"
#include "app/startup/startup_status_view.h"
#include "backend/gamedata/game_data_enums.h"
#include "engine/core/scene_node.h"
#include "engine/ui/graphics/image.h"
#include "hud/menus/tree_upgrade_menu.h"
#include "progression/progression_seams.h"
#include "world/animals/animal_record.h"
#include "world/items/item_manager.h"
#include "world/items/item_record.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/socket_record.h"

namespace orlin::testing {
namespace {

using engine::UiDriver;
using Orlin::GameLogic::LocalPlayer;
using Orlin::GameLogic::TreeManager;

constexpr const char* kUpgradeMenu = "Canvas/SafeArea/Menus/TreeUpgradeMenu";
constexpr const char* kMenus = "Canvas/SafeArea/Menus/";
constexpr const char* kDetailDialog = "Canvas/SafeArea/Menus/ItemDetailDialogue/Panel/";
// The first socket of the tree (open from level 1).
constexpr const char* kFirstSocket = "GroundFront";

float WaterBarFill() {
  return UiDriver::Find(std::string(kHud) + "/TopBar/WaterBar/Fill")
      ->GetComponent<engine::Image>()
      ->FillAmount();
}
std::string EcoCounter() {
  return GameRun::Shown(std::string(kHud) + "/TopBar/Eco/Text");
}
std::string LevelLabel() {
  return GameRun::Shown(std::string(kHud) + "/TopBar/TreeLevel/Text");
}

std::shared_ptr<Orlin::GameLogic::SocketRecord> FirstSocket() {
  for (const auto& socket : TreeManager::Instance().CurrentTree()->Sockets()->ToArray())
    if (socket->Settings() && socket->Settings()->Name == kFirstSocket) return socket;
  return nullptr;
}
std::shared_ptr<Orlin::GameLogic::ItemRecord> PlacedItem() {
  const auto socket = FirstSocket();
  return socket ? socket->CurrentItem() : nullptr;
}
// The record of the item the play-through places (bought or not).
std::shared_ptr<Orlin::GameLogic::ItemRecord> PlacedItemRecord() {
  return Orlin::GameLogic::ItemManager::Instance().GetRecordForItemSort(
      Orlin::GameData::ItemEnum::ItemSort::Dandelion);
}
const Orlin::GameLogic::SpawnedSceneNodes* FirstSocketNodes() {
  const auto socket = FirstSocket();
  return socket ? TreeManager::Instance().SpawnedNodesOf(socket.get()) : nullptr;
}

// Steps until the balance changes (the tree's next production tick); false after two seconds.
bool UntilNextTick(GameRun& run) {
  const double before = Balance();
  for (int i = 0; i < 120; ++i) {
    run.app_.Step();
    if (Balance() != before) return true;
  }
  return false;
}
// Steps until `done` holds; false after `frames`.
template <class Done>
bool StepUntil(GameRun& run, Done done, int frames = 600) {
  for (int i = 0; i < frames && !done(); ++i) run.app_.Step();
  return done();
}
// Plays on in 1/3 s frames (the economy runs on whole game seconds), tapping the tree three times
// a minute, until the balance reaches `points`; false after an hour.
bool EarnUntil(GameRun& run, double points) {
  engine::SceneNode* tree =
      TreeManager::Instance().CurrentTreeController()->LookAtTransform()->Node();
  for (int minute = 0; minute < 60 && Balance() < points; ++minute) {
    for (int tap = 0; tap < 3; ++tap)
      if (!run.driver_.TapWorld(tree)) return false;
    run.app_.AdvanceSeconds(60, 1.0 / 3);
  }
  return Balance() >= points;
}
// Opens the tree-upgrade menu from the bottom bar and taps its upgrade button.
bool UpgradeFromTheMenu(GameRun& run) {
  if (!run.driver_.Tap(std::string(kHud) + "/BottomBar/UpgradeButton")) return false;
  const auto* menu = UiDriver::Find(kUpgradeMenu);
  // The menu blocks input while its list centres on the current level.
  if (!StepUntil(run, [&] {
        return menu->ActiveInHierarchy() && !Orlin::GameLogic::WorldInputGate::IsInputBlocked();
      }))
    return false;
  return run.driver_.Tap(std::string(kUpgradeMenu) + "/UpgradeButton");
}

TEST(PlaythroughTest, ANewPlayerPlantsPlaysUpgradesQuitsAndComesBack) {
  DataFolder folder;
  const fs::path& data = folder.Path();
  std::int64_t quitTicks = 0;
  struct Saved {
    int level = 0;
    double balance = 0, water = 0, store = 0;
    std::string itemGuid;
    int visits = 0;
    engine::DateTime upgradeReady;
  } saved;
  {
    GameRun run(data);
    // The program's own start-up view (shown while nothing else draws) gives way to the scenes.
    const engine::Ref<orlin::StartupStatusView> startupView(
        orlin::StartupStatusView::Create(run.program_.Startup()));
    // The consent: asked before anything reaches the backend.
    ASSERT_TRUE(GameRun::Showing("Please agree to the privacy policy and the terms of use."))
        << UiDriver::ScreenAsText();
    EXPECT_TRUE(run.progress_.empty()) << "nothing loads before the consent";
    ASSERT_TRUE(run.driver_.Tap("Canvas/PrivacyDialogue/AgreeButton"));

    // The loading: nineteen loads, the bar to its end, then the game scene.
    bool sawHalf = false;
    std::string lastShown;
    for (int i = 0; i < 1500 && !GameRun::InGame(); ++i) {
      run.app_.Step();
      if (GameRun::InGame()) break;
      lastShown = GameRun::Shown("Canvas/PercentageText");
      if (lastShown == "50%") sawHalf = true;
    }
    ASSERT_TRUE(GameRun::InGame()) << UiDriver::ScreenAsText() << run.Errors();
    ASSERT_FALSE(run.progress_.empty());
    EXPECT_EQ(run.progress_.front(), std::make_pair(19, 19));
    EXPECT_EQ(run.progress_.back(), std::make_pair(0, 19));
    EXPECT_TRUE(sawHalf) << "the game data fills the first half of the bar";
    EXPECT_EQ(lastShown, "100%") << "the scene load fills the second half";
    EXPECT_EQ(orlin::StartupStatusView::StatusText(run.program_.Startup()),
              "game data ready (14 tables downloaded)");
    EXPECT_TRUE(!startupView || !startupView->Showing()) << "the game scene has the screen";

    // The splash, then the seed choice; its tile plants the tree: level 1 with the starting eco
    // points, shown by the HUD.
    EXPECT_TRUE(GameRun::SplashShowing());
    EXPECT_TRUE(GameRun::Showing("Grow a tree and welcome its visitors."))
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(StepUntil(run, [] { return GameRun::Showing("Choose your seed"); }))
        << UiDriver::ScreenAsText();
    EXPECT_EQ(Level(), 0);
    ASSERT_TRUE(run.driver_.Tap(kSeedTile));
    ASSERT_TRUE(run.RunToPlayable()) << UiDriver::ScreenAsText() << run.Errors();
    EXPECT_FALSE(GameRun::Showing("Choose your seed"));
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Balance(), 50);
    run.app_.Step(60);
    EXPECT_EQ(EcoCounter(), "50") << UiDriver::ScreenAsText();
    EXPECT_EQ(LevelLabel(), "Level 1") << UiDriver::ScreenAsText();
    EXPECT_EQ(Water(), 0);

    // Three taps on the tree water it past its minimum: production starts.
    // (the tree's middle: its look-at anchor)
    engine::SceneNode* tree =
        TreeManager::Instance().CurrentTreeController()->LookAtTransform()->Node();
    for (int tap = 0; tap < 3; ++tap) ASSERT_TRUE(run.driver_.TapWorld(tree));
    EXPECT_EQ(Water(), 15);
    EXPECT_NEAR(WaterBarFill(), 15.0 / 110, 1e-6);
    // Production comes on the game clock's one-second ticks: one point a second at level 1.
    ASSERT_TRUE(UntilNextTick(run));
    const double first = Balance();
    EXPECT_EQ(first, 51);
    for (int second = 1; second <= 5; ++second) {
      run.app_.AdvanceSeconds(1);
      EXPECT_DOUBLE_EQ(Balance(), first + second);
    }
    run.app_.Step(36);  // the counter's half-second count-up ends before the next tick
    EXPECT_EQ(Balance(), 56);
    EXPECT_EQ(EcoCounter(), "56");

    // An item in the first socket through the menus: a tap on the empty socket opens the
    // placement list, the first entry (Dandelion) its detail dialog, where it is bought at its
    // price and placed; the socket's close-up opens and the back button returns to the tree.
    // Then a visitor, its store filling, and a tap on the socket harvesting it.
    ASSERT_TRUE(run.driver_.TapWorld(FirstSocketNodes()->socketSceneNode.Get()));
    run.app_.AdvanceSeconds(0.3);  // the socket tells a tap from a double tap
    ASSERT_TRUE(StepUntil(run, [] { return GameRun::Showing("Front ground"); }))
        << UiDriver::ScreenAsText();
    run.app_.Step(30);
    ASSERT_TRUE(
        run.driver_.Tap(std::string(kMenus) + "ItemPlacementMenu/Panel/List/Content/Entry"));
    ASSERT_TRUE(StepUntil(run, [] { return GameRun::Showing("Buy this habitat to place it."); }))
        << UiDriver::ScreenAsText();
    run.app_.Step(30);
    const double beforeBuying = Balance();
    ASSERT_TRUE(run.driver_.Tap(std::string(kDetailDialog) + "BuyButton"));
    EXPECT_TRUE(PlacedItemRecord()->IsBought());
    // 20 eco points (the tree's production, one a second, may tick meanwhile).
    EXPECT_GE(Balance(), beforeBuying - 20);
    EXPECT_LT(Balance(), beforeBuying - 18);
    ASSERT_TRUE(run.driver_.Tap(std::string(kDetailDialog) + "PlaceButton"));
    ASSERT_NE(PlacedItem(), nullptr);
    ASSERT_TRUE(StepUntil(run, [] { return GameRun::Showing("Harvest"); }))
        << "the close-up " << UiDriver::ScreenAsText();
    run.app_.Step(30);
    ASSERT_TRUE(run.driver_.Tap(std::string(kHud) + "/BackButton"));
    ASSERT_TRUE(StepUntil(run, [] { return GameRun::Playable(); })) << UiDriver::ScreenAsText();
    ASSERT_TRUE(StepUntil(run, [] {
      return FirstSocketNodes() && FirstSocketNodes()->itemSceneNode &&
             FirstSocketNodes()->animalObject;
    })) << "the item's model and its first visitor";
    const auto item = PlacedItem();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->CurrentAnimal(), nullptr);
    EXPECT_GE(item->CurrentAnimal()->Visits(), 1);
    const double storeAtVisit = item->CurrentEcoPoints();
    run.app_.AdvanceSeconds(20);
    EXPECT_GT(item->CurrentEcoPoints(), storeAtVisit) << "the visits fill the store";
    // A tap harvests from half the capacity on (below it opens the close-up).
    ASSERT_TRUE(StepUntil(
        run, [&] { return item->CurrentEcoPoints() >= item->CurrentBoostedCapacity() / 2; }, 3600));
    const double store = item->CurrentEcoPoints();
    const double beforeHarvest = Balance();
    ASSERT_TRUE(run.driver_.TapWorld(FirstSocketNodes()->socketSceneNode.Get()));
    run.app_.AdvanceSeconds(0.3);  // the socket tells a tap from a double tap
    EXPECT_LT(item->CurrentEcoPoints(), store) << "(a visit tick may add to the emptied store)";
    EXPECT_GE(Balance(), beforeHarvest + store) << "the store paid out";

    // An instant upgrade (60 points to level 2) rebuilds the world for the new level.
    ASSERT_TRUE(EarnUntil(run, 60));
    const std::int64_t before = TreeControllerId();
    ASSERT_TRUE(UpgradeFromTheMenu(run)) << UiDriver::ScreenAsText();
    EXPECT_EQ(Level(), 2);
    ASSERT_TRUE(StepUntil(run, [&] {
      return TreeControllerId() != 0 && TreeControllerId() != before && GameRun::Playable();
    })) << UiDriver::ScreenAsText();
    run.app_.Step(60);
    EXPECT_EQ(LevelLabel(), "Level 2");
    EXPECT_EQ(PlacedItem(), item) << "the item stays in its socket through the rebuild";

    // Level 3 (instant), then a timed upgrade to level 4: the countdown runs on the game clock.
    ASSERT_TRUE(EarnUntil(run, 180));
    ASSERT_TRUE(UpgradeFromTheMenu(run));
    ASSERT_TRUE(StepUntil(run, [] { return Level() == 3 && GameRun::Playable(); }));
    ASSERT_TRUE(EarnUntil(run, 500));
    ASSERT_TRUE(UpgradeFromTheMenu(run));
    const auto& current = TreeManager::Instance().CurrentTree();
    EXPECT_TRUE(current->UpgradeInProgress()) << "the countdown is stored with the payment";
    // The row fills to its lock, then the countdown shows (half a second of it has run).
    ASSERT_TRUE(StepUntil(
        run, [&] { return !Orlin::GameLogic::WorldInputGate::IsInputBlocked(); }, 120));
    EXPECT_EQ(Level(), 3) << "a timed upgrade raises the level when it is finished";
    EXPECT_EQ(GameRun::Shown(std::string(kUpgradeMenu) + "/UpgradeButton/Timer/Text"), "59s")
        << UiDriver::ScreenAsText();
    EXPECT_EQ(run.Errors(), "");

    saved = {Level(),
             Balance(),
             Water(),
             item->CurrentEcoPoints(),
             item->Guid(),
             item->CurrentAnimal() ? item->CurrentAnimal()->TotalVisits() : 0,
             current->UpgradeReadyTime()};
    quitTicks = engine::Clocks::Wall().UtcNowTicks();
    run.program_.Quit();
    EXPECT_EQ(run.program_.SceneAtQuit(), "Game");
  }

  // A restart at once: the same tree, balance, water, item, store, visits and running upgrade,
  // and no offline score (no time away).
  {
    GameRun run(data, quitTicks);
    ASSERT_TRUE(run.RunToGame()) << UiDriver::ScreenAsText() << run.Errors();
    EXPECT_EQ(run.program_.Startup().ContentDownloads(), 0u) << "the tables come from the cache";
    // As the player loads: the saved records, before the tree produces again.
    EXPECT_EQ(Level(), saved.level);
    EXPECT_DOUBLE_EQ(Balance(), saved.balance);
    EXPECT_DOUBLE_EQ(Water(), saved.water);
    const auto item = PlacedItem();
    ASSERT_NE(item, nullptr) << "the placement is restored";
    EXPECT_EQ(item->Guid(), saved.itemGuid);
    EXPECT_GE(item->CurrentEcoPoints(), saved.store);
    const auto& tree = TreeManager::Instance().CurrentTree();
    EXPECT_TRUE(tree->UpgradeInProgress());
    EXPECT_EQ(tree->UpgradeReadyTime(), saved.upgradeReady);
    EXPECT_EQ(Orlin::GameLogic::OfflineScoreDialogue::Instance()->ShownCount(), 0);
    ASSERT_TRUE(run.RunToPlayable());
    ASSERT_TRUE(
        StepUntil(run, [] { return FirstSocketNodes() && FirstSocketNodes()->animalObject; }));
    EXPECT_GE(item->CurrentAnimal()->TotalVisits(), saved.visits) << "the visits are kept";
    run.app_.Step(36);
    EXPECT_EQ(LevelLabel(), "Level 3");
    // The first start after the first placement offers the daily login's day 1; the player
    // leaves it open.
    const auto* daily = Orlin::GameLogic::DailyLoginMenu::Instance();
    ASSERT_NE(daily, nullptr);
    EXPECT_TRUE(daily->IsActive());
    ASSERT_NE(daily->CurrentlyActiveRewardEntry(), nullptr);
    EXPECT_TRUE(daily->CurrentlyActiveRewardEntry()->IsClaimable());
    EXPECT_EQ(run.Errors(), "");
    saved.balance = Balance();
    quitTicks = engine::Clocks::Wall().UtcNowTicks();
  }

  // Ten minutes later: the timed upgrade has finished while away and the offline score is
  // offered (a sixtieth of what the tree made meanwhile); the water has run out.
  {
    GameRun run(data, quitTicks + 600 * engine::kTicksPerSecond);
    ASSERT_TRUE(run.RunToGame()) << UiDriver::ScreenAsText() << run.Errors();
    run.app_.Step(2);
    const double away = (Orlin::GameLogic::OrlinTimeManager::Instance().CurrentTime() -
                         LocalPlayer::Instance().Record()->OfflineBonusStartTime())
                            .TotalSeconds();
    ASSERT_GT(away, 600);
    ASSERT_LT(away, 660);
    auto& offline = *Orlin::GameLogic::OfflineScoreDialogue::Instance();
    EXPECT_EQ(offline.ShownCount(), 1);
    EXPECT_TRUE(offline.IsActive()) << "the dialog is on screen";
    // Four points a second at level 3.
    EXPECT_NEAR(offline.OfflineGeneratedPoints(), std::ceil(static_cast<float>(away * 4 / 60)), 1);
    EXPECT_EQ(Water(), 0);
    EXPECT_NEAR(Balance(), saved.balance, 1e-9) << "the offer is not collected by itself";
    const double offered = offline.OfflineGeneratedPoints();
    run.app_.Step(30);
    ASSERT_TRUE(run.driver_.Tap("Canvas/SafeArea/Menus/OfflineScoreDialogue/Panel/CollectButton"));
    run.app_.Step(30);
    EXPECT_FALSE(offline.IsActive());
    EXPECT_GE(Balance(), saved.balance + offered) << "collected";
    // Then the daily login, still at day 1; its claim leaves day 2 counting down to midnight.
    auto& daily = *Orlin::GameLogic::DailyLoginMenu::Instance();
    ASSERT_TRUE(StepUntil(run, [&] { return daily.IsActive(); }));
    run.app_.Step(30);
    EXPECT_EQ(GameRun::Shown(std::string(kMenus) + "DailyLoginMenu/Panel/CollectButton/Label"),
              "Collect");
    ASSERT_TRUE(run.driver_.Tap(std::string(kMenus) + "DailyLoginMenu/Panel/CollectButton"));
    ASSERT_TRUE(StepUntil(
        run, [] { return LocalPlayer::Instance().Record()->ActiveDailyLoginRewardIdx() == 2; }));
    EXPECT_TRUE(daily.Entries().at(0)->IsClaimed());
    EXPECT_TRUE(daily.CurrentlyActiveRewardEntry()->HasActiveCooldownTimer());
    // The countdown ran out while away: the upgrade button says so, and a tap in the menu
    // completes the upgrade.
    ASSERT_TRUE(run.RunToPlayable());
    EXPECT_EQ(GameRun::Shown(std::string(kHud) + "/BottomBar/UpgradeButton/Ready/Text"), "Ready!")
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(UpgradeFromTheMenu(run));
    EXPECT_EQ(Level(), 4);
    EXPECT_EQ(run.Errors(), "");
  }
}

// The countdown of a timed upgrade runs on the game clock, which counts from the server's
// answer: a minute spent on the consent screen before it does not shorten the countdown, the
// device clock set an hour ahead does not finish it, and after a quit and a restart it goes on
// from where it was, to the second.
TEST(PlaythroughTest, ATimedUpgradeCountsOnThroughTheConsentTheDeviceClockAndARestart) {
  DataFolder folder;
  const std::string menuTimer = std::string(kUpgradeMenu) + "/UpgradeButton/Timer/Text";
  using Orlin::GameLogic::OrlinTimeManager;
  const auto leftOf = [](const engine::DateTime& ready) {
    return (ready - OrlinTimeManager::Instance().CurrentTime()).TotalSeconds();
  };
  engine::DateTime ready;
  double leftAtQuit = 0;
  std::int64_t quitTicks = 0;
  {
    GameRun run(folder.Path());
    ASSERT_TRUE(GameRun::Showing("Please agree to the privacy policy and the terms of use."));
    run.app_.AdvanceSeconds(60);
    ASSERT_TRUE(run.driver_.Tap("Canvas/PrivacyDialogue/AgreeButton"));
    ASSERT_TRUE(run.RunToGame()) << run.Errors();
    ASSERT_TRUE(run.RunToPlayable()) << UiDriver::ScreenAsText() << run.Errors();
    // The tree at level 3 with the price of level 4, whose upgrade takes a minute.
    const std::int64_t planted = TreeControllerId();
    TreeManager::Instance().CurrentTree()->SetTreeLevel(3);
    TreeManager::Instance().HandleTreeLevelUpgradedEvent(3);
    ASSERT_TRUE(StepUntil(run, [&] {
      return TreeControllerId() != 0 && TreeControllerId() != planted && GameRun::Playable();
    }));
    LocalPlayer::Instance().SetEcoPoints(500);
    ASSERT_TRUE(UpgradeFromTheMenu(run)) << UiDriver::ScreenAsText();
    const auto& tree = TreeManager::Instance().CurrentTree();
    // The countdown is stored with the payment at the tap; the menu shows it once the row has
    // filled, under a second later.
    ASSERT_TRUE(tree->UpgradeInProgress());
    ready = tree->UpgradeReadyTime();
    EXPECT_NEAR(leftOf(ready), 60, 0.1);
    ASSERT_TRUE(StepUntil(
        run, [&] { return !GameRun::Shown(menuTimer).empty(); }, 120));
    EXPECT_GT(leftOf(ready), 59);
    EXPECT_EQ(GameRun::Shown(menuTimer), "59s");
    run.app_.AdvanceSeconds(14);
    EXPECT_EQ(GameRun::Shown(menuTimer), "45s");
    // The player sets the phone's clock an hour ahead: the countdown runs on as before.
    run.app_.WallClock().AdvanceSeconds(3600);
    run.app_.AdvanceSeconds(1);
    EXPECT_EQ(GameRun::Shown(menuTimer), "44s") << UiDriver::ScreenAsText();
    EXPECT_TRUE(tree->UpgradeInProgress());
    EXPECT_EQ(Level(), 3);
    // ... and back before quitting: the local server answers the restart with the device's time.
    run.app_.WallClock().AdvanceSeconds(-3600);
    leftAtQuit = leftOf(ready);
    quitTicks = engine::Clocks::Wall().UtcNowTicks();
    run.program_.Quit();
    EXPECT_EQ(run.Errors(), "");
  }
  GameRun run(folder.Path(), quitTicks);
  ASSERT_TRUE(run.RunToGame()) << run.Errors();
  const auto& tree = TreeManager::Instance().CurrentTree();
  ASSERT_TRUE(tree->UpgradeInProgress());
  EXPECT_EQ(tree->UpgradeReadyTime(), ready);
  const double sinceQuit = static_cast<double>(engine::Clocks::Wall().UtcNowTicks() - quitTicks) /
                           engine::kTicksPerSecond;
  EXPECT_NEAR(leftOf(ready), leftAtQuit - sinceQuit, 0.05)
      << "the restart's loading time only, not the first run's minute of consent";
  ASSERT_TRUE(run.RunToPlayable());
  run.app_.Step(36);
  const double left = leftOf(ready);
  const auto whole = static_cast<long long>(left);
  const std::string shown =
      GameRun::Shown(std::string(kHud) + "/BottomBar/UpgradeButton/Timer/Text");
  EXPECT_TRUE(shown == Orlin::UI::TreeUpgradeMenu::FormatTime(whole) ||
              shown == Orlin::UI::TreeUpgradeMenu::FormatTime(whole + 1))
      << shown << " for " << left << " s left";
  EXPECT_EQ(run.Errors(), "");
}

}  // namespace
}  // namespace orlin::testing
