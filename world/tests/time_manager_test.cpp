#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/settings/settings_store.h"
#include "engine/testing/temp_folder.h"

#include "foundation/jobs/time_tracker.h"
#include "foundation/serialization/stash_manager.h"
#include "progression/progression_seams.h"
#include "world/tests/world_fixture.h"

namespace Orlin::GameLogic::Testing {
namespace {

using engine::DateTime;
using TaskTimeType = GameData::TaskEnum::TaskTimeType;

TEST_F(WorldTest, TheClockIsTheServerTimePlusTheRealTimeSinceItArrivedAndTicksEverySecond) {
  app_.Step(30);  // loading time before the server time arrives
  ASSERT_TRUE(StartClock());
  auto& clock = OrlinTimeManager::Instance();
  EXPECT_TRUE(clock.IsInitialized());
  // The local server answers with the device's time: the game clock reads it from then on,
  // without the half second of loading before the answer.
  const auto lead = [&] {
    return (clock.CurrentTime() - DateTime(app_.WallClock().UtcNowTicks())).TotalSeconds();
  };
  EXPECT_NEAR(lead(), 0, 1e-3);
  ASSERT_GT(engine::Time::RealtimeSinceStartup(), 0.4);
  // The device clock set an hour forward by hand does not move the game clock.
  const DateTime before = clock.CurrentTime();
  app_.WallClock().AdvanceSeconds(3600);
  EXPECT_EQ(clock.CurrentTime(), before);
  Seconds(2);
  EXPECT_NEAR((clock.CurrentTime() - before).TotalSeconds(), 2, 1e-3);

  int ticks = 0;
  clock.GlobalTimeTracker()->OnTimerInterval.Add([&] { ++ticks; });
  const int counter = clock.AutosaveCounter();
  Seconds(5);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(clock.AutosaveCounter(), counter - 5);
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

TEST_F(WorldTest, AutosaveRunsEveryThirtyTicksAllSavablesAtOneMomentAndRestartsOnARequest) {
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
  app_.Step();
  EXPECT_EQ(first.saves, 1);
  EXPECT_EQ(second.saves, 1);
  EXPECT_EQ(first.frames[0], second.frames[0]) << "every record set in the same frame";
  EXPECT_FALSE(clock.IsSaving());
  EXPECT_EQ(clock.AutosaveCounter(), OrlinTimeManager::AUTOSAVE_INTERVAL);

  // A request of any kind restarts the countdown; an instant one saves all in the call.
  Seconds(10);
  clock.SaveEverything(true);
  EXPECT_EQ(first.saves, 2);
  EXPECT_EQ(second.saves, 2);
  Seconds(29);
  EXPECT_EQ(first.saves, 2);
  Seconds(1);
  app_.Step();
  EXPECT_EQ(first.saves, 3);

  // A save waits for the end of its frame; an instant one in that frame replaces it.
  clock.SaveEverything(false);
  EXPECT_TRUE(clock.IsSaving());
  EXPECT_EQ(first.saves, 3);
  clock.SaveEverything(true);
  EXPECT_FALSE(clock.IsSaving());
  EXPECT_EQ(first.saves, 4);
  EXPECT_EQ(second.saves, 4);
  app_.Step(3);
  EXPECT_EQ(second.saves, 4) << "the replaced save does not run";
  clock.RemoveSavable(&first);
  clock.RemoveSavable(&second);
}

// Writes its own key with the value of a shared counter, as the game's record sets write what
// their managers hold at that moment.
class StoringSavable final : public ISavable {
 public:
  StoringSavable(std::string key, const int& state) : key_(std::move(key)), state_(state) {}
  void Save() override {
    Quarn::StashManager::SetInt(key_, state_);
    ++saves;
  }
  int saves = 0;

 private:
  std::string key_;
  const int& state_;
};

TEST_F(WorldTest, EverySaveIsOneCommitOfEveryRecordSetTakenAtOneMoment) {
  namespace fs = std::filesystem;
  const engine::testing::TempFolder dir("orlin-save-");
  const fs::path file = dir.Path() / "settings.db";
  const auto store = std::make_shared<engine::SettingsStore>(file);
  engine::SettingsStore::SetDefault(store);
  // What a restart would read: the file once the store's writer has written what it was given.
  const auto onDisk = [&](const char* key) {
    store->Save();
    return engine::SettingsStore(file).GetInt(key, -1);
  };

  ASSERT_TRUE(StartClock());
  auto& clock = OrlinTimeManager::Instance();
  // Game state that changes every frame and is kept by two savables.
  int state = 0;
  StoringSavable first("first", state), second("second", state);
  clock.AddSavable(&first);
  clock.AddSavable(&second);
  const auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      ++state;
      app_.Step();
    }
  };
  struct Case {
    const char* name;
    std::function<void()> save;  // returns once the save has written its record sets
    bool everything;
  };
  const Case cases[] = {
      {"the autosave",
       [&] {
         const int saves = first.saves;
         for (int i = 0; i < 40 * 60 && first.saves == saves; ++i) step(1);
       },
       true},
      {"a save at the end of the frame",
       [&] {
         clock.SaveEverything(false);
         step(1);
       },
       true},
      {"an instant save", [&] { clock.SaveEverything(true); }, true},
      {"a one-off save of one record set", [&] { SaveAndCommit(first); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->Save();
    const std::uint64_t commits = store->Commits();
    const int saves = first.saves;
    c.save();
    const int taken = state;
    ASSERT_EQ(first.saves, saves + 1);
    step(5);  // the game goes on; nothing of it is saved
    EXPECT_EQ(onDisk("first"), taken);
    if (c.everything) {
      EXPECT_EQ(onDisk("second"), taken) << "both sets from the same moment";
    }
    EXPECT_EQ(store->Commits(), commits + 1) << "one commit per save";
  }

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
  // The server answers a frame or two after the request; each time has that much slack.
  const Case cases[] = {
      {"2021-03-07T15:30:00", "2021-03-07T00:00:00", "2021-03-01T00:00:00"},  // Sunday
      {"2021-03-07T23:59:50", "2021-03-07T00:00:00", "2021-03-01T00:00:00"},  // late Sunday
      {"2021-03-08T00:00:00", "2021-03-08T00:00:00", "2021-03-08T00:00:00"},  // Monday midnight
      {"2021-03-10T12:00:00", "2021-03-10T00:00:00", "2021-03-08T00:00:00"},  // Wednesday
  };
  for (const Case& c : cases) {
    app_.WallClock().SetUtcTicks(DateTime::Parse(c.now).Ticks());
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
