// The daily-login calendar on the shipped game: due only after the first placement, day 1
// claimable at once, one claim per game-clock day with the next day counting down to midnight,
// each day's eco points, golden acorns and consumables granted once, the day-6 reminder, the
// day-7 creature, the restart after the last day, a missed day waiting, and a refused claim or a
// failed purchase leaving the day claimable with nothing granted twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen_capture.h"
#include "engine/settings/settings_store.h"
#include "foundation/serialization/custom_serializer.h"
#include "hud/menus/tests/shipped_game_test.h"
#include "progression/dialogs/daily_login_menu.h"
#include "progression/dialogs/daily_login_reward_entry.h"
#include "progression/locker/feature_locker_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "world/mythicals/mythical_manager.h"
#include "world/player/local_player.h"
#include "world/player/player_record.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::GameLogic {
namespace {

using TimeType = GameData::TaskEnum::TaskTimeType;
constexpr const char* kDialog = "Canvas/SafeArea/Menus/DailyLoginMenu/";

class DailyLoginMenuTest : public UI::Testing::ShippedGameTest {
 protected:
  void SetUp() override {
    // The settings in a file, as the game keeps them.
    engine::SettingsStore::SetDefault(store_);
    Quarn::StashManager::SetBool(PrivacyDialogue::kAgreedFlag, true);
    // Evening of the first day: midnight is four hours away.
    app_.WallClock().SetUtcTicks(engine::DateTime(2021, 3, 1, 20, 0, 0).Ticks());
    StartNewPlayer();
    Plant();
  }

  static DailyLoginMenu& Menu() { return *DailyLoginMenu::Instance(); }
  static PlayerRecord& Record() { return *LocalPlayer::Instance().Record(); }
  static DailyLoginRewardEntry& Entry(std::size_t position) {
    return *Menu().Entries().at(position).Get();
  }
  static const OrlinTimeManager& Clock() { return OrlinTimeManager::Instance(); }
  static double SecondsToMidnight() {
    return Clock()
        .GetRemainingTimeForTask(Clock().GetStartTime(TimeType::Daily), TimeType::Daily)
        .TotalSeconds();
  }
  static std::string Text(const std::string& path) {
    return engine::UiDriver::Find(std::string(kDialog) + path)
        ->GetComponent<Quarn::AdvancedText>()
        ->GetText();
  }
  static std::string CollectLabel() { return Text("Panel/CollectButton/Label"); }
  static double Eco() { return LocalPlayer::Instance().EcoPoints(); }

  void PlaceFirstItem() { FeatureLockerManager::Instance().HandleItemPlacedEvent(); }
  // Time goes on to a minute past the next midnight with no frame in between.
  void NextDay() {
    const double seconds = SecondsToMidnight() + 60;
    app_.RealClock().Advance(seconds);
    app_.WallClock().AdvanceSeconds(seconds);
    app_.Step(3);
    Seconds(2);
  }
  void Open() {
    Menu().Show();
    Seconds(1);
  }
  // Taps the collect button and waits for the claim to end.
  void Collect() {
    ASSERT_TRUE(driver_.Tap(std::string(kDialog) + "Panel/CollectButton"));
    const DailyLoginRewardEntry* claiming = Menu().CurrentlyActiveRewardEntry();
    ASSERT_TRUE(StepUntil([claiming] { return !claiming || !claiming->IsClaiming(); }, 300));
    Seconds(1);
  }
  std::size_t Purchases() { return services_.backend->Count("PurchaseItem"); }
  std::size_t Claims() {
    return services_.backend->Count("ExecuteFunction/SetLastDailyLoginWithDay");
  }
  // The player record as a restart would read it from the settings file.
  std::shared_ptr<PlayerRecord> OnDisk() {
    store_->Save();
    engine::SettingsStore disk(file_);
    return Quarn::Serialization::CustomSerializer::DeserializeFromString<PlayerRecord>(
        disk.GetString(LocalPlayer::kRecordKey));
  }
  static int ActiveMythicals() {
    int active = 0;
    for (const auto& record : *MythicalManager::Instance().MythicalRDB())
      if (record->CurrentlyActive()) ++active;
    return active;
  }

