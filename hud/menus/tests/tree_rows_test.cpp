// The tree-upgrade list rows on their own (appearance per state, the two fills counted in
// frames, the effect chain played once) and the upgrade-tree menu's values and gains.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/item_data.h"
#include "backend/gamedata/tree_data.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_node.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "hud/menus/tree_upgrade_list_item.h"
#include "hud/menus/upgrade_tree_menu.h"
#include "hud/widgets/upgrade_button.h"
#include "ui_framework/tests/menu_scene.h"
#include "world/items/item_manager.h"
#include "world/items/item_record.h"
#include "world/player/local_player.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

namespace Orlin::UI {
namespace {

// Puts one list row on a small node tree and exposes the parts it drives, so a test can read fill,
// label, marker and lock directly. The pointers are plain observers of components and nodes
// created through ui.
struct RowScene : Quarn::testing_menus::MenuScene {
  BasicTreeUpgradeListItem* row = nullptr;
  engine::Image* fill = nullptr;
  engine::Text* level = nullptr;
  engine::SceneNode *marker = nullptr, *lock = nullptr;

  RowScene() {
    engine::SceneNode* node = ui.Element("Row", engine::Rect(0, 0, 400, 80));
    node->AddComponent<engine::Image>();
    auto child = [&](const char* name) {
      // The four parts are children of the row's own node, so hiding one leaves the row and the
      // other parts active.
      return ui.Element(name, engine::Rect(0, 0, 40, 40), node);
    };
    fill = child("Fill")->AddComponent<engine::Image>();
    level = child("Level")->AddComponent<engine::Text>();
    marker = child("Marker");
    lock = child("Lock");
    row = node->AddComponent<BasicTreeUpgradeListItem>();
    row->progressFillImage = fill;
    row->levelLabel = level;
    row->currentLevelMarker = marker;
    row->lockIcon = lock;
    // The references are assigned before this first frame, so anything the row does while stepping
    // finds them set.
    app.Step();
  }
  // Frames until the fill routine ends.
  int FramesOf(
      void (AbstractTreeUpgradeListItem::*fillRoutine)(AbstractTreeUpgradeListItem::Callback)) {
    // The callback sets a local flag that the loop polls. A routine that calls back before
    // returning gives 0 frames.
    bool done = false;
    (row->*fillRoutine)([&] { done = true; });
    int frames = 0;
    // The cap keeps a routine that never calls back from hanging the test: it returns 200, which
    // matches no expected count.
    while (!done && frames < 200) {
      app.Step();
      ++frames;
    }
    return frames;
  }
};

// One row walks through all the states in turn, so each state must also undo what the one before
// it set. For example, NextUpgrade has to hide the marker that Current showed and drop the fill
// from 1 to 0.02.
TEST(TreeUpgradeListItem, EachStateHasItsFillLabelMarkerAndLock) {
  struct Case {
    UpgradeState state;
    float fill;
    bool label, marker, lock;
  };
  const std::vector<Case> cases = {
      {UpgradeState::Active, 1, true, false, false},
      {UpgradeState::Inactive, 0, true, false, false},
      {UpgradeState::Current, 1, true, true, false},
      {UpgradeState::NextUpgrade, 0.02f, true, false, false},
      {UpgradeState::UpgradeInProgress, 0.65f, false, false, true},
      {UpgradeState::UpgradeReady, 0.65f, false, false, true},
  };
  RowScene scene;
  // The second argument is the one that reaches the level label. The first is not checked here.
  scene.row->SetData("1.5K", 12);
  EXPECT_EQ(scene.level->GetText(), "12");
  for (const Case& c : cases) {
    scene.row->SetState(c.state);
    // The number is printed with a failed expectation, to show which case of the loop broke.
    const int value = static_cast<int>(c.state);
    EXPECT_EQ(scene.row->GetState(), c.state);
    EXPECT_FLOAT_EQ(scene.fill->FillAmount(), c.fill) << value;
    EXPECT_EQ(scene.level->Node()->ActiveSelf(), c.label) << value;
    EXPECT_EQ(scene.marker->ActiveSelf(), c.marker) << value;
    EXPECT_EQ(scene.lock->ActiveSelf(), c.lock) << value;
  }
}

TEST(TreeUpgradeListItem, TheFillsStepOncePerFrameToTheLockAndToFull) {
  RowScene scene;
  scene.row->SetState(UpgradeState::NextUpgrade);
  EXPECT_EQ(scene.FramesOf(&AbstractTreeUpgradeListItem::FillProgressToLock), 32);
  // The routines also move the row's state on: reaching the lock leaves it in progress, and a full
  // bar makes it the current level.
  EXPECT_EQ(scene.row->GetState(), UpgradeState::UpgradeInProgress);
  EXPECT_EQ(scene.FramesOf(&AbstractTreeUpgradeListItem::FillProgress), 18);
  EXPECT_EQ(scene.row->GetState(), UpgradeState::Current);
}

TEST(TreeUpgradeListItem, TheEffectChainPlaysEachAnimatorOnce) {
  RowScene scene;
  int done = 0;
  scene.row->PlayUpgradeAnimations([&] { ++done; });
  EXPECT_EQ(done, 1) << "without animators it completes in the call";
  for (const char* name : {"A", "B"}) {
    // The animators are pushed onto the row's public list, which the chain consumes: an entry is
    // gone once its turn is over.
    scene.row->upgradeEffectAnimators.push_back(
        scene.ui.Element(name, engine::Rect(0, 0, 1, 1), scene.row->Node())
            ->AddComponent<engine::Animator>());
  }
  scene.row->PlayUpgradeAnimations([&] { ++done; });
  EXPECT_EQ(done, 1);
  // With two animators queued, a quarter of a second uses up one of them and the next quarter the
  // other. The callback waits for the list to run empty, so done stays at 1 halfway through.
  scene.app.AdvanceSeconds(0.25);
  EXPECT_EQ(scene.row->upgradeEffectAnimators.size(), 1u);
  EXPECT_EQ(done, 1);
  scene.app.AdvanceSeconds(0.25);
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(scene.row->upgradeEffectAnimators.empty());
  scene.row->PlayUpgradeAnimations([&] { ++done; });
  EXPECT_EQ(done, 3) << "used up: a second chain completes at once";
}

// The upgrade-tree menu over a tree of steps 0, 1, 2 and 3: level 2 names the socket "Moss",
// level 3 none.
struct UpgradeTreeScene : Quarn::testing_menus::MenuScene {
  UpgradeTreeMenu* menu = nullptr;
  UpgradeButton* button = nullptr;
  // The scene keeps its own reference to the tree it hands to the tree manager, so tests can read
  // the level after the menu has changed it.
  std::shared_ptr<GameLogic::TreeRecord> tree = std::make_shared<GameLogic::TreeRecord>();
  engine::Text *level = nullptr, *eco = nullptr, *sockets = nullptr, *items = nullptr,
               *ecoGain = nullptr, *itemGain = nullptr;
  engine::SceneNode *ecoGains = nullptr, *socketGains = nullptr, *itemGains = nullptr;

