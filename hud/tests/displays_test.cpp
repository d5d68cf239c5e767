// The water bar against the tree's water and marks, and the bottom bar's upgrade button: the
// next level's price lit when affordable, the countdown of a timed upgrade, the ready mark, the
// maxed look, and its tap opening the tree-upgrade menu only while the HUD lets taps through;
// the side buttons' lock and badge dots.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/gamedata/tree_data.h"
#include "engine/core/rect_transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "hud/displays/bottom_bar.h"
#include "hud/displays/water_display.h"
#include "hud/hud.h"
#include "hud/widgets/upgrade_button.h"
#include "progression/progression_seams.h"
#include "ui_framework/tests/menu_scene.h"
#include "ui_framework/text/advanced_text.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"
#include "world/player/player_record.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_record.h"

namespace Orlin::UI {
namespace {

using GameLogic::TreeRecord;

// Steps at levels 0, 1 and 5: capacity 0 (read as 1), then 100 with marks at 20 and 60, then the
// top. Level 1 costs 50 points and takes 100 s; level 5 costs 400 and takes 3600 s.
std::shared_ptr<TreeRecord> MakeTree(int level, double water) {
  // The row is created anew on every call, so a test can change one tree's steps or ID without
  // touching another's.
  auto row = std::make_shared<GameData::TreeData>();
  row->ID = 1;
  auto step = [](int lvl, double points, double capacity, double min, double perfect, double time) {
    GameData::UpdateSteps s;
    s.Level = lvl;
    s.PointsRequired = points;
    s.WaterCapacity = capacity;
    s.MinWaterLevel = min;
    s.PerfectWaterLevel = perfect;
    s.UpgradeTimeCost = time;
    return s;
  };
  // A step holds the price and time of reaching its own level, so a tree at level 0 is asked for
  // the 50 points of level 1, and one at level 1 for the 400 of level 5. Its capacity and marks
  // apply once the tree is at that level.
  row->TreeUpdateSteps = {step(0, 0, 0, 0.25, 0.5, 0), step(1, 50, 100, 20, 60, 100),
                          step(5, 400, 100, 30, 80, 3600)};
  auto tree = std::make_shared<TreeRecord>();
  tree->SetSettings(row);
  tree->SetTreeLevel(level);
  tree->SetWaterLevel(water);
  return tree;
}

// A HUD with a water bar and a bottom bar, wired by hand around one tree. The parts are kept as
// fields so that the tests can read what each one shows.
struct DisplayScene : Quarn::testing_menus::MenuScene {
  HUD* hud = nullptr;
  Quarn::Menu *upgradeMenu = nullptr, *questMenu = nullptr, *shopMenu = nullptr;
  engine::Button *quests = nullptr, *dailyLogin = nullptr, *gallery = nullptr, *shop = nullptr;
  engine::SceneNode* shopEffect = nullptr;
  engine::SceneNode *questsDot = nullptr, *galleryDot = nullptr, *shopDot = nullptr;
  std::shared_ptr<TreeRecord> tree;
  std::shared_ptr<engine::Sprite> lit = std::make_shared<engine::Sprite>();
  std::shared_ptr<engine::Sprite> unlit = std::make_shared<engine::Sprite>();
  engine::Image *fill = nullptr, *background = nullptr, *timerFill = nullptr;
  engine::RectTransform *firstMark = nullptr, *secondMark = nullptr;
  engine::SceneNode *effect = nullptr, *cost = nullptr, *ready = nullptr, *timer = nullptr;
  Quarn::AdvancedText *timeText = nullptr, *costText = nullptr;
  UpgradeButton* upgrade = nullptr;
  BottomBar* bar = nullptr;
  GameLogic::DailyLoginMenu* dailyLoginMenu = nullptr;

