/*
 * Checks the notifier badges and the feature locks against a game that runs on the test fixture's
 * clock and configuration. Badge tests register and release by class name and target id, compare
 * the events raised, and restart the manager with Shutdown and Initialize to see what was stored.
 * Lock tests raise the placement and level-up triggers by hand and read back both the lock state
 * and the announcements. The managers are singletons, so handlers added by a test are removed
 * again.
 */
#include <gtest/gtest.h>

#include "backend/gamedata/config_data.h"
#include "foundation/serialization/stash_manager.h"
#include "progression/tests/progression_fixture.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

namespace Orlin::GameLogic::Testing {
namespace {

using GameData::AnimalEnum;
using GameData::ItemEnum;
// Stands for "no animal type", in registrations as well as in queries.
constexpr auto kNone = AnimalEnum::AnimalType::None;

// Writes each badge event to a list, "+" for registered and "-" for released, so a test can
// compare both kinds and their order in one go.
class NotifierTest : public ProgressionTest {
 protected:
  NotifierTest() {
    registered_ = NotifierManager::Instance().NotifierRegistered.Add(
        [this](const std::string& c) { events_.push_back("+" + c); });
    released_ = NotifierManager::Instance().NotifierReleased.Add(
        [this](const std::string& c) { events_.push_back("-" + c); });
  }
  // The handlers capture this fixture, so they must be gone before it is. The Exists check covers
  // a manager that was torn down earlier.
  ~NotifierTest() override {
    if (NotifierManager::Exists()) {
      NotifierManager::Instance().NotifierRegistered.Remove(registered_);
      NotifierManager::Instance().NotifierReleased.Remove(released_);
    }
  }
  // Saves, drops the badges from memory and loads them again, as a restart does.
  static void Reload() {
    auto& badges = NotifierManager::Instance();
    // The save has to come first, as the next two calls replace what is in memory with what is
    // stored.
    badges.Save();
    badges.Shutdown();
    badges.Initialize();
  }
  std::vector<std::string> events_;
  engine::EventHandle registered_;
  engine::EventHandle released_;
};

TEST_F(NotifierTest, BadgesAreSavedOncePerClassAndTargetAndFilteredByType) {
  StartGame();
  auto& badges = NotifierManager::Instance();
  // Starting the game can raise badge events of its own, such as the daily shop's; they are
  // dropped here.
  events_.clear();
  // The last argument is the item type, with -1 for none; 0 cannot mean that, because it is a real
  // type in the query further down.
  badges.RegisterNotifier("AnimalNotifier", "Butterfly_V1", AnimalEnum::AnimalType::Insect, -1);
  badges.RegisterNotifier("AnimalNotifier", "Butterfly_V1", AnimalEnum::AnimalType::Insect, -1);
  // Same target id under another class: it counts as a badge of its own.
  badges.RegisterNotifier("ItemNotifier", "Butterfly_V1", kNone,
                          static_cast<int>(ItemEnum::ItemType::Root));
  badges.RegisterNotifier("AnimalNotifier", "Fox_V1", kNone, -1);  // no type: refused
  EXPECT_EQ(events_, (std::vector<std::string>{"+AnimalNotifier", "+ItemNotifier"}))
      << "sameness needs the exact class; a second registration raises nothing";
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Warning,
                                  "Couldn't register a notifier of type "
                                  "Orlin.GameLogic.Notifiers.AnimalNotifier"));

  // The checks that follow run on loaded badges, so they also prove that the animal and item types
  // survive saving.
  Reload();
  EXPECT_TRUE(badges.HasNotifiersOfType("AnimalNotifier", kNone, -1));
  EXPECT_TRUE(badges.HasNotifiersOfType("AnimalNotifier", AnimalEnum::AnimalType::Insect, -1));
  EXPECT_FALSE(badges.HasNotifiersOfType("AnimalNotifier", AnimalEnum::AnimalType::Bird, -1));
  EXPECT_TRUE(badges.HasNotifiersOfType("ItemNotifier", kNone, 0));
  EXPECT_FALSE(badges.HasNotifiersOfType("ItemNotifier", kNone, 2));
  EXPECT_TRUE(badges.HasSpecificAnimalNotfier(AnimalEnum::AnimalType::Insect, "Butterfly_V1"));
  EXPECT_FALSE(badges.HasNotifiersOfType("MythicalNotifier"));

