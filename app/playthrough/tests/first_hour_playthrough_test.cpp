// A new player's first hour as one run of the program's own start-up on the shipped content and a
// fresh data folder, played with taps on the screen's buttons and the world as a player would
// (only the clocks, the video and the store's answers are scripted), each step checked on screen
// and in the records; then the return: a restart at once, ten minutes later and the next day.
// No menu asked for in the whole run may be missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "app/playthrough/tests/game_run.h"
#include "backend/gamedata/game_data_enums.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/scene_node.h"
#include "progression/achievements/achievement_manager.h"
#include "progression/tasks/task_manager.h"
#include "world/animals/animal_record.h"
#include "world/items/item_manager.h"
#include "world/items/item_record.h"
#include "world/trees/socket_record.h"

namespace orlin::testing {
namespace {

using engine::UiDriver;
using Orlin::GameLogic::TreeManager;

const std::string kMenus = "Canvas/SafeArea/Menus/";
const std::string kHudPath = kHud;
const std::string kItemPanel = kMenus + "CloseUpMenu/ItemPanel/";
const std::string kAnimalPanel = kMenus + "CloseUpMenu/AnimalPanel/";
const std::string kDetail = kMenus + "ItemDetailDialogue/Panel/";
constexpr const char* kMissingMenu = "has no menu named";

std::shared_ptr<Orlin::GameLogic::SocketRecord> Socket(const std::string& name) {
  for (const auto& socket : TreeManager::Instance().CurrentTree()->Sockets()->ToArray())
    if (socket->Settings() && socket->Settings()->Name == name) return socket;
  return nullptr;
}
engine::SceneNode* SocketNode(const std::string& name) {
  const auto socket = Socket(name);
  const auto* nodes = socket ? TreeManager::Instance().SpawnedNodesOf(socket.get()) : nullptr;
  return nodes ? nodes->socketSceneNode.Get() : nullptr;
}
engine::SceneNode* TreeNode() {
  return TreeManager::Instance().CurrentTreeController()->LookAtTransform()->Node();
}
// The first child of the node at `path` (a list; of those named `row` when given) whose
// descendant `part` is on screen.
engine::SceneNode* RowShowing(const std::string& path, const std::string& part,
                              const std::string& rowName = "") {
  engine::SceneNode* list = UiDriver::Find(path);
  if (!list) return nullptr;
  for (std::size_t i = 0; i < list->ChildCount(); ++i) {
    engine::SceneNode* row = list->Child(i);
    engine::SceneNode* found = row->FindChild(part);
    if ((rowName.empty() || row->Name() == rowName) && row->ActiveInHierarchy() && found &&
        found->ActiveInHierarchy())
      return found;
  }
  return nullptr;
}
double Acorns() {
  return Orlin::Backend::BackendManager::Instance()->Player().HardCurrency().Current();
}
bool Active(const std::string& path) {
  const engine::SceneNode* node = UiDriver::Find(path);
  return node && node->ActiveInHierarchy();
}

// The player of the run: pages through every tutorial step that shows (noting its name) before
// each tap, as a player reads the advisor before going on.
class Player {
 public:
  explicit Player(GameRun& run) : run_(run) {}