  std::filesystem::path file_ = dataDir_ / "settings.db";
  std::shared_ptr<engine::SettingsStore> store_ = std::make_shared<engine::SettingsStore>(file_);
};

TEST_F(DailyLoginMenuTest, AWholeCycleGrantsEachDayOnceAndStartsOverAfterTheLastDay) {
  EXPECT_FALSE(DailyLoginMenu::NeedToShowUp()) << "not before the first placement";
  PlaceFirstItem();
  EXPECT_TRUE(DailyLoginMenu::NeedToShowUp()) << "never claimed";
  Open();
  ASSERT_TRUE(Menu().IsInitialized());
  ASSERT_EQ(Menu().Entries().size(), 7u);
  ASSERT_TRUE(MythicalManager::Instance().NextMythicalRecord()) << "drawn for day 7";
  const std::string drawn = MythicalManager::Instance().NextMythicalRecord()->Guid();

  // Per day of the sample calendar: golden acorns of its tier, catalogue purchases, eco points
  // as a factor of the next tree step's cost.
  struct Day {
    int acorns;
    std::size_t purchases;
    double ecoFactor;
  };
  const Day days[] = {{0, 0, 0.5}, {5, 1, 0}, {0, 1, 0}, {0, 0, 1},
                      {10, 1, 0},  {0, 2, 0}, {20, 2, 0}};
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    const Day& expected = days[day - 1];
    if (day > 1) {
      NextDay();
      EXPECT_TRUE(DailyLoginMenu::NeedToShowUp());
      Open();
    }
    DailyLoginRewardEntry& entry = Entry(static_cast<std::size_t>(day - 1));
    ASSERT_TRUE(entry.IsClaimable());
    EXPECT_EQ(CollectLabel(), "Collect");
    EXPECT_EQ(entry.DayText(), "Day " + std::to_string(day));
    const double stepCost = Tree().GetNextTreeData()->PointsRequired;
    const double eco = Eco();
    const double acorns = Acorns();
    const std::int64_t serverAcorns = ServerAcorns();
    const std::size_t purchases = Purchases();

    Collect();
    EXPECT_TRUE(entry.IsClaimed());
    EXPECT_DOUBLE_EQ(Eco(), eco + expected.ecoFactor * stepCost);
    EXPECT_EQ(ServerAcorns(), serverAcorns + expected.acorns);
    EXPECT_DOUBLE_EQ(Acorns(), acorns + expected.acorns);
    EXPECT_EQ(Purchases(), purchases + expected.purchases);
    EXPECT_EQ(services_.backend->LastArgs("ExecuteFunction/SetLastDailyLoginWithDay")["args"],
              nlohmann::json({{"day", day == 7 ? 0 : day}}));
    EXPECT_EQ(Record().ActiveDailyLoginRewardIdx(), day + 1);
    EXPECT_EQ(Record().LastDailyLoginClaimTime(), Clock().GetStartTime(TimeType::Daily));
    EXPECT_FALSE(DailyLoginMenu::NeedToShowUp()) << "claimed today";

    // Reopened the same day: the next day counts down to midnight and collecting grants nothing.
    Open();
    if (day < 7) {
      DailyLoginRewardEntry& next = Entry(static_cast<std::size_t>(day));
      EXPECT_TRUE(next.HasActiveCooldownTimer());
      EXPECT_TRUE(next.activeProgressBarContainer->ActiveInHierarchy());
      EXPECT_FALSE(next.lockedProgressBarContainer->ActiveInHierarchy());
      EXPECT_EQ(CollectLabel(), "Close");
    } else {
      EXPECT_EQ(Menu().CurrentlyActiveRewardEntry(), &entry) << "stays on the last day";
    }
    const std::size_t claims = Claims();
    Collect();
    EXPECT_EQ(Claims(), claims);
    EXPECT_DOUBLE_EQ(Acorns(), acorns + expected.acorns);
    EXPECT_FALSE(Menu().IsActive());

    if (day == 6) {
      const auto& pending = notifications_->Pending();
      ASSERT_EQ(pending.count(OrlinNotificationManager::MYTHICAL_ID), 1u);
      const auto& reminder = pending.at(OrlinNotificationManager::MYTHICAL_ID).notification;
      EXPECT_NEAR(reminder.delaySeconds, SecondsToMidnight(), 5) << "the end of the day";
      EXPECT_EQ(reminder.title, "A mythical creature!");
      EXPECT_EQ(reminder.smallIcon, "Mythical");
    } else if (day < 6) {
      EXPECT_EQ(notifications_->Pending().count(OrlinNotificationManager::MYTHICAL_ID), 0u);
    }
    if (day == 7) {
      const auto& current = MythicalManager::Instance().CurrentMythicalRecord();
      ASSERT_TRUE(current);
      EXPECT_EQ(current->Guid(), drawn) << "the creature drawn for the cycle";
      EXPECT_EQ(ActiveMythicals(), 1) << "exactly one creature, also after reopening";
      EXPECT_TRUE(MythicalManager::Instance().NextMythicalRecord());
    }
  }

