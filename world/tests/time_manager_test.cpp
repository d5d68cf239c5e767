#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/settings/settings_store.h"
#include "engine/testing/temp_folder.h"

#include "foundation/jobs/main_thread_dispatcher.h"
#include "foundation/jobs/time_tracker.h"
#include "foundation/serialization/stash_manager.h"
#include "progression/progression_seams.h"
#include "world/tests/world_fixture.h"

namespace Orlin::GameLogic::Testing {
namespace {

using engine::DateTime;
using TaskTimeType = GameData::TaskEnum::TaskTimeType;

TEST_F(WorldTest, TheClockIsTheServerTimePlusTheRealTimeSinceStartAndTicksEverySecond) {
  app_.Step(30);  // loading time before the server time arrives still counts
  const DateTime server(app_.WallClock().UtcNowTicks());
  ASSERT_TRUE(StartClock());
  auto& clock = OrlinTimeManager::Instance();
  EXPECT_TRUE(clock.IsInitialized());
  const double lead = (clock.CurrentTime() - server).TotalSeconds();
  // The answer came a frame or two after the request: the lead is the real time since start.
  EXPECT_NEAR(lead, engine::Time::RealtimeSinceStartup(), 0.05);
  EXPECT_GT(lead, 0.4);

  int ticks = 0;
  clock.GlobalTimeTracker()->OnTimerInterval.Add([&] { ++ticks; });
  Seconds(5);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(clock.AutosaveCounter(), OrlinTimeManager::AUTOSAVE_INTERVAL - 5);
}

TEST_F(WorldTest, AServerTimeThatNeverComesLeavesTheClockStoppedWithAnError) {
  services_.backend->Fail("GetTime");
  EXPECT_FALSE(StartClock());
  EXPECT_FALSE(OrlinTimeManager::Instance().IsInitialized());
  EXPECT_EQ(OrlinTimeManager::Instance().GlobalTimeTracker(), nullptr);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Couldn't retrieve time from server!"));
}

TEST_F(WorldTest, DueGlobalTimersAreHandledLastFirstOnceStrictlyPastAndSavedWithTheManager) {
  ASSERT_TRUE(StartClock());
  auto& clock = OrlinTimeManager::Instance();
  const DateTime now = clock.CurrentTime();
  clock.TryAddNewGlobalTimer(GlobalTimerType::FreeOffer, "Free_Offer_1", now.AddSeconds(0.5));
  clock.TryAddNewGlobalTimer(GlobalTimerType::None, "Free_Offer_1", now.AddDays(9));  // ignored
  clock.TryAddNewGlobalTimer(GlobalTimerType::FreeOffer, "Free_Offer_2", now.AddSeconds(0.7));
  clock.TryAddNewGlobalTimer(GlobalTimerType::DailyOffer, "daily", now.AddSeconds(0.9));
  clock.TryAddNewGlobalTimer(GlobalTimerType::FreeOffer, "Free_Offer_3", now.AddDays(5));
  ASSERT_EQ(clock.GlobalTimers().size(), 4u);
  EXPECT_EQ(clock.GlobalTimers()[0].TimerType(), GlobalTimerType::FreeOffer);
  clock.Save();

  Seconds(1);
  // The finished free offers' badges, the last finished first.
  std::vector<std::string> badges;
  for (const auto& badge : *NotifierManager::Instance().NotifierRDB())
    if (badge->NotifierClass() == std::string("FreeOfferNotifier"))
      badges.push_back(badge->TargetId());
  EXPECT_EQ(badges, (std::vector<std::string>{"Free_Offer_2", "Free_Offer_1"}));
  ASSERT_EQ(clock.GlobalTimers().size(), 1u);
  EXPECT_EQ(clock.GlobalTimers()[0].Id(), "Free_Offer_3");
  EXPECT_FALSE(clock.HasTimerWithId("daily"));
  // A timer due at this very moment is not due yet (the clock stands still within a frame).
  clock.TryAddNewGlobalTimer(GlobalTimerType::FreeOffer, "edge", clock.CurrentTime());
  clock.TimeTick();
  EXPECT_TRUE(clock.HasTimerWithId("edge"));
  app_.Step();
  clock.TimeTick();
  EXPECT_FALSE(clock.HasTimerWithId("edge"));

  // What was saved comes back with the next start of the clock.
  const auto stored = Quarn::StashManager::GetObject(OrlinTimeManager::kGlobalTimersKey,
                                                     std::vector<GlobalTimer>{});
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[2].Id(), "daily");
  EXPECT_EQ(stored[2].TimerType(), GlobalTimerType::DailyOffer);
  EXPECT_EQ(stored[2].FinishTime(), now.AddSeconds(0.9));
}

TEST_F(WorldTest, AutosaveRunsEveryThirtyTicksOneSavablePerFrameAndRestartsOnARequest) {
  ASSERT_TRUE(StartClock());
  auto& clock = OrlinTimeManager::Instance();
  CountingSavable first, second;
  clock.AddSavable(&first);
  clock.AddSavable(&second);
  clock.AddSavable(&first);                        // once only
  ASSERT_EQ(clock.SavableInstances().size(), 3u);  // the manager itself comes first

  Seconds(29);
  EXPECT_EQ(first.saves, 0);
  Seconds(1);
  app_.Step(3);
  EXPECT_EQ(first.saves, 1);
  EXPECT_EQ(second.saves, 1);
  EXPECT_LT(first.frames[0], second.frames[0]) << "one savable per frame";
  EXPECT_EQ(clock.AutosaveCounter(), OrlinTimeManager::AUTOSAVE_INTERVAL);

  // A request of any kind restarts the countdown; an instant one saves all in the call.
  Seconds(10);
  clock.SaveEverything(true);
  EXPECT_EQ(first.saves, 2);
  EXPECT_EQ(second.saves, 2);
  Seconds(29);
  EXPECT_EQ(first.saves, 2);
  Seconds(1);
  app_.Step(3);
  EXPECT_EQ(first.saves, 3);

  // An instant save during a one-per-frame save stops it and saves everything from the first.
  clock.SaveEverything(false);
  EXPECT_TRUE(clock.IsSaving());
  EXPECT_EQ(first.saves, 3);  // the manager went first
  app_.Step();
  EXPECT_EQ(first.saves, 4);
  clock.SaveEverything(true);
  EXPECT_FALSE(clock.IsSaving());
  EXPECT_EQ(first.saves, 5);
  EXPECT_EQ(second.saves, 4);
  app_.Step(3);
  EXPECT_EQ(second.saves, 4) << "the stopped save does not go on";
  clock.RemoveSavable(&first);
  clock.RemoveSavable(&second);
}

// Writes its own key and queues a flush, as the game's record sets do.
class StoringSavable final : public ISavable {
 public:
  explicit StoringSavable(std::string key) : key_(std::move(key)) {}
  void Save() override {
    Quarn::StashManager::SetInt(key_, ++saves);
    QueueSettingsFlush();
  }
  int saves = 0;