  // Steps until `done`, reading away the tutorial steps that show meanwhile.
  template <class Done>
  bool Until(Done done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) {
      ReadTutorial();
      run_.app_.Step();
    }
    return done();
  }
  void ReadTutorial() {
    while (TutorialStepShown() != "-") {
      const std::string step = TutorialStepShown();
      steps_.insert(step);
      run_.app_.Step(2);
      PageThroughTutorial(run_);
      if (TutorialStepShown() == step) return;  // a step that waits for a tap elsewhere
    }
  }
  // Taps the element at `path` once it is on screen and the input is given back.
  bool Tap(const std::string& path) {
    if (!Until([&] { return Active(path) && !Orlin::GameLogic::WorldInputGate::IsInputBlocked(); }))
      return false;
    ReadTutorial();
    // Dialogs pop up along a transition: the button is tapped where it comes to rest.
    const engine::SceneNode* node = UiDriver::Find(path);
    for (int i = 0; i < 90; ++i) {
      const auto before = UiDriver::ScreenRect(node);
      run_.app_.Step();
      const auto after = UiDriver::ScreenRect(node);
      if (before && after && *before == *after && GameRun::OnTop(path)) break;
    }
    EXPECT_TRUE(GameRun::OnTop(path)) << GameRun::HitsText(path);
    return run_.driver_.Tap(path);
  }
  bool TapWorld(const engine::SceneNode* node) {
    ReadTutorial();
    if (!node || !run_.driver_.TapWorld(node)) return false;
    run_.app_.AdvanceSeconds(0.3);  // a socket tells a tap from a double tap
    return true;
  }
  // Taps the centre of a UI element found by the run (a row of a list).
  bool TapNode(const engine::SceneNode* node) {
    if (!node || !Until([&] { return node->ActiveInHierarchy(); })) return false;
    ReadTutorial();
    run_.app_.Step(30);
    const auto rect = UiDriver::ScreenRect(node);
    if (!rect) return false;
    run_.driver_.TapAt({rect->x + rect->width / 2, rect->y + rect->height / 2});
    return true;
  }
  // Drags the scroll list at `list` until `node` lies inside it, as a player scrolls to a row.
  bool ScrollTo(const std::string& list, const engine::SceneNode* node) {
    const auto view = UiDriver::ScreenRect(UiDriver::Find(list));
    if (!view || !node) return false;
    for (int i = 0; i < 20; ++i) {
      const auto rect = UiDriver::ScreenRect(node);
      if (!rect) return false;
      const float centre = rect->y + rect->height / 2;
      if (centre > view->y + 20 && centre < view->yMax() - 20) {
        run_.app_.Step(30);  // the list comes to rest
        return true;
      }
      const float by = std::clamp(view->y + view->height / 2 - centre, -200.0f, 200.0f);
      run_.driver_.Drag(list, {0, by});
      run_.app_.Step(30);
    }
    return false;
  }
  // Plays on in 1/3 s frames, watering the tree three times a minute, until the balance reaches
  // `points`; false after `minutes`.
  bool EarnUntil(double points, int minutes = 60) {
    for (int minute = 0; minute < minutes && Balance() < points; ++minute) {
      Water();
      ReadTutorial();
      run_.app_.AdvanceSeconds(60, 1.0 / 3);
    }
    return Balance() >= points;
  }
  // Opens the tree-upgrade menu from the bottom bar and taps its upgrade button.
  bool UpgradeTheTree() {
    return Tap(kHudPath + "/BottomBar/UpgradeButton") &&
           Tap(kMenus + "TreeUpgradeMenu/UpgradeButton");
  }
  void Water(int taps = 3) {
    for (int tap = 0; tap < taps; ++tap) ASSERT_TRUE(TapWorld(TreeNode()));
  }
  bool Saw(const std::string& step) const { return steps_.count(step) > 0; }