  events_.clear();
  badges.ReleaseNotifier("AnimalNotifier", "Fox_V1");  // not there: nothing
  badges.ReleaseNotifier("AnimalNotifier", "Butterfly_V1");
  badges.ReleaseAllNotifiersOfType("FreeOfferNotifier");  // none: no event
  // Three release calls, one event: releasing something that is not there stays silent.
  EXPECT_EQ(events_, std::vector<std::string>{"-AnimalNotifier"});
  EXPECT_FALSE(badges.HasNotifiersOfType("AnimalNotifier"));
}

TEST_F(NotifierTest, TheDailyShopBadgeComesOnceADayAtStart) {
  // Ten seconds before midnight, so the 15 seconds run below end on the next day.
  StartGame(engine::DateTime(2020, 1, 1, 23, 59, 50));
  auto& badges = NotifierManager::Instance();
  ASSERT_TRUE(badges.HasNotifiersOfType("DailyShopVisitNotifier"));
  // Released first, so that a badge found after the restart could only be a newly given one.
  badges.ReleaseNotifier("DailyShopVisitNotifier", NotifierManager::DAILY_SHOP_VISIT_NOTIFIER_ID);
  badges.Shutdown();
  badges.Initialize();
  EXPECT_FALSE(badges.HasNotifiersOfType("DailyShopVisitNotifier")) << "a second start that day";

  Seconds(15);  // past midnight: the running game gets it only at its next start
  EXPECT_FALSE(badges.HasNotifiersOfType("DailyShopVisitNotifier"));
  badges.Shutdown();
  badges.Initialize();
  EXPECT_TRUE(badges.HasNotifiersOfType("DailyShopVisitNotifier"));
}

TEST_F(NotifierTest, OlderSavesNamingSpeciesAndSortsByNumberAreRenamedOnceAndResetEmptiesAll) {
  StartGame();
  auto& badges = NotifierManager::Instance();
  // A database in the old form, built by hand and stored under the manager's own key; it must be
  // there before Initialize, which loads and renames.
  auto old = std::make_shared<NotifierRuntimeDatabase>();
  old->Add(std::make_shared<AnimalNotifier>("105", AnimalEnum::AnimalType::Rodent));
  old->Add(std::make_shared<ItemNotifier>("600", ItemEnum::ItemType::Treetop));
  old->Add(std::make_shared<TaskNotifier>("7"));  // a task id stays a number
  Quarn::StashManager::SetObject(NotifierManager::kRecordKey, old);
  badges.Shutdown();
  badges.Initialize();
  // The class decides how an id is read: "105" becomes a species name, "600" an item name, and the
  // task's "7" is left alone.
  EXPECT_TRUE(badges.HasNotifier("AnimalNotifier", "Caterpillar_V1"));
  EXPECT_TRUE(badges.HasNotifier("ItemNotifier", "SturdyNest"));
  EXPECT_TRUE(badges.HasNotifier("TaskNotifier", "7"));
  EXPECT_FALSE(badges.HasNotifier("AnimalNotifier", "105"));

  // The reset goes through the time manager, so this also proves that the badges are among the
  // records it empties.
  OrlinTimeManager::Instance().ResetAllRDBs();
  EXPECT_EQ(badges.NotifierRDB()->Count(), 0);
  EXPECT_FALSE(badges.HasNotifiersOfType("TaskNotifier"));
}