  DisplayScene(int level, double water, double ecoPoints) : tree(MakeTree(level, water)) {
    // The tree and the balance are in place before any widget wakes, so the first state on show
    // already belongs to them.
    GameLogic::TreeManager::Instance().SetCurrentTree(tree);
    GameLogic::LocalPlayer::Instance().SetEcoPoints(ecoPoints);
    hud = AddMenu<HUD>("HUD", 0.0f);
    engine::SceneNode* n = hud->Node();
    // Kept inactive until every reference is set; the activation further down wakes the widgets
    // all together.
    n->SetActive(false);
    auto part = [&](const char* name, engine::SceneNode* parent, float width = 50) {
      return ui.Element(name, engine::Rect(0, 0, width, 50), parent);
    };

    // The 200 px width matters: the marks are placed as shares of it.
    engine::SceneNode* waterBar = part("WaterBar", n, 200);
    fill = part("Fill", waterBar, 200)->AddComponent<engine::Image>();
    firstMark = part("First", waterBar, 4)->GetRectTransform();
    secondMark = part("Second", waterBar, 4)->GetRectTransform();
    // A height other than 0, so a test can see that moving the mark sideways leaves it alone.
    firstMark->SetAnchoredPosition({0, 7});
    auto* display = waterBar->AddComponent<WaterDisplay>();
    display->fillImage = fill;
    display->firstMark = firstMark;
    display->secondMark = secondMark;

    engine::SceneNode* barNode = part("BottomBar", n, 540);
    engine::SceneNode* button = ui.BoxAt("Upgrade", engine::Rect(200, 880, 140, 80), barNode);
    background = button->AddComponent<engine::Image>();
    upgrade = button->AddComponent<UpgradeButton>();
    upgrade->button = button->AddComponent<engine::Button>();
    // Links the click to the upgrade button's handler, the path that the tap tests go through.
    upgrade->button->onClick.Add([this] { upgrade->OnUpgradeClicked(); });
    cost = part("Cost", button);
    costText = part("Text", cost)->AddComponent<Quarn::AdvancedText>();
    upgrade->costsText = costText;
    ready = part("Ready", button);
    timer = part("Timer", button);
    timerFill = part("Fill", timer)->AddComponent<engine::Image>();
    timeText = part("Text", timer)->AddComponent<Quarn::AdvancedText>();
    effect = part("Effect", button);
    // The side buttons are 60 wide and start at 20, 90, 360 and 440, clear of each other and of
    // the upgrade button from 200 to 340, so a tap cannot land on the wrong one.
    auto side = [&](const char* name, float x) {
      return ui.BoxAt(name, engine::Rect(x, 880, 60, 80), barNode)
          ->AddComponent<engine::Image>()
          ->Node()
          ->AddComponent<engine::Button>();
    };
    quests = side("Quests", 20);
    gallery = side("Gallery", 90);
    shop = side("Shop", 360);
    dailyLogin = side("DailyLogin", 440);
    shopEffect = part("ShopEffect", barNode);
    questsDot = part("QuestsDot", barNode);
    galleryDot = part("GalleryDot", barNode);
    shopDot = part("ShopDot", barNode);
    // Dots start hidden, so one that shows was turned on by the bar.
    for (engine::SceneNode* dot : {questsDot, galleryDot, shopDot}) dot->SetActive(false);
    bar = barNode->AddComponent<BottomBar>();
    bar->questsButton = quests;
    bar->galleryButton = gallery;
    bar->shopButton = shop;
    bar->dailyLoginBonusButton = dailyLogin;
    bar->shopButtonEffect = shopEffect;
    bar->questsButtonNotifier = questsDot;
    bar->galleryButtonNotifier = galleryDot;
    bar->shopButtonNotifier = shopDot;
    bar->upgradeButton = upgrade;
    bar->upgradeButtonEffect = effect;
    bar->upgradeButtonBackground = background;
    // Two separate sprites, because Button() tells lit from unlit by comparing the pointer.
    bar->upgradeButtonActiveBackground = engine::AssetRef<engine::Sprite>(lit);
    bar->upgradeButtonInActiveBackground = engine::AssetRef<engine::Sprite>(unlit);
    bar->costContainer = cost;
    bar->readyGo = ready;
    bar->timerContainer = timer;
    bar->timerFill = timerFill;
    bar->upgradeTimeText = timeText;
    n->SetActive(true);
    upgradeMenu = AddMenu(BottomBar::kTreeUpgradeMenu, 0.0f);
    questMenu = AddMenu("QuestMenu", 0.0f);
    shopMenu = AddMenu("ShopMenu", 0.0f);
    // Woken at once: a dialog hides itself when it wakes.
    engine::SceneNode* daily =
        ui.Element("DailyLoginMenu", engine::Rect(0, 0, 540, 960), managerNode);
    dailyLoginMenu = daily->AddComponent<GameLogic::DailyLoginMenu>();
    // Comes last, when all the menus that taps can open exist.
    Start("HUD");
  }
  ~DisplayScene() {
    // The HUD goes while the tree is still current, so none of its widgets is left to react when
    // the tree is taken away.
    engine::Object::DestroyImmediate(hud->Node());
    GameLogic::TreeManager::Instance().SetCurrentTree(nullptr);
  }

