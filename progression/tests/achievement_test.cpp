/*
 * Plays achievements through a started game: reports go in through AchievementManager, claims go
 * to the local backend, and a few app steps let the answer arrive before the record, badge and
 * balances are compared. Achievement 1 counts visits of one species over several levels, 2 needs
 * several species, and 3 takes level reports. The first test also swaps in a file-backed settings
 * store, to read back what a claim has written, and clears the default store at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/settings/settings_store.h"
#include "foundation/serialization/custom_serializer.h"

#include "foundation/serialization/stash_manager.h"
#include "progression/tests/progression_fixture.h"

namespace Orlin::GameLogic::Testing {
namespace {

using GameData::AchievementType;
// IDs passed to Track and TrackLevel. Achievement 1 counts reports for 100 and ignores those for
// 105; achievement 2 needs both.
constexpr int kButterfly = 100;
constexpr int kCaterpillar = 105;

class AchievementTest : public ProgressionTest {
 protected:
  static std::shared_ptr<AchievementRecord> Achievement(int id) {
    return AchievementManager::Instance().GetRecordById(id);
  }
  // Badges are keyed by the achievement's ID as text. This tells whether one is present now, while
  // BadgeEvents counts registrations over time.
  static bool Badge(int id) {
    return NotifierManager::Instance().HasNotifier("AchievementNotifier", std::to_string(id));
  }
  static int BadgeEvents(const std::vector<std::string>& events) {
    return static_cast<int>(std::count(events.begin(), events.end(), "AchievementNotifier"));
  }
};

TEST_F(AchievementTest, TenVisitsMakeALevelClaimableOnceAndTheNextLevelCountsOnFromThere) {
  StartGame();
  auto& achievements = AchievementManager::Instance();
  std::vector<std::string> registered;
  // Subscribed before the first report, so a badge registered too early or twice would be counted
  // as well.
  const auto handle = NotifierManager::Instance().NotifierRegistered.Add(
      [&](const std::string& c) { registered.push_back(c); });
  for (int i = 0; i < 3; ++i) achievements.Track(AchievementType::AnimalVisit, kCaterpillar, 1);
  EXPECT_EQ(Achievement(1)->CurrentAmount(), 0) << "other species change nothing";
  // Four visits more than the 10 needed: they must not register the badge again, and they must
  // still be there after the claim.
  for (int i = 0; i < 14; ++i) achievements.Track(AchievementType::AnimalVisit, kButterfly, 1);
  NotifierManager::Instance().NotifierRegistered.Remove(handle);
  EXPECT_TRUE(Achievement(1)->CanBeClaimed());
  EXPECT_EQ(BadgeEvents(registered), 1);

  // The settings in a file, as the game keeps them.
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / "achievement-claim-settings.db";
  // A file left by an earlier run would bring its old records along.
  std::filesystem::remove(file);
  auto store = std::make_shared<engine::SettingsStore>(file);
  engine::SettingsStore::SetDefault(store);
  const double before = Acorns();
  const std::int64_t serverBefore = ServerAcorns();
  // Committed at once, with the released badge: a kill right after the claim keeps the level.
  int onDisk = -1;
  // Runs while the claim is being announced. A second store opened on the same file reads what was
  // really written, not the first store's memory. onDisk stays -1 if the write fails, a record set
  // is missing or the badge is still saved, so the one check for 2 below covers all of these.
  const auto claimed = achievements.OnRewardClaimed.Subscribe([&](int) {
    if (!store->WaitUntilWritten()) return;
    const engine::SettingsStore disk(file);
    const auto saved =
        Quarn::Serialization::CustomSerializer::DeserializeFromString<AchievementRuntimeDatabase>(
            disk.GetString(AchievementManager::kRecordKey));
    const auto badges =
        Quarn::Serialization::CustomSerializer::DeserializeFromString<NotifierRuntimeDatabase>(
            disk.GetString(NotifierManager::kRecordKey));
    if (!saved || !badges ||
        badges->FindFirst([](const auto& n) { return n->SameBadge("AchievementNotifier", "1"); }))
      return;
    onDisk = saved->FindFirst([](const auto& r) { return r->Data()->ID == 1; })->CurrentLevel();
  });
  // No step runs between the two calls, and both name level 1. A second grant would show as 50
  // acorns instead of 25.
  achievements.ClaimReward(1, Achievement(1)->CurrentLevel());
  achievements.ClaimReward(1, Achievement(1)->CurrentLevel());  // a double tap claims once
  app_.Step(3);
  EXPECT_EQ(Acorns(), before + 25);
  EXPECT_EQ(ServerAcorns(), serverBefore + 25);
  EXPECT_EQ(Achievement(1)->CurrentLevel(), 2);
  EXPECT_EQ(Achievement(1)->CurrentAmount(), 14) << "14 of level 2's 50";
  EXPECT_FALSE(Achievement(1)->CanBeClaimed());
  EXPECT_FALSE(Badge(1));
  EXPECT_EQ(onDisk, 2) << "the claim is on disk when it is announced";
  // The default store outlives the test body, so it is cleared to keep later tests off this file.
  engine::SettingsStore::SetDefault(nullptr);
}

TEST_F(AchievementTest, ALevelGrantedButLostToAKillIsConfirmedByTheServersAlreadyClaimed) {
  StartGame();
  auto& achievements = AchievementManager::Instance();
  for (int i = 0; i < 10; ++i) achievements.Track(AchievementType::AnimalVisit, kButterfly, 1);
  // The server granted level 1, then the game died before it saved: the record still says 1.
  services_.backend->Local().State().AddClaim(services_.backend->Local().PlayerId(), "achievement",
                                              "1:1", 0);
  const double before = Acorns();
  // The local record still stands at level 1, so this repeats a claim the server already holds.
  // The level must advance and the badge go, without a second payment.
  achievements.ClaimReward(1, 1);
  app_.Step(3);
  EXPECT_EQ(Achievement(1)->CurrentLevel(), 2) << "not stuck on a level the server refuses";
  EXPECT_FALSE(Badge(1));
  EXPECT_EQ(Acorns(), before) << "the acorns were granted the first time";

  // Any other refusal changes nothing.
  for (int i = 0; i < 40; ++i) achievements.Track(AchievementType::AnimalVisit, kButterfly, 1);
  // The first 10 visits carried over, so 40 more reach level 2's target of 50. The level is
  // therefore claimable and has its badge before the forced failure.
  services_.backend->Fail("ExecuteFunction/ClaimReward", 2, 1);
  achievements.ClaimReward(1, 2);
  app_.Step(3);
  EXPECT_EQ(Achievement(1)->CurrentLevel(), 2);
  EXPECT_TRUE(Badge(1));
  // Shows that the claim was sent and refused; an unchanged level alone would also fit a claim
  // that never went out.
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Got error on claim achievement reward"));
}

TEST_F(AchievementTest, MultiTargetLevelsNeedEveryTargetAndLevelReportsReplaceTheValue) {
  StartGame();
  auto& achievements = AchievementManager::Instance();
  const auto multi = Achievement(2);
  ASSERT_TRUE(multi->IsMultiTargetAchievement());
  EXPECT_EQ(multi->MultipleTargetAmounts().Count(), 2u) << "counters 0 at creation";
  for (int i = 0; i < 3; ++i)
    achievements.Track(AchievementType::DifferentAnimalVisits, kButterfly, 1);
  EXPECT_FALSE(multi->CanBeClaimed()) << "extra visits of one species do not make up for another";
  // Three visits of one species move the bar by one, not three; the other species has to supply
  // the second step.
  EXPECT_EQ(multi->MultiCurrentValueForProgressBar(), 1);
  achievements.Track(AchievementType::DifferentAnimalVisits, kCaterpillar, 1);
  EXPECT_TRUE(multi->CanBeClaimed());
  EXPECT_EQ(multi->MultiMaxForProgressBar(), 2);

  achievements.TrackLevel(AchievementType::ReachItemLevel, kButterfly, 3);
  // A sum of the two reports would read 4 and a maximum 3; the expected 1 is the latest report.
  achievements.TrackLevel(AchievementType::ReachItemLevel, kButterfly, 1);
  EXPECT_EQ(Achievement(3)->CurrentAmount(), 1) << "a lower level report replaces the value";

  // The last level claimed: finished, reads -1 and takes no more reports.
  EXPECT_EQ(multi->ClaimReward(), 0);
  // The claim was made on the record itself, not through the manager, so its result can be checked
  // without stepping the app.
  EXPECT_TRUE(multi->IsFinished());
  EXPECT_EQ(multi->CurrentAmount(), -1);
  EXPECT_EQ(multi->MultiCurrentValueForProgressBar(), -1);
  EXPECT_EQ(multi->ClaimReward(), 2) << "MaxLevel + 1 once finished";
  int updates = 0;
  const auto handle = achievements.OnAchievementUpdated.Add([&](int) { ++updates; });
  // This species is one of the achievement's own targets, so the missing update comes from its
  // being finished, not from an ID that does not match.
  achievements.Track(AchievementType::DifferentAnimalVisits, kButterfly, 1);
  achievements.OnAchievementUpdated.Remove(handle);
  EXPECT_EQ(updates, 0);
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