TEST_F(NotifierTest, TheItemLockOpensOnceAtTheFirstPlacementAndTheTreeLockAtTheConfiguredLevel) {
  StartGame();
  auto& locks = FeatureLockerManager::Instance();
  EXPECT_EQ(static_cast<int>(FeatureLockType::ITEM_PLACED), 0);
  EXPECT_EQ(static_cast<int>(FeatureLockType::TREE_LEVEL), 1);
  int unlocked = 0;
  const auto handle = locks.OnItemPlacedFeaturesUnlocked.Add([&] { ++unlocked; });
  EXPECT_FALSE(locks.IsFeatureUnlocked(FeatureLockType::ITEM_PLACED));
  locks.HandleItemPlacedEvent();
  // The second placement finds the feature already unlocked and must not announce it again.
  locks.HandleItemPlacedEvent();
  EXPECT_EQ(unlocked, 1);
  EXPECT_TRUE(locks.IsFeatureUnlocked(FeatureLockType::ITEM_PLACED));
  locks.OnItemPlacedFeaturesUnlocked.Remove(handle);

  // The game start took the level from the configuration (the fixture's is not the built-in 5).
  EXPECT_TRUE(locks.IsInitialized());
  const int level = hub_->GameData().Config()->SetupData->TreeLevelToActivateFeatures;
  // If the fixture's level were 5 too, the next check could not tell a level read from the
  // configuration from the built-in one.
  ASSERT_NE(level, 5);
  EXPECT_EQ(locks.TreeLevelToUnlockFeatures(), level);
  auto tree = TreeManager::Instance().CurrentTree();
  ASSERT_NE(tree, nullptr);
  int announced = 0;
  const auto announcing = locks.OnTreeLevelFeaturesUnlocked.Add([&] { ++announced; });
  // Tries both sides of the boundary. With a level of 8 the tree goes through 1, 7, 8 and 9; the
  // lock is shut for the first two and open for the last two.
  for (const auto& [treeLevel, open] :
       {std::pair{1, false}, {level - 1, false}, {level, true}, {level + 1, true}}) {
    // The level is set before the event is raised, so a listener that asks the tree sees the new
    // value.
    tree->SetTreeLevel(treeLevel);
    TreeRecord::OnTreeLevelUpgraded.Invoke(treeLevel);
    EXPECT_EQ(locks.IsFeatureUnlocked(FeatureLockType::TREE_LEVEL), open) << "level " << treeLevel;
  }
  EXPECT_EQ(announced, 2);  // the level-ups to the feature level and past it
  locks.OnTreeLevelFeaturesUnlocked.Remove(announcing);
}

TEST_F(NotifierTest, AConfigurationWithoutAFeatureLevelKeepsTheBuiltInOne) {
  StartHub();
  // The configuration has to be loaded before its level can be overwritten.
  RunUntilReady();
  hub_->GameData().Config()->SetupData->TreeLevelToActivateFeatures = 0;
  auto& locks = FeatureLockerManager::Instance();
  // Run again so that the changed configuration is read; a level of 0 counts as not set and still
  // completes the initialization.
  locks.Initialize();
  EXPECT_TRUE(locks.IsInitialized());
  EXPECT_EQ(locks.TreeLevelToUnlockFeatures(), 5);
}

TEST_F(NotifierTest, TheFeatureLevelIsTakenFromAConfigurationThatArrivesLater) {
  StartHub();
  auto& locks = FeatureLockerManager::Instance();
  ASSERT_EQ(hub_->GameData().Config(), nullptr);
  // With no configuration yet this call leaves the manager uninitialized.
  locks.Initialize();
  EXPECT_FALSE(locks.IsInitialized());
  // Initialize is not called again from here: stepping the game must be enough to finish it once
  // the configuration arrives, within 600 steps.
  for (int i = 0; i < 600 && !locks.IsInitialized(); ++i) app_.Step();
  ASSERT_TRUE(locks.IsInitialized());
  ASSERT_TRUE(hub_->GameData().Config());
  EXPECT_EQ(locks.TreeLevelToUnlockFeatures(),
            hub_->GameData().Config()->SetupData->TreeLevelToActivateFeatures);
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