 private:
  std::string key_;
};

TEST_F(WorldTest, AnAutosaveReachesTheDiskAsOneCommitAfterItsLastSavable) {
  namespace fs = std::filesystem;
  const engine::testing::TempFolder dir("orlin-save-");
  const fs::path file = dir.Path() / "settings.db";
  engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>(file));
  // What another process would read from the file now.
  const auto onDisk = [&](const char* key) { return engine::SettingsStore(file).GetInt(key, 0); };

  ASSERT_NE(Quarn::MainThreadDispatcher::CreateDispatcher(), nullptr);  // runs the flushes
  ASSERT_TRUE(StartClock());
  auto& clock = OrlinTimeManager::Instance();
  StoringSavable first("first"), second("second");
  clock.AddSavable(&first);
  clock.AddSavable(&second);

  const auto stepUntil = [&](const StoringSavable& savable, int saves) {
    for (int i = 0; i < 10 && savable.saves < saves; ++i) app_.Step();
    return savable.saves == saves;
  };

  clock.SaveEverything(false);  // the manager itself, then one savable per frame
  ASSERT_TRUE(stepUntil(first, 1));
  ASSERT_EQ(second.saves, 0);
  app_.Step();  // a flush queued by the first set alone would have run by now
  EXPECT_EQ(onDisk("first"), 0) << "the first set waits for the rest of the save";
  ASSERT_TRUE(stepUntil(second, 1));
  app_.Step();
  EXPECT_FALSE(clock.IsSaving());
  EXPECT_EQ(onDisk("first"), 1);
  EXPECT_EQ(onDisk("second"), 1);