  // Rebuilt from the record the same day (as after a restart): every day claimed, none to claim.
  Menu().Shutdown();
  Open();
  ASSERT_EQ(Menu().Entries().size(), 7u);
  EXPECT_EQ(Menu().CurrentlyActiveRewardEntry(), nullptr);
  EXPECT_TRUE(Entry(6).IsClaimed());
  EXPECT_EQ(CollectLabel(), "Close");
  Collect();
  EXPECT_EQ(ActiveMythicals(), 1);

  // The day after the last claim the calendar starts again within a tick, day 1 claimable.
  NextDay();
  EXPECT_EQ(Record().ActiveDailyLoginRewardIdx(), 1);
  EXPECT_EQ(Record().LastClaimedDailyLoginRewardIdx(), 0);
  Open();
  ASSERT_EQ(Menu().Entries().size(), 7u);
  EXPECT_TRUE(Entry(0).IsClaimable());
  EXPECT_FALSE(Entry(6).IsClaimed());
  EXPECT_EQ(CollectLabel(), "Collect");
  Collect();
  EXPECT_EQ(Record().ActiveDailyLoginRewardIdx(), 2);
}

TEST_F(DailyLoginMenuTest, AMissedDayKeepsTheNextDayWaitingAndAClaimIsOnDiskAtOnce) {
  PlaceFirstItem();
  Open();
  Collect();
  const auto saved = OnDisk();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->ActiveDailyLoginRewardIdx(), 2);
  EXPECT_EQ(saved->LastDailyLoginClaimTime(), Clock().GetStartTime(TimeType::Daily));
  // Rebuilt from the record (as after a restart): day 2 counts down.
  Menu().Shutdown();
  Open();
  EXPECT_TRUE(Entry(0).IsClaimed());
  EXPECT_TRUE(Entry(1).HasActiveCooldownTimer());
  EXPECT_EQ(CollectLabel(), "Close");

  NextDay();
  NextDay();
  NextDay();
  Open();
  EXPECT_EQ(Record().ActiveDailyLoginRewardIdx(), 2) << "nothing is lost";
  EXPECT_TRUE(Entry(0).IsClaimed());
  ASSERT_TRUE(Entry(1).IsClaimable());
  EXPECT_FALSE(Entry(2).IsActive());
  const double acorns = Acorns();
  Collect();
  EXPECT_DOUBLE_EQ(Acorns(), acorns + 5) << "day 2's tier";
  EXPECT_EQ(Record().ActiveDailyLoginRewardIdx(), 3);
}

TEST_F(DailyLoginMenuTest, ARefusedClaimOrAFailedPurchaseLeavesTheDayClaimableGrantingOnce) {
  PlaceFirstItem();
  Open();
  Collect();
  NextDay();

  // The backend refuses the claim: nothing is bought and the day is still to claim.
  services_.backend->Fail("ExecuteFunction/SetLastDailyLoginWithDay", 2, 1);
  Open();
  const double acorns = Acorns();
  const std::size_t purchases = Purchases();
  Collect();
  EXPECT_EQ(Purchases(), purchases);
  EXPECT_EQ(Record().ActiveDailyLoginRewardIdx(), 2);
  EXPECT_TRUE(Entry(1).IsClaimable());

  // The claim goes through but the acorns' purchase fails: still not counted.
  services_.backend->Fail("PurchaseItem", 2, 1);
  Open();
  Collect();
  EXPECT_DOUBLE_EQ(Acorns(), acorns);
  EXPECT_EQ(Record().ActiveDailyLoginRewardIdx(), 2);
  EXPECT_TRUE(Entry(1).IsClaimable());

  // The next tap buys only what is missing; the backend is not asked to claim again.
  Open();
  const std::size_t claims = Claims();
  Collect();
  EXPECT_EQ(Claims(), claims);
  EXPECT_DOUBLE_EQ(Acorns(), acorns + 5);
  EXPECT_EQ(ServerAcorns(), static_cast<std::int64_t>(acorns) + 5);
  EXPECT_EQ(Record().ActiveDailyLoginRewardIdx(), 3);
  EXPECT_TRUE(Entry(1).IsClaimed());
}