  // Which of cost, ready, timer and effect show, and whether the background is lit.
  std::string Button() const {
    auto on = [](bool v) { return v ? '1' : '0'; };
    // For example, 10011 is a price with the effect on a lit background, and 00100 is the timer
    // alone on an unlit one.
    return std::string{on(cost->ActiveSelf()), on(ready->ActiveSelf()), on(timer->ActiveSelf()),
                       on(effect->ActiveSelf()), on(background->GetSprite() == lit)};
  }
};

TEST(WaterDisplayTest, FillAndMarksFollowTheTreesWaterAgainstItsLevel) {
  DisplayScene s(1, 30, 0);
  // 30 of the capacity of 100 at level 1.
  EXPECT_FLOAT_EQ(s.fill->FillAmount(), 0.3f);
  EXPECT_FLOAT_EQ(s.firstMark->AnchoredPosition().x, 40);  // 20 / 100 of 200 px
  EXPECT_FLOAT_EQ(s.firstMark->AnchoredPosition().y, 7);   // keeps its own height
  // 60 / 100 of 200 px.
  EXPECT_FLOAT_EQ(s.secondMark->AnchoredPosition().x, 120);

  s.tree->AddWater(45);
  // 30 + 45 = 75 of 100.
  EXPECT_FLOAT_EQ(s.fill->FillAmount(), 0.75f);
  // Far more than the 75 there are: the water stops at 0 and the fill does not go negative.
  s.tree->DrainWater(500);
  EXPECT_FLOAT_EQ(s.fill->FillAmount(), 0.0f);

  // A level-up moves the marks to the new step.
  s.tree->SetWaterLevel(50);
  s.tree->LevelUp();
  // A level-up goes to the next step in the list, not to the next number, so 1 is followed by 5.
  EXPECT_EQ(s.tree->TreeLevel(), 5);
  // The water is kept through the level-up, and the new step's capacity is 100 as well, so 50
  // still fills half.
  EXPECT_FLOAT_EQ(s.fill->FillAmount(), 0.5f);
  // The new step's marks: 30 / 100 and 80 / 100 of 200 px give 60 and 160.
  EXPECT_FLOAT_EQ(s.firstMark->AnchoredPosition().x, 60);
  EXPECT_FLOAT_EQ(s.secondMark->AnchoredPosition().x, 160);
}

// A world rebuild replaces the tree's records (read back from the store) after the level-up: the
// bar goes on with the new record's step, never the freed one.
TEST(WaterDisplayTest, ARebuiltTreeRecordIsReadAfresh) {
  DisplayScene s(1, 30, 0);
  s.tree->LevelUp();
  auto rebuilt = MakeTree(5, 40);
  // Doubled so that the two records give different results: with the old capacity of 100 the last
  // check would read 0.5.
  rebuilt->Settings()->TreeUpdateSteps.back().WaterCapacity = 200;
  GameLogic::TreeManager::Instance().SetCurrentTree(rebuilt);
  // The test's own hold on the old record. Dropping it after the switch means that a bar still
  // using the old step would read freed memory.
  s.tree.reset();  // the old record and its rows are gone
  rebuilt->AddWater(10);
  EXPECT_FLOAT_EQ(s.fill->FillAmount(), 0.25f);  // 50 of the rebuilt record's 200
}

TEST(WaterDisplayTest, AZeroCapacityReadsAsOne) {
  DisplayScene s(0, 0.5, 0);
  // With the capacity read as 1, the water of 0.5 is the fill itself, and the marks at 0.25 and
  // 0.5 stand at 50 and 100 of 200 px.
  EXPECT_FLOAT_EQ(s.fill->FillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(s.firstMark->AnchoredPosition().x, 50);
  EXPECT_FLOAT_EQ(s.secondMark->AnchoredPosition().x, 100);
  // FillOf does not clamp its result: 3 / 1 stays 3.
  EXPECT_FLOAT_EQ(WaterDisplay::FillOf(3, 0), 3.0f);
}

TEST(BottomBarTest, CountdownTextFormats) {
  struct Case {
    long long seconds;
    const char* text;
  } cases[] = {{0, "00s"},         {9, "09s"},        {59, "59s"},        {61, "01m 01s"},
               {429, "07m 09s"},   {3725, "01h 02m"}, {18420, "05h 07m"}, {90000, "1d 01h"},
               {104400, "1d 05h"}, {-61, "01m 01s"},  {864000, "10d 00h"}};
  // The two largest units are shown and the rest is cut off, not rounded: 3725 s is 1 h 2 min 5 s
  // and loses its 5 seconds. 104400 s is 29 hours, so 1d 05h. Every unit but days has two digits,
  // under a minute the seconds stand alone, and a negative time reads like its positive twin.
  for (const Case& c : cases) EXPECT_EQ(BottomBar::FormatUpgradeTime(c.seconds), c.text);
}

TEST(BottomBarTest, PriceLightsWhenAffordableWithTheEffectOnlyBelowLevelFive) {
  DisplayScene s(0, 0, 10);
  EXPECT_EQ(s.upgrade->Costs(), 50);
  EXPECT_EQ(s.Button(), "10000");  // cost shown, unlit
  // 10 + 40 is exactly the price of 50, so an equal balance is enough; the one point taken away
  // below puts the light out again.
  GameLogic::LocalPlayer::Instance().AddEcoPoints(40);
  EXPECT_EQ(s.Button(), "10011");  // affordable: lit with the effect
  GameLogic::LocalPlayer::Instance().ReduceEcoPoints(1);
  EXPECT_EQ(s.Button(), "10000");

  // At level 1 the next step is level 5's; affordable there too but the effect stays off at 5.
  GameLogic::LocalPlayer::Instance().SetEcoPoints(1000);
  // The price rises to 400, which the 1000 points still cover, so the button stays lit.
  s.tree->LevelUp();
  EXPECT_EQ(s.upgrade->Costs(), 400);
  EXPECT_EQ(s.Button(), "10011");
}

TEST(BottomBarTest, TheTopLevelStaysMaxedThroughEcoChanges) {
  // Level 5 is the last step, so there is no next price to show.
  DisplayScene s(5, 0, 10);
  EXPECT_TRUE(s.upgrade->IsMaxed());
  EXPECT_EQ(s.costText->GetText(), "");
  // A change of balance makes the bar judge the price again; with nothing left to buy, the button
  // must not fall back to its price look.
  GameLogic::LocalPlayer::Instance().AddEcoPoints(1000);
  EXPECT_TRUE(s.upgrade->IsMaxed());
  EXPECT_FALSE(s.effect->ActiveSelf());
  EXPECT_FALSE(s.timer->ActiveSelf());
}

TEST(BottomBarTest, ATimedUpgradeCountsDownToTheReadyMark) {
  // Puts the tree into a running upgrade that ends the given number of seconds from the manager's
  // present time. The tests then call RefreshTreeButton so that the bar reads it.
  auto startUpgrade = [](TreeRecord& tree, double seconds) {
    tree.SetUpgradeInProgress(true);
    tree.SetUpgradeReadyTime(GameLogic::OrlinTimeManager::Instance().CurrentTime() +
                             engine::TimeSpan::FromSeconds(seconds));
  };
  {
    DisplayScene s(0, 0, 1000);
    // The extra half second leaves room for time that passes before the check. The remainder is
    // cut to 75 whole seconds, and 75 of the 100 that level 1 takes fill 0.75, so this fill
    // shrinks as time passes.
    startUpgrade(*s.tree, 75.5);
    s.bar->RefreshTreeButton();
    EXPECT_EQ(s.Button(), "00100");
    EXPECT_EQ(s.timeText->GetText(), "01m 15s");
    EXPECT_FLOAT_EQ(s.timerFill->FillAmount(), 0.75f);

    // Eco changes leave the countdown alone.
    GameLogic::LocalPlayer::Instance().AddEcoPoints(5);
    EXPECT_EQ(s.Button(), "00100");

    // Ticks of another tree are ignored; the record's own ticks count down.
    auto other = MakeTree(0, 0);
    // MakeTree gives every tree the ID 1, so this one needs another ID to count as a different
    // tree.
    other->Settings()->ID = 2;
    // A tick of 0 would bring up the ready mark if the bar took it for its own tree's.
    TreeRecord::OnUpgradeTick.Invoke(other.get(), 0);
    EXPECT_EQ(s.Button(), "00100");
    TreeRecord::OnUpgradeTick.Invoke(s.tree.get(), 9);
    EXPECT_EQ(s.timeText->GetText(), "09s");
    // 9 of 100 seconds left.
    EXPECT_FLOAT_EQ(s.timerFill->FillAmount(), 0.09f);
    // No time left: the timer gives way to the ready mark, without another call to
    // RefreshTreeButton.
    TreeRecord::OnUpgradeTick.Invoke(s.tree.get(), 0);
    EXPECT_EQ(s.Button(), "01001");  // ready, lit
  }
  {
    // No points at all: the ready look is lit whatever the balance, unlike the price look.
    DisplayScene s(0, 0, 0);
    startUpgrade(*s.tree, 0.5);  // under a second left: ready at once
    s.bar->RefreshTreeButton();
    EXPECT_EQ(s.Button(), "01001");
  }
}

TEST(BottomBarTest, TapOpensTheTreeUpgradeMenuOnlyThroughAnOpenGate) {
  DisplayScene s(0, 0, 0);
  s.hud->SetAllInteractionsEnabled(false);
  // The tap itself has to succeed, so that the menu stays closed because of the gate and not
  // because the button was missed.
  ASSERT_TRUE(s.driver.Tap("Canvas/Menus/HUD/BottomBar/Upgrade"));
  s.app.Step(3);
  EXPECT_FALSE(s.upgradeMenu->IsActive());
  s.hud->SetAllInteractionsEnabled(true);
  // The same tap with only the gate changed, which leaves the gate as the one cause of the
  // difference.
  ASSERT_TRUE(s.driver.Tap("Canvas/Menus/HUD/BottomBar/Upgrade"));
  s.app.Step(3);
  EXPECT_TRUE(s.upgradeMenu->IsActive());
}

TEST(BottomBarTest, SideButtonsUnlockAtTheFirstPlacement) {
  DisplayScene s(0, 0, 0);
  // The dialog's count is compared with this starting value, so earlier showings do not matter.
  const int shown = s.dailyLoginMenu->ShownCount();
  EXPECT_FALSE(s.quests->IsInteractable());
  EXPECT_FALSE(s.shopEffect->ActiveSelf());
  // The results of these taps are ignored, since the buttons are locked; what counts is that
  // neither the menu nor the dialog appears.
  s.driver.Tap("Canvas/Menus/HUD/BottomBar/Quests");
  s.driver.Tap("Canvas/Menus/HUD/BottomBar/DailyLogin");
  s.app.Step(3);
  EXPECT_FALSE(s.questMenu->IsActive());
  EXPECT_EQ(s.dailyLoginMenu->ShownCount(), shown);

  int unlocks = 0;
  auto& locker = GameLogic::FeatureLockerManager::Instance();
  locker.OnItemPlacedFeaturesUnlocked.Add([&unlocks] { ++unlocks; });
  locker.HandleItemPlacedEvent();
  locker.HandleItemPlacedEvent();
  EXPECT_EQ(unlocks, 1) << "only the first placement unlocks";
  EXPECT_TRUE(s.shopEffect->ActiveSelf()) << "the bar follows the unlock at once";
  ASSERT_TRUE(s.driver.Tap("Canvas/Menus/HUD/BottomBar/DailyLogin"));
  ASSERT_TRUE(s.driver.Tap("Canvas/Menus/HUD/BottomBar/Quests"));
  s.app.Step(3);
  EXPECT_TRUE(s.questMenu->IsActive());
  // One more showing, from the tap after the unlock; the tap before it added none.
  EXPECT_EQ(s.dailyLoginMenu->ShownCount(), shown + 1);
}

TEST(BottomBarTest, BadgeDotsFollowTheRegistryQuestsAndShopOnlyOnceUnlocked) {
  DisplayScene s(0, 0, 0);
  auto& registry = GameLogic::NotifierManager::Instance();
  const auto none = GameData::AnimalEnum::AnimalType::None;
  // The digits stand for the quests, gallery and shop dots, in that order.
  auto dots = [&s] {
    auto on = [](engine::SceneNode* n) { return n->ActiveSelf() ? '1' : '0'; };
    return std::string{on(s.questsDot), on(s.galleryDot), on(s.shopDot)};
  };
  registry.RegisterNotifier("MythicalNotifier", "Phoenix", none, -1);
  EXPECT_EQ(dots(), "010") << "the gallery dot ignores the lock";
  // Registered while the lock is on: the bar shows nothing for them yet, but the registry keeps
  // them for the unlock below.
  registry.RegisterNotifier("TaskNotifier", "new_task_available", none, -1);
  registry.RegisterNotifier("DailyShopVisitNotifier",
                            GameLogic::NotifierManager::DAILY_SHOP_VISIT_NOTIFIER_ID, none, -1);
  EXPECT_EQ(dots(), "010") << "quests and shop dots wait for the first placement";

  // Nothing is registered between this call and the check, so both new dots come from entries made
  // earlier.
  GameLogic::FeatureLockerManager::Instance().HandleItemPlacedEvent();
  EXPECT_EQ(dots(), "111") << "the unlock reads the registry at once";

  registry.ReleaseNotifier("MythicalNotifier", "Phoenix");
  // Added before the task notifier is released, so the quests dot has a reason to show throughout.
  registry.RegisterNotifier("AchievementNotifier", "3", none, -1);
  registry.ReleaseNotifier("TaskNotifier", "new_task_available");
  EXPECT_EQ(dots(), "101") << "an achievement badge keeps the quests dot";
  // The last entry behind the quests dot; only the shop's daily visit is left.
  registry.ReleaseNotifier("AchievementNotifier", "3");
  EXPECT_EQ(dots(), "001");

  ASSERT_TRUE(s.driver.Tap("Canvas/Menus/HUD/BottomBar/Shop"));
  s.app.Step(3);
  EXPECT_TRUE(s.shopMenu->IsActive());
  EXPECT_EQ(dots(), "000") << "opening the shop releases the daily visit";
  // Two further kinds of notifier, which light the gallery and shop dots between them and leave
  // the quests dot dark. The shop dot can come back after the visit has been released.
  registry.RegisterNotifier("FreeOfferNotifier", "Free_Offer_1", none, -1);
  registry.RegisterNotifier("ItemNotifier", "Rock", none, 208);
  EXPECT_EQ(dots(), "011");
}

}  // namespace
}  // namespace Orlin::UI
