// The quests menu on the shipped game scene and content: opened from the bottom bar, the task
// rows built at the first placement, the day's countdown and the rows reused at midnight, a
// claim by two quick taps, the tab badges, and no handler left after the scene is rebuilt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "backend/hub/backend_manager.h"
#include "engine/assets/archetype.h"
#include "engine/assets/build_list.h"
#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/runtime/date_time.h"
#include "engine/services/notifications/local_notifications.h"
#include "engine/testing/source_dirs.h"
#include "engine/testing/ui_driver.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/menus/achievements_view.h"
#include "hud/menus/choose_seed_menu.h"
#include "hud/menus/quest_menu.h"
#include "hud/menus/task_view.h"
#include "hud/menus/tests/quest_menu_fixture.h"
#include "hud/menus/tests/shipped_game_test.h"
#include "hud/privacy_dialogue.h"
#include "progression/achievements/achievement_manager.h"
#include "progression/progression_seams.h"
#include "progression/tasks/task_record.h"
#include "tutorial/tutorial_step.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "world/notifications/orlin_notification_manager.h"
#include "world/tests/world_fixture.h"
#include "world/trees/tree_manager.h"

namespace Orlin::UI {
namespace {

namespace fs = std::filesystem;
using GameLogic::TaskManager;
using Testing::kMenu;
using Testing::kTasks;
using Testing::QuestMenuTest;

TEST_F(QuestMenuTest, TheListFillsAtTheFirstPlacementCountsDownAndReusesTheRowsAtMidnight) {
  // Wednesday, 20 s before midnight.
  Play(engine::DateTime(2020, 1, 1, 23, 59, 40));
  Open(false);
  EXPECT_TRUE(Shown(kTasks));
  EXPECT_TRUE(Rows("Daily").empty()) << "no task before the first placement";
  EXPECT_TRUE(Rows("Weekly").empty());

  GameLogic::FeatureLockerManager::Instance().HandleItemPlacedEvent();
  SwitchTabs();
  const std::vector<int> daily = Rows("Daily");
  EXPECT_EQ(daily.size(), 3u);
  EXPECT_EQ(Rows("Weekly").size(), 2u);

  const std::string timer = std::string(kTasks) + "DailyHeader/Time";
  EXPECT_TRUE(StepUntil(
      [&] {
        Seconds(0.25);
        return Text(timer) == "0h 0m 2s";
      },
      200))
      << Text(timer);
  EXPECT_EQ(Text(std::string(kTasks) + "WeeklyHeader/Time").rfind("4d 0h 0m ", 0), 0u)
      << "to Monday 00:00: " << Text(std::string(kTasks) + "WeeklyHeader/Time");

  std::set<std::int64_t> rowsBefore;
  for (const auto& [id, row] : View()->Entries())
    if (row->Task()->Data()->TimeType == GameData::TaskEnum::TaskTimeType::Daily)
      rowsBefore.insert(row->InstanceId());
  Seconds(4);
  const std::vector<int> next = Rows("Daily");
  ASSERT_EQ(next.size(), 3u);
  // Drawn again for the new day (a task may be drawn again, as a new record run).
  for (const int id : next)
    EXPECT_EQ(Row(id)->Task()->StartTime(), engine::DateTime(2020, 1, 2, 0, 0, 0)) << id;
  std::set<std::int64_t> rowsAfter;
  for (const int id : next) rowsAfter.insert(View()->Entries().at(id)->InstanceId());
  EXPECT_EQ(rowsAfter, rowsBefore) << "the expired tasks' rows carry the new ones";
  EXPECT_EQ(View()->Entries().size(), 5u);
}

TEST_F(QuestMenuTest, TwoQuickTapsClaimOnceReleaseTheBadgeAndSortTheRowLast) {
  Play(engine::DateTime(2020, 1, 1, 12, 0, 0));
  GameLogic::FeatureLockerManager::Instance().HandleItemPlacedEvent();
  Open();
  auto& tasks = TaskManager::Instance();
  const auto task = tasks.GetRunningDailyTasks().back();
  const int id = task->Data()->ID;
  auto& notifiers = GameLogic::NotifierManager::Instance();
  notifiers.ReleaseAllNotifiersOfType("TaskNotifier");
  app_.Step();
  EXPECT_FALSE(Shown(std::string(kMenu) + "Tabs/Tasks/Notifier"));

  task->SetProgress(task->NeededAmount());
  app_.Step(2);
  EXPECT_TRUE(Shown(std::string(kMenu) + "Tabs/Tasks/Notifier")) << "its badge shows on the tab";
  ASSERT_TRUE(Child(id, "Collect")->ActiveInHierarchy());
  EXPECT_FALSE(Child(id, "Progress")->ActiveInHierarchy());
  SwitchTabs();
  EXPECT_EQ(Rows("Daily").front(), id) << "a completed row sorts to the top";

  int claims = 0;
  const auto counted = tasks.OnTaskRewardClaimed.Subscribe([&](int) { ++claims; });
  const double before = Acorns();
  const double reward = TaskEntry::RewardOfTier(task->Data()->RewardTier);
  EXPECT_GT(reward, 0);
  // Both taps land before the server answers.
  ASSERT_TRUE(TapNode(Child(id, "Collect")));
  TapNode(Child(id, "Collect"));
  app_.Step(4);
  EXPECT_EQ(claims, 1);
  EXPECT_EQ(services_.backend->Count("ExecuteFunction/ClaimTaskReward"), 1u);
  EXPECT_EQ(Acorns(), before + reward);
  EXPECT_TRUE(Child(id, "Claimed")->ActiveInHierarchy());
  EXPECT_FALSE(Child(id, "Collect")->ActiveInHierarchy());
  EXPECT_FALSE(Shown(std::string(kMenu) + "Tabs/Tasks/Notifier")) << "the claim released it";

  SwitchTabs();
  EXPECT_EQ(Rows("Daily").back(), id) << "a claimed row sorts to the bottom";
}

TEST_F(QuestMenuTest, ARebuiltSceneLeavesNoHandlerOfTheOldViewOnTheManager) {
  Play(engine::DateTime(2020, 1, 1, 12, 0, 0));
  GameLogic::FeatureLockerManager::Instance().HandleItemPlacedEvent();
  Open();
  ASSERT_EQ(View()->Entries().size(), 5u);
  const auto task = TaskManager::Instance().GetRunningDailyTasks().front();
  engine::SceneManager::LoadScene(0);
  app_.Step(3);
  // The old rows are gone; progress and an expiry reach no freed view (sanitizers watch).
  task->SetProgress(task->NeededAmount());
  TaskManager::Instance().OnTasksExpired.Invoke(std::vector<int>{task->Data()->ID});
  app_.Step(2);
  EXPECT_FALSE(app_.Log().Contains(engine::LogType::Error, TaskView::kMissingRowError));
}

// Drawn offscreen: the task rows stand where the layout put them on the tasks tab and are gone
// on the achievements tab. With ORLIN_SCREENSHOT_DIR set both tabs are written there.
TEST_F(QuestMenuTest, TheTabsDrawTheirPages) {
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  if (!renderer) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here: " << error;
  renderer->Install();
  const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR");
  // A player past these steps: their panel would lie over the pages.
  for (const char* step : {"Intro", "TreeUpgrade", "Tasks", "Achievements"})
    Quarn::StashManager::SetBool(Tutorial::TutorialStep::DoneKey(step), true);
  Play(engine::DateTime(2020, 1, 1, 12, 0, 0));
  GameLogic::FeatureLockerManager::Instance().HandleItemPlacedEvent();
  Open();
  const auto first = TaskManager::Instance().GetRunningDailyTasks().front();
  first->SetProgress(first->NeededAmount());
  SwitchTabs();
  app_.Step(2);
  const auto rect = engine::UiDriver::ScreenRect(Row(first->Data()->ID)->Node());
  ASSERT_TRUE(rect.has_value());
  const auto pixel = [&] {
    const int x = static_cast<int>(rect->x + rect->width * 0.3f);
    const int y = static_cast<int>(rect->y + rect->height * 0.5f);
    const auto& p = engine::FrameBuffer::Pixels();
    const std::size_t i = (static_cast<std::size_t>(y) * engine::FrameBuffer::Width() + x) * 4;
    return std::vector<int>{p[i], p[i + 1], p[i + 2]};
  };
  const std::vector<int> onTasks = pixel();
  if (dir) engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/quests_tasks.png");
  // A claimable level and a claimed one on the achievements tab.
  auto& achievements = GameLogic::AchievementManager::Instance();
  achievements.Track(GameData::AchievementType::Collect, 2, 60);
  achievements.GetRecordById(3)->SetCurrentLevel(2);
  ASSERT_TRUE(driver_.Tap(std::string(kMenu) + "Tabs/Achievements"));
  auto* page = engine::UiDriver::Find(std::string(kMenu) + "Pages/Achievements");
  ASSERT_TRUE(StepUntil([&] { return page->GetComponent<AchievementsView>()->Built(); }));
  app_.Step();
  if (dir) engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/quests_achievements.png");
  EXPECT_NE(pixel(), onTasks) << "the row is drawn on its own tab only";
}

}  // namespace
}  // namespace Orlin::UI