  // A save cut short by another still flushes what it wrote.
  clock.SaveEverything(false);
  ASSERT_TRUE(stepUntil(first, 2));
  ASSERT_EQ(second.saves, 1);
  clock.SaveEverything(false);
  app_.Step();
  EXPECT_EQ(onDisk("first"), 2);
  clock.SaveEverything(true);
  app_.Step();
  EXPECT_EQ(onDisk("first"), first.saves);
  EXPECT_EQ(onDisk("second"), second.saves);

  clock.RemoveSavable(&first);
  clock.RemoveSavable(&second);
  engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>());
}

TEST_F(WorldTest, DaysBeginAtMidnightAndWeeksOnMonday) {
  struct Case {
    const char* now;
    const char* dayStart;
    const char* weekStart;
  };
  // The game clock starts a few frames after the server time; each time has that much slack.
  const Case cases[] = {
      {"2021-03-07T15:30:00", "2021-03-07T00:00:00", "2021-03-01T00:00:00"},  // Sunday
      {"2021-03-07T23:59:50", "2021-03-07T00:00:00", "2021-03-01T00:00:00"},  // late Sunday
      {"2021-03-08T00:00:00", "2021-03-08T00:00:00", "2021-03-08T00:00:00"},  // Monday midnight
      {"2021-03-10T12:00:00", "2021-03-10T00:00:00", "2021-03-08T00:00:00"},  // Wednesday
  };
  for (const Case& c : cases) {
    app_.WallClock().SetUtcTicks(DateTime::Parse(c.now).Ticks());
    // The game clock adds the real time since start to the server's time.
    app_.WallClock().AdvanceSeconds(-engine::Time::RealtimeSinceStartup());
    ASSERT_TRUE(StartClock());
    auto& clock = OrlinTimeManager::Instance();
    const DateTime now = clock.CurrentTime();
    SCOPED_TRACE(c.now);
    ASSERT_LT((now - DateTime::Parse(c.now)).TotalSeconds(), 1.0);
    EXPECT_EQ(clock.FirstDateTimeOfToday().ToString("s"), std::string(c.dayStart));
    EXPECT_EQ(clock.FirstDateTimeOfWeek().ToString("s"), std::string(c.weekStart));
    EXPECT_EQ(clock.LastDateTimeOfWeek(), clock.FirstDateTimeOfWeek().AddDays(7));
    EXPECT_TRUE(clock.IsTimeFromToday(clock.FirstDateTimeOfToday()));
    EXPECT_FALSE(clock.IsTimeFromToday(clock.LastDateTimeOfToday()));
    // A claim from before this week has expired for weekly and untyped claims, not a daily one
    // made today.
    const DateTime lastWeek = clock.FirstDateTimeOfWeek().AddSeconds(-1);
    EXPECT_TRUE(clock.CheckHasClaimTimeExpired(lastWeek, TaskTimeType::None));
    EXPECT_TRUE(clock.CheckHasClaimTimeExpired(lastWeek, TaskTimeType::Weekly));
    EXPECT_FALSE(clock.CheckHasClaimTimeExpired(now, TaskTimeType::Daily));
    EXPECT_EQ(clock.GetStartTime(TaskTimeType::None), clock.FirstDateTimeOfToday());
  }
}

TEST_F(WorldTest, ATaskExpiresStrictlyAfterItsDayOrWeek) {
  ASSERT_TRUE(StartClock());
  auto& clock = OrlinTimeManager::Instance();
  const DateTime now = clock.CurrentTime();
  EXPECT_EQ(OrlinTimeManager::CalculateEndTime(now, TaskTimeType::Daily), now.AddDays(1));
  EXPECT_EQ(OrlinTimeManager::CalculateEndTime(now, TaskTimeType::Weekly), now.AddDays(7));
  EXPECT_EQ(OrlinTimeManager::CalculateEndTime(now, TaskTimeType::None), now.AddDays(7));
  const DateTime dayAgo = clock.CurrentTime().AddDays(-1);
  EXPECT_FALSE(clock.CheckHasTaskExpired(dayAgo, TaskTimeType::Daily)) << "equal is not past";
  app_.Step();
  EXPECT_TRUE(clock.CheckHasTaskExpired(dayAgo, TaskTimeType::Daily));
  EXPECT_LT(clock.GetRemainingTimeForTask(dayAgo, TaskTimeType::Daily).TotalSeconds(), 0);
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
