// The cheat pages on the shipped game: their actions, and the pages drawn in the console on a
// headless GUI.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collection/tests/collection_fixture.h"
#include "devtools/cheats/cheat_pages.h"
#include "devtools/console/developer_console.h"
#include "engine/core/engine.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/temp_folder.h"
#include "platform/lifecycle/detect_application_quit.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"
#include "world/items/item_record.h"

namespace Orlin::DeveloperTools {
namespace {

using GameLogic::AnimalManager;
using GameLogic::ItemManager;
using UI::Testing::kBackGround;
using UI::Testing::kDandelion;
using UI::Testing::kFront;
using UI::Testing::kRock;

// Adds the drawing of the whole console to the collection fixture, so a test can end by building
// every page on the state it has left.
class CheatPagesTest : public UI::Testing::CollectionTest {
 protected:
  // Draws every page in the game scene's console, switched on for it (the GUI builds them,
  // nothing is drawn).
  void DrawEveryPage() {
    Quarn::DeveloperConsole* console = Quarn::DeveloperConsole::Instance();
    ASSERT_NE(console, nullptr);
    ASSERT_FALSE(console->Node()->ActiveSelf());  // the scene's console is off
    // A static setting that outlives this console, so it is put back below along with the node's
    // state; otherwise later tests would start with it on.
    Quarn::DeveloperConsoleWindow::SetStayOnWhenEnabled(true);
    console->Node()->SetActive(true);
    console->Show(true);
    // The exact count notices a page dropped from the console, which the loop below would silently
    // pass over.
    ASSERT_EQ(console->Window().consoleInstances.size(), 6u);
    for (std::size_t i = 0; i < console->Window().consoleInstances.size(); ++i) {
      console->Window().currentToolbarIndex = static_cast<int>(i);
      app_.Step(2);
    }
    console->Show(false);
    Quarn::DeveloperConsoleWindow::SetStayOnWhenEnabled(false);
    console->Node()->SetActive(false);
  }
};

TEST_F(CheatPagesTest, VisitButtonsRaiseTheVisitCount) {
  PlayAt(1, 0);
  auto animal = *AnimalManager::Instance().AnimalRDB()->begin();
  ASSERT_TRUE(animal);
  int changes = 0;
  const auto token = GameLogic::AnimalRecord::OnVisitsChanged.Subscribe(
      [&](GameLogic::AnimalRecord*, int, int) { ++changes; });
  int expected = animal->Visits();
  // The steps add up: from v visits the count must read v + 1, v + 11 and v + 111.
  for (const int count : {1, 10, 100}) {
    AnimalConsole::AddVisits(*animal, count);
    expected += count;
    EXPECT_EQ(animal->Visits(), expected) << count;
  }
  EXPECT_EQ(changes, 3);
  DrawEveryPage();
}

TEST_F(CheatPagesTest, UpgradeTreeToLevelLevelsUpOnceForEachMissingLevel) {
  PlayAt(2, 0);
  int upgrades = 0;
  const auto token = GameLogic::TreeRecord::OnTreeLevelUpgraded.Subscribe([&](int) { ++upgrades; });
  TreeConsole trees;
  trees.desiredTreeLevel = 2;  // at the current level: nothing
  trees.UpgradeTreeToLevel();
  EXPECT_EQ(upgrades, 0);
  trees.desiredTreeLevel = 5;
  trees.UpgradeTreeToLevel();
  // From level 2 to 5 the tree passes 3, 4 and 5, with one event each; a jump straight to 5 would
  // give 1.
  EXPECT_EQ(upgrades, 3);
  EXPECT_EQ(Tree().TreeLevel(), 5);
  // The field clamps to the last update step.
  const int last = static_cast<int>(Tree().Settings()->TreeUpdateSteps.size()) - 1;
  for (const auto& [typed, kept] : {std::pair{9999, last}, std::pair{-3, 0}, std::pair{4, 4}}) {
    trees.desiredTreeLevel = typed;
    trees.ClampDesiredLevel();
    EXPECT_EQ(trees.desiredTreeLevel, kept) << typed;
  }
}

TEST_F(CheatPagesTest, PlayerPageAddsEcoPoints) {
  PlayAt(3, 0);
  PlayerConsole player;
  EXPECT_EQ(player.extraEco, 10);
  player.AddEcos();
  EXPECT_DOUBLE_EQ(Balance(), 10);
  PlayerConsole::GetRich();
  // Tree level 3 gives 3 * 10^12 on top of the 10 added before. A double holds whole numbers of
  // this size exactly.
  EXPECT_DOUBLE_EQ(Balance(), 10 + 3e12);
}

TEST_F(CheatPagesTest, TheItemListIsASnapshotRebuiltByItsButtons) {
  PlayAt(3, 0);
  ItemConsole items;
  EXPECT_TRUE(items.cachedItemRecords.empty());  // until refreshed
  items.RefreshItemCache();
  ASSERT_FALSE(items.cachedItemRecords.empty());
  // Strictly less, so the check covers duplicate sorts as well as the order.
  for (std::size_t i = 1; i < items.cachedItemRecords.size(); ++i)
    EXPECT_LT(items.cachedItemRecords[i - 1]->Settings()->Sort,
              items.cachedItemRecords[i]->Settings()->Sort);
  const auto dandelion = Item(kDandelion);
  const int level = dandelion->ItemLevel();
  items.LevelUp(dandelion);
  EXPECT_EQ(dandelion->ItemLevel(), level + 1);
  // Holds while each record has settings and a sort of its own; two records of one sort would
  // share a row and make the list shorter.
  EXPECT_EQ(items.cachedItemRecords.size(), ItemManager::Instance().ItemRDB()->Count());
}

TEST_F(CheatPagesTest, SocketsPageSurvivesAnItemWithoutAnimals) {
  PlayAt(7, 1000);
  // Placed before the refresh, because the entries are a snapshot: the front socket's animals come
  // from the item standing there then.
  Placed(kFront, kDandelion);
  SocketConsole sockets;
  sockets.RefreshSocketCacheData();
  ASSERT_GE(sockets.cachedSocketData.size(), 2u);
  const auto entryOf = [&](const std::string& name) {
    for (std::size_t i = 0; i < sockets.cachedSocketData.size(); ++i)
      if (sockets.cachedSocketData[i].socketRecord->Settings()->Name == name) return i;
    // The size stands for not found, which the two ASSERT_LT checks below turn into a failure
    // before it is used as an index.
    return sockets.cachedSocketData.size();
  };
  const std::size_t front = entryOf(kFront), back = entryOf(kBackGround);
  ASSERT_LT(front, sockets.cachedSocketData.size());
  ASSERT_LT(back, sockets.cachedSocketData.size());
  EXPECT_FALSE(sockets.cachedSocketData[front].allowedAnimals.empty());
  // The placed item is "Placed" wherever it is offered.
  for (const std::size_t entry : {front, back}) {
    // Turns true only if the entry lists the dandelion and it counts as placed, so the back socket
    // must offer it too though it stands in front.
    bool offered = false;
    for (const auto& item : sockets.cachedSocketData[entry].unlockedItems)
      if (item == Item(kDandelion)) offered = item->IsCurrentlyInSocket();
    EXPECT_TRUE(offered) << entry;
  }
  // A visitor set and taken away.
  const auto animal = sockets.cachedSocketData[front].allowedAnimals.front();
  // animal is a shared pointer of its own, so it outlives the rebuild, which discards the entry it
  // came from.
  sockets.AddAnimal(front, *animal);
  ASSERT_TRUE(Item(kDandelion)->CurrentAnimal());
  EXPECT_EQ(Item(kDandelion)->CurrentAnimal()->Settings()->Species, animal->Species);
  sockets.RemoveAnimal(front);
  EXPECT_FALSE(Item(kDandelion)->CurrentAnimal());
  // An item whose animal table is empty draws no animals.
  Item(kDandelion)->Settings()->Animals.clear();
  // The dandelion still stands in front, so this reaches the empty table and not the empty socket.
  sockets.RefreshSocketCacheData();
  EXPECT_TRUE(sockets.cachedSocketData[front].allowedAnimals.empty());
  sockets.AddToSocket(back, Item(kRock));
  EXPECT_EQ(Socket(kBackGround)->CurrentItem(), Item(kRock));
  sockets.RemoveCurrentItem(back);
  EXPECT_FALSE(Socket(kBackGround)->CurrentItem());
  DrawEveryPage();
}

TEST_F(CheatPagesTest, ClearStashLeavesNothingOfTheSaveAfterTheQuit) {
  engine::testing::TempFolder folder("orlin-clear-stash");
  const auto file = folder.Path() / "settings.sqlite";
  const auto previous = engine::SettingsStore::Default();
  auto store = std::make_shared<engine::SettingsStore>(file);
  engine::SettingsStore::SetDefault(store);
  Quarn::StashManager::SetBool(GameLogic::PrivacyDialogue::kAgreedFlag, true);
  PlayAt(2, 500);
  GameLogic::OrlinTimeManager::Instance().SaveEverything(true);
  ASSERT_TRUE(store->Save());
  // Proves through a second store that the save is on the disk; without it the missing keys at the
  // end would prove nothing.
  ASSERT_TRUE(engine::SettingsStore(file).HasKey("PlayerRecord"));

  // A save at the quit, as the game's quit save does: it writes every savable, those the reset
  // does not empty too.
  const auto quitSave = Quarn::DetectApplicationQuit::OnApplicationQuitEvent().Add(
      [] { GameLogic::OrlinTimeManager::Instance().SaveEverything(true); });
  PlayerConsole::ClearStash();
  app_.Step();
  Quarn::DetectApplicationQuit::OnApplicationQuitEvent().Remove(quitSave);
  EXPECT_TRUE(engine::Engine::HasQuit());
  // The test still holds the wiped store, though it is no longer the default. Saving it would
  // bring out anything written to it since the wipe.
  store->Save();  // what the program does at its close
  const engine::SettingsStore reopened(file);
  for (const char* key :
       {"PlayerRecord", "TreeRDB", "ItemRDB", "AnimalRDB", "BoosterRDB", "MoleRDB", "MythicalRDB",
        "TaskRDB", "AchievementRDB", "NotifierRDB", "NotificationRDB", "globalTimers",
        GameLogic::PrivacyDialogue::kAgreedFlag})
    EXPECT_FALSE(reopened.HasKey(key)) << key;
  // ClearStash left a store without a file as the default; later tests need the earlier one back.
  engine::SettingsStore::SetDefault(previous);
}

}  // namespace
}  // namespace Orlin::DeveloperTools