  // Builds the game data first, then the menu and its parts, and starts the menu last. The level
  // picks the current step, and the points decide what the player can afford.
  UpgradeTreeScene(int treeLevel, double ecoPoints) {
    auto row = std::make_shared<GameData::TreeData>();
    row->ID = 1;
    // Each entry is level, price, points per second and socket name. The price belongs to the
    // level being bought: going from 1 to 2 costs 40.
    const std::vector<std::tuple<int, double, double, std::string>> steps = {
        {0, 0, 0, "Empty"}, {1, 10, 1, "Empty"}, {2, 40, 3, "Moss"}, {3, 90, 8, "Empty"}};
    for (const auto& [lvl, price, pps, socket] : steps) {
      GameData::UpdateSteps s;
      s.Level = lvl;
      s.PointsRequired = price;
      s.PointsPerSecond = pps;
      s.SocketName = socket;
      row->TreeUpdateSteps.push_back(s);
    }
    // The steps are attached before the level is set, so the level refers to a step that already
    // exists.
    tree->SetSettings(row);
    tree->SetTreeLevel(treeLevel);
    // Two sockets that allow the same sort from level 1 count as one item group; a third
    // allows two other sorts from level 3 in two groups, the second repeating the first's sort
    // as the game data's groups do.
    using Group = std::pair<int, std::vector<int>>;
    // The outer list has one entry per socket, and each group pairs the tree level it needs with
    // its sorts. At level 1 only sort 100 is open; level 3 adds 300 and 301.
    const std::vector<std::vector<Group>> allowed = {
        {{1, {100}}}, {{1, {100}}}, {{3, {300}}, {3, {300, 301}}}};
    for (std::size_t i = 0; i < allowed.size(); ++i) {
      auto socket = std::make_shared<GameData::SocketData>();
      socket->ID = static_cast<int>(i) + 1;
      socket->Name = "Socket" + std::to_string(i + 1);
      for (const auto& [required, sorts] : allowed[i]) {
        GameData::AllowedItemsData group{required, {}};
        for (int sort : sorts)
          group.Items.push_back(static_cast<GameData::ItemEnum::ItemSort>(sort));
        socket->AllowedItems.push_back(group);
      }
      tree->AddSocket(std::make_shared<GameLogic::SocketRecord>(socket));
    }
    // One item record per sort, as the item manager keeps them.
    for (int sort : {100, 300, 301}) {
      auto item = std::make_shared<GameData::ItemData>();
      item->Sort = static_cast<GameData::ItemEnum::ItemSort>(sort);
      // The manager is reached through Instance() and not owned by the scene, so each construction
      // adds these three records.
      GameLogic::ItemManager::Instance().ItemRDB()->Add(
          std::make_shared<GameLogic::ItemRecord>(item));
    }
    // The current tree and the points are in place before the menu starts, since it takes both
    // from these shared instances and not from arguments.
    GameLogic::TreeManager::Instance().SetCurrentTree(tree);
    GameLogic::LocalPlayer::Instance().SetEcoPoints(ecoPoints);
    menu = AddMenu<UpgradeTreeMenu>("UpgradeTreeMenu", 0);
    engine::SceneNode* n = menu->Node();
    auto text = [&](const char* name, engine::SceneNode* parent) {
      return ui.Element(name, engine::Rect(0, 0, 40, 40), parent)->AddComponent<engine::Text>();
    };
    auto node = [&](const char* name) { return ui.Element(name, engine::Rect(0, 0, 40, 40), n); };
    level = text("Level", n);
    eco = text("Eco", n);
    sockets = text("Sockets", n);
    items = text("Items", n);
    ecoGains = node("EcoGains");
    socketGains = node("SocketGains");
    itemGains = node("ItemGains");
    // The gain texts sit inside their containers, so hiding a container hides its text too. The
    // socket gain has a container but no text, so only its visibility is tested.
    ecoGain = text("EcoGain", ecoGains);
    itemGain = text("ItemGain", itemGains);
    button = node("Button")->AddComponent<UpgradeButton>();
    menu->currentTreeLevel = level;
    menu->currentEgoGen = eco;
    menu->currentSocketAmount = sockets;
    menu->currentItemAmount = items;
    menu->ecoGenDifferenceContainer = ecoGains;
    menu->socketAmountDifferenceContainer = socketGains;
    menu->itemAmountDifferenceContainer = itemGains;
    menu->egoGenDifference = ecoGain;
    menu->itemAmountDifference = itemGain;
    menu->treeUpgrader = button;
    // Starting comes after all the menu's fields are assigned, because the values the tests read
    // are written into these parts.
    Start("UpgradeTreeMenu");
  }
};

TEST(UpgradeTreeMenu, ShowsTheValuesAndTheGainsOfTheNextLevel) {
  // 50 points cover the 40 that level 2 costs.
  UpgradeTreeScene scene(1, 50);
  EXPECT_EQ(scene.level->GetText(), "1");
  EXPECT_EQ(scene.eco->GetText(), "1");
  EXPECT_TRUE(scene.ecoGains->ActiveSelf());
  // The gain is the difference between the steps, not the next total: 3 points per second at level
  // 2 minus 1 at level 1.
  EXPECT_EQ(scene.ecoGain->GetText(), "+2");
  // All three sockets count at level 1, even the one whose groups need level 3.
  EXPECT_EQ(scene.sockets->GetText(), "3");
  EXPECT_TRUE(scene.socketGains->ActiveSelf()) << "level 2 names a socket";
  EXPECT_EQ(scene.items->GetText(), "1") << "one sort allowed by two sockets is one group";
  // Level 2 opens no new group, as the third socket's need level 3, so there is no item gain to
  // show.
  EXPECT_FALSE(scene.itemGains->ActiveSelf());
  EXPECT_TRUE(scene.button->Node()->ActiveSelf());
  EXPECT_EQ(scene.button->Costs(), 40);
}

TEST(UpgradeTreeMenu, AnEmptySocketNameAddsNoSocketAndTheLastLevelHidesEveryGain) {
  {
    // The inner block destroys this scene before the next one is built, as both set the same
    // shared tree and player.
    UpgradeTreeScene scene(2, 0);
    EXPECT_FALSE(scene.socketGains->ActiveSelf()) << "level 3's socket is \"Empty\"";
    EXPECT_TRUE(scene.itemGains->ActiveSelf()) << "level 3 opens the third socket's groups";
    EXPECT_EQ(scene.itemGain->GetText(), "+2") << "its two sorts, each counted once";
  }
  // Level 3 is the last step, so there is no next one to compare with or buy. The 1000 points rule
  // out a lack of points as the reason the button is hidden.
  UpgradeTreeScene top(3, 1000);
  EXPECT_FALSE(top.button->Node()->ActiveSelf());
  EXPECT_FALSE(top.ecoGains->ActiveSelf());
  EXPECT_FALSE(top.socketGains->ActiveSelf());
  EXPECT_FALSE(top.itemGains->ActiveSelf());
}

TEST(UpgradeTreeMenu, AnUpgradePaysAndLevelsTheTreeOnce) {
  UpgradeTreeScene scene(1, 50);
  // Pays 40 of the 50 points and raises the level from 1 to 2, leaving 10.
  scene.menu->TryUpgradeTree(40);
  EXPECT_EQ(scene.tree->TreeLevel(), 2);
  EXPECT_EQ(GameLogic::LocalPlayer::Instance().EcoPoints(), 10);
  // The 10 points left are below both the 40 passed in and the 90 that level 3 costs. A refused
  // upgrade must change neither the level nor the points.
  scene.menu->TryUpgradeTree(40);
  EXPECT_EQ(scene.tree->TreeLevel(), 2) << "too few points";
  EXPECT_EQ(GameLogic::LocalPlayer::Instance().EcoPoints(), 10);
}

}  // namespace
}  // namespace Orlin::UI
