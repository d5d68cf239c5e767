/*
 * Runs the task system through a started game: drawing, saving, progress, expiry and reward
 * claims. The tests first trigger the draw with an item placement, then most replace the random
 * result with fixed task ids so that the expected numbers are known. Progress is fed in by direct
 * reports or through the player and item code, and results are read from the records, the
 * manager's events, the badges and the local backend. Claims are answered on later frames, so
 * those tests step the app before looking at the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "backend/hub/backend_manager.h"
#include "foundation/serialization/stash_manager.h"
#include "progression/tests/progression_fixture.h"
#include "world/items/item_record.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic::Testing {
namespace {

using TaskType = GameData::TaskEnum::TaskType;
using TaskTimeType = GameData::TaskEnum::TaskTimeType;

// Task ids used here refer to the fixture's task table, and a badge for a single task is keyed by
// its id as text.
class TaskTest : public ProgressionTest {
 protected:
  static std::shared_ptr<TaskRecord> Task(int id) {
    return TaskManager::Instance().GetRecordWithTaskId(id);
  }
  // Makes exactly these tasks the running ones (the draw is random).
  static void RunOnly(std::initializer_list<int> ids) {
    // Whatever the draw picked is stopped first. The start time given to Activate() is that of the
    // current day or week, as for a drawn task, so the chosen tasks expire at the same boundaries.
    for (const auto& task : TaskManager::Instance().GetAllRunningTasks()) task->Deactivate();
    for (int id : ids)
      Task(id)->Activate(OrlinTimeManager::Instance().GetStartTime(Task(id)->Data()->TimeType));
  }
  static bool NewTaskBadge() {
    return NotifierManager::Instance().HasNotifier("TaskNotifier", "new_task_available");
  }
};

TEST_F(TaskTest, NothingRunsBeforeTheFirstPlacementWhichDrawsThreeDailyAndTwoWeeklyTasks) {
  StartGame();
  auto& tasks = TaskManager::Instance();
  EXPECT_TRUE(tasks.GetAllRunningTasks().empty());
  EXPECT_EQ(tasks.TaskRDB()->Count(), 7) << "one record per active row, the inactive one left out";
  // A report made while nothing runs is dropped and not credited to tasks drawn later.
  tasks.ProgressTask(TaskType::CollectEP, 100);
  EXPECT_EQ(Task(1)->Progress(), 0);
  EXPECT_FALSE(NewTaskBadge());

  // The first placement triggers the draw: 3 daily and 2 weekly tasks, which is the 5 counted
  // after the save.
  FeatureLockerManager::Instance().HandleItemPlacedEvent();
  EXPECT_EQ(RunningIds(TaskTimeType::Daily).size(), 3u);
  EXPECT_EQ(RunningIds(TaskTimeType::Weekly).size(), 2u);
  EXPECT_TRUE(NewTaskBadge());
  for (const auto& task : tasks.GetAllRunningTasks())
    EXPECT_EQ(task->StartTime(), OrlinTimeManager::Instance().GetStartTime(task->Data()->TimeType));

  // Saved with their state: the next start runs the same tasks and draws nothing new.
  const std::vector<int> daily = RunningIds(TaskTimeType::Daily);
  // Must come before Shutdown(), since the stash is read back next and has to contain the running
  // state.
  tasks.Save();
  tasks.Shutdown();
  // Reads the stash directly, before Initialize(), so the count below tests what was written and
  // not what a fresh draw might have added.
  auto reloaded = Quarn::StashManager::GetObject(TaskManager::kRecordKey,
                                                 std::make_shared<TaskRuntimeDatabase>());
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->CountAll([](const auto& r) { return r->IsRunning(); }), 5);
  tasks.Initialize();
  // Compares ids and their order, which a new random draw would be unlikely to repeat.
  EXPECT_EQ(RunningIds(TaskTimeType::Daily), daily);
}

TEST_F(TaskTest, ProgressReachesTheRightTasksAndCompletesOnceWithItsBadge) {
  StartGame();
  FeatureLockerManager::Instance().HandleItemPlacedEvent();
  RunOnly({1, 2, 5});
  auto& tasks = TaskManager::Instance();
  // The CollectEP target: 50 % of the price of the tree's next step.
  const auto* next = TreeManager::Instance().CurrentTree()->GetNextTreeData();
  ASSERT_NE(next, nullptr);
  // With a next step priced at 200 points the target would be 200 * 50 / 100 = 100, and the half
  // added below would be 50.
  EXPECT_DOUBLE_EQ(Task(1)->NeededAmount(), next->PointsRequired * 50 / 100);

  std::vector<int> changed;
  const auto handle = tasks.OnTaskInformationChanged.Add([&](int id) { changed.push_back(id); });
  // No ProgressTask call for task 1: gaining eco points must report to the CollectEP task by
  // itself.
  LocalPlayer::Instance().AddEcoPoints(Task(1)->NeededAmount() / 2);
  tasks.ProgressTask(TaskType::WatchVideos, 1);
  tasks.ProgressTask(TaskType::WatchVideos, 1);
  tasks.ProgressTask(TaskType::WatchVideos, 1);
  tasks.ProgressTask(TaskType::IncreaseTreeLevel, 1);  // no running task of the type
  // The listener refers to the local vector, so it has to be removed before the test returns.
  tasks.OnTaskInformationChanged.Remove(handle);
  EXPECT_EQ(Task(1)->Progress(), Task(1)->NeededAmount() / 2);
  EXPECT_FALSE(Task(1)->IsCompleted());
  EXPECT_EQ(Task(2)->Progress(), 3) << "a completed task keeps counting";
  EXPECT_TRUE(Task(2)->IsCompleted());
  // One event per report, one more on the completion.
  EXPECT_EQ(std::count(changed.begin(), changed.end(), 2), 4);
  EXPECT_TRUE(NotifierManager::Instance().HasNotifier("TaskNotifier", "2"));
}

TEST_F(TaskTest, AConsumableUseReportsItsTask) {
  StartGame();
  FeatureLockerManager::Instance().HandleItemPlacedEvent();
  RunOnly({6});
  auto item = std::make_shared<ItemRecord>();
  // Activating the item must report the use by itself, as the test makes no progress report of its
  // own.
  item->ActivateConsumable(nullptr, 30);
  EXPECT_TRUE(Task(6)->IsCompleted());
  // Ends the effect so that it does not run on past the test.
  item->StopActiveConsumable();
}

TEST_F(TaskTest, DailyTasksRetireAtTheFirstTickAfterMidnightAndWeeklyOnesAfterSunday) {
  // Sunday 2020-01-05, ten seconds before midnight.
  StartGame(engine::DateTime(2020, 1, 5, 23, 59, 50));
  FeatureLockerManager::Instance().HandleItemPlacedEvent();
  RunOnly({1, 3, 4, 5, 6});
  Task(3)->SetProgress(5);  // completed, not claimed: stays however old
  std::vector<int> expired;
  // Expiry may arrive in one event or several, so the ids are collected and sorted before they are
  // compared.
  const auto handle = TaskManager::Instance().OnTasksExpired.Add(
      [&](const std::vector<int>& ids) { expired.insert(expired.end(), ids.begin(), ids.end()); });
  // About 23:59:58, still Sunday, so nothing may have expired yet.
  Seconds(8);
  EXPECT_TRUE(expired.empty());
  // About 00:00:02 on Monday: this one step crosses both the day and the week boundary.
  Seconds(4);
  TaskManager::Instance().OnTasksExpired.Remove(handle);
  std::sort(expired.begin(), expired.end());
  EXPECT_EQ(expired, (std::vector<int>{1, 4, 5, 6}));
  EXPECT_TRUE(Task(3)->IsRunning());
  // The freed places are drawn again for the new day and week.
  EXPECT_EQ(RunningIds(TaskTimeType::Daily).size(), 3u);
  EXPECT_EQ(RunningIds(TaskTimeType::Weekly).size(), 2u);
  for (int id : RunningIds(TaskTimeType::Daily)) {
    // Task 3 was kept from the day before and was not drawn again, so the new start date does not
    // apply to it.
    if (id == 3) continue;
    EXPECT_EQ(Task(id)->StartTime(), engine::DateTime(2020, 1, 6));
  }
}

TEST_F(TaskTest, AGrantedClaimPaysTheServersAcornsReleasesTheBadgeAndIsSavedAtOnce) {
  StartGame();
  FeatureLockerManager::Instance().HandleItemPlacedEvent();
  RunOnly({5});
  Task(5)->SetProgress(10);
  auto& tasks = TaskManager::Instance();
  // Both balances are taken before the claim, so the checks measure the change and do not depend
  // on the starting amounts.
  const double before = Acorns();
  const std::int64_t serverBefore = ServerAcorns();
  std::vector<int> claimed;
  const auto handle = tasks.OnTaskRewardClaimed.Add([&](int id) { claimed.push_back(id); });
  tasks.TryClaimReward(Task(5));
  // No frame runs between the two calls, so the second one meets a claim still waiting for its
  // answer.
  tasks.TryClaimReward(Task(5));  // a second tap sends nothing
  app_.Step(3);
  tasks.OnTaskRewardClaimed.Remove(handle);
  EXPECT_EQ(claimed, std::vector<int>{5});
  EXPECT_EQ(Acorns(), before + 15) << "tier 2 pays 15 golden acorns";
  EXPECT_EQ(ServerAcorns(), serverBefore + 15);
  EXPECT_FALSE(NotifierManager::Instance().HasNotifier("TaskNotifier", "5"));
  // Counts calls at the backend, which proves that the second tap was stopped on the client and
  // not merely refused by the server.
  EXPECT_EQ(services_.backend->Count("ExecuteFunction/ClaimTaskReward"), 1u);
  // Kept without waiting for the autosave.
  auto saved = Quarn::StashManager::GetObject(TaskManager::kRecordKey,
                                              std::make_shared<TaskRuntimeDatabase>());
  // Looks in the data read back from the stash, because the live record would show the claim even
  // if nothing had been saved.
  const auto record = saved->FindFirst([](const auto& r) { return r->Data()->ID == 5; });
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->IsRewardClaimed());
}

TEST_F(TaskTest, ARefusedOrFailedClaimLeavesTheTaskClaimableAndTheBalanceUnchanged) {
  StartGame();
  FeatureLockerManager::Instance().HandleItemPlacedEvent();
  RunOnly({5, 7});
  Task(5)->SetProgress(10);
  Task(7)->SetProgress(2);
  auto& tasks = TaskManager::Instance();
  const double before = Acorns();

  // A failed call: the server never saw it.
  services_.backend->Fail("ExecuteFunction/ClaimTaskReward", 2, 1);
  tasks.TryClaimReward(Task(5));
  EXPECT_TRUE(Task(5)->IsRewardClaimed()) << "shown as claimed while the server answers";
  app_.Step(3);
  // The claimed mark set in advance is taken back, and the badge returns with it.
  EXPECT_FALSE(Task(5)->IsRewardClaimed());
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Got error on claim task reward"));
  EXPECT_TRUE(NotifierManager::Instance().HasNotifier("TaskNotifier", "5"));
  tasks.TryClaimReward(Task(5));  // and the next claim goes through
  app_.Step(3);
  EXPECT_TRUE(Task(5)->IsRewardClaimed());
  // The two claims together pay 15 once: the failed one added nothing.
  EXPECT_EQ(Acorns(), before + 15);

  // A refusal in the result.
  engine::services::FunctionResult refusal;
  refusal.functionName = "ClaimTaskReward";
  refusal.result = nlohmann::json{{"error", "not completed"}, {"hcDiff", 0}};
  services_.backend->functionAnswers["ClaimTaskReward"] = refusal;
  tasks.TryClaimReward(Task(7));
  app_.Step(3);
  EXPECT_FALSE(Task(7)->IsRewardClaimed());
  // Still the 15 from task 5; the refused claim for task 7 pays nothing.
  EXPECT_EQ(Acorns(), before + 15);
  EXPECT_TRUE(NotifierManager::Instance().HasNotifier("TaskNotifier", "7"));
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