 private:
  GameRun& run_;
  std::set<std::string> steps_;
};

TEST(FirstHourPlaythroughTest, ANewPlayersFirstHourOnTheScreensAndTheReturn) {
  DataFolder folder;
  {
    GameRun run(folder.Path());
    Player player(run);

    // The consent, the loading, the splash, the seed.
    ASSERT_TRUE(GameRun::Showing("Please agree to the privacy policy and the terms of use."))
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(run.driver_.Tap("Canvas/PrivacyDialogue/AgreeButton"));
    ASSERT_TRUE(run.RunToGame()) << UiDriver::ScreenAsText() << run.Errors();
    EXPECT_EQ(run.progress_.back(), std::make_pair(0, 19));
    EXPECT_TRUE(GameRun::Showing("Grow a tree and welcome its visitors."))
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(run.Until([] { return GameRun::Showing("Choose your seed"); }));
    ASSERT_TRUE(run.driver_.Tap(kSeedTile));
    ASSERT_TRUE(run.Until([] { return GameRun::Playable() || TutorialStepShown() != "-"; }, 900))
        << UiDriver::ScreenAsText() << run.Errors();
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Balance(), 50);

    // The tutorial's welcome, then the watering with its step: production starts.
    ASSERT_TRUE(run.Until([] { return TutorialStepShown() == "Intro"; }));
    EXPECT_TRUE(GameRun::Showing("Welcome!")) << UiDriver::ScreenAsText();
    EXPECT_EQ(PageThroughTutorial(run), "Next Next OK");
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); }));
    player.Water();
    EXPECT_EQ(Water(), 15);
    ASSERT_TRUE(run.Until([] { return TutorialStepShown() == "Watering"; }))
        << UiDriver::ScreenAsText();
    EXPECT_EQ(PageThroughTutorial(run), "Next OK");
    run.app_.AdvanceSeconds(5);
    EXPECT_GE(Balance(), 54) << "one point a second at level 1";

    // The first item: a tap on the socket opens the placement menu, its first entry the detail
    // dialog where it is bought and placed; the close-up opens on it.
    ASSERT_TRUE(player.TapWorld(SocketNode("GroundFront")));
    ASSERT_TRUE(player.Until([] { return GameRun::Showing("Front ground"); }))
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(kMenus + "ItemPlacementMenu/Panel/List/Content/Entry"));
    ASSERT_TRUE(player.Until([] { return GameRun::Showing("Buy this habitat to place it."); }))
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(kDetail + "BuyButton"));
    const auto dandelion = Orlin::GameLogic::ItemManager::Instance().GetRecordForItemSort(
        Orlin::GameData::ItemEnum::ItemSort::Dandelion);
    ASSERT_TRUE(dandelion->IsBought())
        << UiDriver::ScreenAsText() << TutorialStepShown() << " " << Balance();
    ASSERT_TRUE(player.Tap(kDetail + "PlaceButton"));
    const auto item = Socket("GroundFront")->CurrentItem();
    ASSERT_EQ(item, dandelion);
    ASSERT_TRUE(player.Until([] { return GameRun::Showing("Harvest"); }))
        << "the close-up " << UiDriver::ScreenAsText();

    // Its visitor comes; the animal tab takes its photo; the store fills and the close-up's
    // Harvest button pays it out.
    ASSERT_TRUE(player.Until([&] { return item->CurrentAnimal() != nullptr; }, 3600))
        << UiDriver::ScreenAsText();
    const auto animal = item->CurrentAnimal();
    ASSERT_TRUE(player.Tap(kMenus + "CloseUpMenu/AnimalTab"));
    ASSERT_TRUE(player.Tap(kAnimalPanel + "InfoButton"));
    // The first photo of a species opens its page.
    const std::string animalDetail = kMenus + "AnimalDetailDialogue/Panel/";
    ASSERT_TRUE(player.Until([&] { return Active(animalDetail); })) << UiDriver::ScreenAsText();
    EXPECT_EQ(animal->CaptureStatus(), Orlin::GameLogic::AnimalRecord::Status::Captured);
    EXPECT_EQ(GameRun::Shown(animalDetail + "Name"), animal->GetLocalizedName())
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(animalDetail + "CloseButton"));
    ASSERT_TRUE(player.Tap(kMenus + "CloseUpMenu/ItemTab"));
    ASSERT_TRUE(player.Until([&] { return item->CurrentEcoPoints() >= 5; }, 3600));
    const double store = item->CurrentEcoPoints();
    const double beforeHarvest = Balance();
    ASSERT_TRUE(player.Tap(kItemPanel + "CollectButton"));
    run.app_.Step(2);
    EXPECT_LT(item->CurrentEcoPoints(), store);
    EXPECT_GE(Balance(), beforeHarvest + store) << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(kHudPath + "/BackButton"));
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); })) << UiDriver::ScreenAsText();

    // The instant upgrades to levels 2 and 3 from the tree-upgrade menu, led by their steps.
    ASSERT_TRUE(player.EarnUntil(60));
    ASSERT_TRUE(player.UpgradeTheTree()) << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Until([] { return Level() == 2 && GameRun::Playable(); }, 1200))
        << UiDriver::ScreenAsText();
    EXPECT_TRUE(player.Saw("TreeUpgrade"));
    EXPECT_TRUE(player.Saw("TreeUpgradeMenu"));
    ASSERT_TRUE(player.EarnUntil(180));
    ASSERT_TRUE(player.UpgradeTheTree()) << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Until([] { return Level() == 3 && GameRun::Playable(); }, 1200))
        << UiDriver::ScreenAsText();
    run.app_.Step(40);
    EXPECT_EQ(GameRun::Shown(kHudPath + "/TopBar/TreeLevel/Text"), "Level 3");

    // The quests: the day's tasks are drawn; one done is collected in the quests menu.
    auto& tasks = Orlin::GameLogic::TaskManager::Instance();
    Orlin::GameLogic::TaskManager::Records running;
    tasks.GetAllRunningTasks(running);
    ASSERT_FALSE(running.empty()) << "the tasks are drawn";
    ASSERT_TRUE(player.Tap(kHudPath + "/BottomBar/QuestsButton"));
    ASSERT_TRUE(player.Tap(kMenus + "QuestMenu/Tabs/Tasks"));
    const std::string daily = kMenus + "QuestMenu/Pages/Tasks/Daily";
    ASSERT_TRUE(player.Until([&] { return RowShowing(daily, "Collect") != nullptr; }, 60))
        << UiDriver::ScreenAsText();
    const double acornsBefore = Acorns(), ecoBefore = Balance();
    ASSERT_TRUE(player.TapNode(RowShowing(daily, "Collect")));
    ASSERT_TRUE(player.Until([&] {
      return Acorns() > acornsBefore || Balance() > ecoBefore + 100;
    })) << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(kHudPath + "/BackButton"));
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); })) << UiDriver::ScreenAsText();

    // A pack of golden acorns for real money: the store stand-in takes the payment, the backend
    // checks its receipt and grants the acorns.
    ASSERT_TRUE(player.Tap(kHudPath + "/BottomBar/ShopButton"));
    ASSERT_TRUE(player.Tap(kMenus + "ShopMenu/Toggles/GoldenAcorn"));
    const std::string acornCards = kMenus + "ShopMenu/Pages/GoldenAcornPage/List/Content";
    ASSERT_TRUE(player.Until([&] { return RowShowing(acornCards, "BuyButton") != nullptr; }, 60))
        << UiDriver::ScreenAsText();
    const double acornsBeforePack = Acorns();
    ASSERT_TRUE(player.TapNode(RowShowing(acornCards, "BuyButton")));
    const std::string confirmCurrency = kMenus + "ConfirmCurrencyPurchaseDialogue/Panel/";
    if (player.Until([&] { return Active(confirmCurrency); }, 60)) {
      ASSERT_TRUE(player.Tap(confirmCurrency + "ConfirmButton"));
    }
    ASSERT_TRUE(player.Until([&] { return Acorns() >= acornsBeforePack + 50; }))
        << UiDriver::ScreenAsText() << run.Errors();

    // A consumable bought with acorns on the booster page ...
    ASSERT_TRUE(player.Tap(kMenus + "ShopMenu/Toggles/Booster"));
    const std::string boosterCards = kMenus + "ShopMenu/Pages/BoosterPage/List/Content";
    ASSERT_TRUE(player.Until(
        [&] { return RowShowing(boosterCards, "BuyButton", "ConsumableCard") != nullptr; }, 60))
        << UiDriver::ScreenAsText();
    const double acornsBeforeConsumable = Acorns();
    ASSERT_TRUE(player.ScrollTo(kMenus + "ShopMenu/Pages/BoosterPage/List",
                                RowShowing(boosterCards, "BuyButton", "ConsumableCard")));
    ASSERT_TRUE(player.TapNode(RowShowing(boosterCards, "BuyButton", "ConsumableCard")));
    const std::string confirmConsumable = kMenus + "ConfirmConsumablePurchaseDialogue/Panel/";
    ASSERT_TRUE(player.Tap(confirmConsumable + "ConfirmButton")) << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Until([&] { return Acorns() < acornsBeforeConsumable; }))
        << UiDriver::ScreenAsText();
    if (Active(confirmConsumable)) {
      ASSERT_TRUE(player.Tap(confirmConsumable + "CloseButton"));
    }
    ASSERT_TRUE(player.Tap(kHudPath + "/BackButton"));
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); })) << UiDriver::ScreenAsText();
    // ... and used on the item from its close-up (a tap on a store at least half full harvests
    // it, the next one opens the close-up).
    ASSERT_TRUE(player.TapWorld(SocketNode("GroundFront")));
    if (!player.Until([&] { return Active(kItemPanel); }, 30)) {
      ASSERT_TRUE(player.TapWorld(SocketNode("GroundFront")));
    }
    ASSERT_TRUE(player.Tap(kItemPanel + "Consumable/Inactive/Button")) << UiDriver::ScreenAsText();
    const std::string consumables = kMenus + "ConsumableMenu/List/Content";
    ASSERT_TRUE(
        player.Until([&] { return RowShowing(consumables, "UseButton/Use") != nullptr; }, 60))
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.TapNode(RowShowing(consumables, "UseButton")));
    ASSERT_TRUE(player.Until([&] { return item->GetActiveConsumable() != nullptr; }))
        << UiDriver::ScreenAsText();
    for (int i = 0; i < 3 && !GameRun::Playable(); ++i) {
      ASSERT_TRUE(player.Tap(kHudPath + "/BackButton"));
      player.Until([] { return GameRun::Playable(); }, 60);
    }
    ASSERT_TRUE(GameRun::Playable()) << UiDriver::ScreenAsText();

    // The timed upgrades to levels 4 (a minute) and 5 (three minutes): the countdown shows on the
    // bottom bar, and a tap in the menu completes the upgrade once it is ready.
    for (const int level : {4, 5}) {
      SCOPED_TRACE(level);
      ASSERT_TRUE(player.EarnUntil(level == 4 ? 500 : 1200));
      ASSERT_TRUE(player.UpgradeTheTree()) << UiDriver::ScreenAsText();
      ASSERT_TRUE(TreeManager::Instance().CurrentTree()->UpgradeInProgress());
      ASSERT_TRUE(player.Tap(kHudPath + "/BackButton"));
      ASSERT_TRUE(player.Until([] { return GameRun::Playable(); })) << UiDriver::ScreenAsText();
      EXPECT_NE(GameRun::Shown(kHudPath + "/BottomBar/UpgradeButton/Timer/Text"), "")
          << UiDriver::ScreenAsText();
      run.app_.AdvanceSeconds(level == 4 ? 61 : 181, 1.0 / 3);
      EXPECT_EQ(GameRun::Shown(kHudPath + "/BottomBar/UpgradeButton/Ready/Text"), "Ready!")
          << UiDriver::ScreenAsText();
      ASSERT_TRUE(player.UpgradeTheTree()) << UiDriver::ScreenAsText();
      ASSERT_TRUE(player.Until([&] { return Level() == level && GameRun::Playable(); }, 1200))
          << UiDriver::ScreenAsText();
    }

    // The quests menu again: an achievement's level reached is claimed.
    ASSERT_TRUE(player.Tap(kHudPath + "/BottomBar/QuestsButton"));
    // An achievement's level reached is claimed on the achievements tab.
    ASSERT_TRUE(player.Tap(kMenus + "QuestMenu/Tabs/Achievements"));
    const std::string achievements = kMenus + "QuestMenu/Pages/Achievements/List/Content";
    ASSERT_TRUE(player.Until([&] { return RowShowing(achievements, "Claim") != nullptr; }, 60))
        << UiDriver::ScreenAsText();
    const double acornsBeforeClaim = Acorns();
    ASSERT_TRUE(player.TapNode(RowShowing(achievements, "Claim")));
    ASSERT_TRUE(player.Until([&] { return Acorns() > acornsBeforeClaim; }))
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(kHudPath + "/BackButton"));
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); })) << UiDriver::ScreenAsText();

    EXPECT_EQ(run.WarningsWith(kMissingMenu), "");
    EXPECT_EQ(run.Errors(), "");
  }
}

}  // namespace
}  // namespace orlin::testing