TEST_F(DailyLoginMenuTest, AConsumableRewardBuysOneCopyAtATimeAndAmountZeroBuysNothing) {
  auto& data = hub()->GameData();
  auto rows = data.DailyLoginBonusDatas();
  struct Case {
    int amount;
    std::size_t purchases;
  };
  for (const Case c : {Case{3, 3}, Case{0, 0}}) {
    SCOPED_TRACE("amount " + std::to_string(c.amount));
    auto first = std::make_shared<GameData::DailyLoginBonusData>(*rows.front());
    first->Rewards = {{GameData::DailyLoginRewardType::Consumable, 4, c.amount}};
    auto changed = rows;
    changed.front() = first;
    data.SetDailyLoginBonusDatas(changed);
    // A fresh calendar on the changed table.
    Record().SetActiveDailyLoginRewardIdx(0);
    Record().SetLastClaimedDailyLoginRewardIdx(0);
    Menu().Shutdown();
    // The backend's calendar starts over with it and allows the changed day's copies.
    auto& local = services_.backend->Local();
    local.State().SetDocument(local.PlayerId(), "daily_login", "{}");
    local.State().AddEntitlement(local.PlayerId(), "reward_consumable_4", c.amount);
    PlaceFirstItem();
    Open();
    ASSERT_TRUE(Entry(0).IsClaimable());
    EXPECT_EQ(Text("Panel/Days/DefaultDay/First/Amount"), std::to_string(c.amount) + "x");
    const std::size_t purchases = Purchases();
    Collect();
    EXPECT_EQ(Purchases(), purchases + c.purchases);
    EXPECT_EQ(Record().ActiveDailyLoginRewardIdx(), 2);
    NextDay();
  }
}

TEST_F(DailyLoginMenuTest, ATableWithoutTheDayToClaimIsRestartedOnceNotEverySecond) {
  auto& data = hub()->GameData();
  auto rows = data.DailyLoginBonusDatas();
  for (auto& row : rows) {
    auto copy = std::make_shared<GameData::DailyLoginBonusData>(*row);
    copy->ID += 9;  // 10 to 16: no row to claim first
    row = copy;
  }
  data.SetDailyLoginBonusDatas(rows);
  PlaceFirstItem();
  Open();
  ASSERT_TRUE(Menu().IsInitialized());
  const auto restarts = [this] {
    int count = 0;
    for (const engine::LogEntry& entry : app_.Log().Entries())
      if (entry.type == engine::LogType::Error &&
          entry.message.find("the restarted calendar has no row with ID 1") != std::string::npos)
        ++count;
    return count;
  };
  Seconds(6);
  EXPECT_EQ(restarts(), 1);
  EXPECT_EQ(Menu().Entries().size(), 7u) << "the calendar stays built";
}

// Drawn offscreen: the seven days over the dimmed world. With ORLIN_SCREENSHOT_DIR set the
// calendar is written there, the first day claimed and the second counting down.
TEST_F(DailyLoginMenuTest, TheCalendarDrawsOnScreen) {
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  if (!renderer) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here: " << error;
  renderer->Install();
  PlaceFirstItem();
  Open();
  Collect();
  Open();
  Seconds(1);
  const auto rect =
      engine::UiDriver::ScreenRect(engine::UiDriver::Find(std::string(kDialog) + "Panel/FinalDay"));
  ASSERT_TRUE(rect.has_value());
  EXPECT_GT(rect->width, 300);
  if (const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR"))
    engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/daily_login.png");
}

}  // namespace
}  // namespace Orlin::GameLogic
