// The achievements tab on the shipped game: its rows sorted claimable first and finished last,
// descriptions with their amounts and names, the stars of a three-level and of a one-level
// achievement through their claims, one claim for two quick taps, the tab's badge, and no
// handler of a row left after the scene is rebuilt.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/ui/graphics/image.h"
#include "hud/menus/achievement_reward_view.h"
#include "hud/menus/achievements_view.h"
#include "hud/menus/tests/quest_menu_fixture.h"
#include "hud/widgets/progress_bar.h"
#include "progression/achievements/achievement_manager.h"
#include "progression/achievements/achievement_record.h"

namespace Orlin::UI {
namespace {

using GameData::AchievementType;
using GameLogic::AchievementManager;
using GameLogic::AchievementRecord;

// The trailing slash lets a child path be appended directly, as with "List/Content"; the bare
// constant is also looked up as it stands.
constexpr const char* kPage = "Canvas/SafeArea/Menus/QuestMenu/Pages/Achievements/";
// Ids of the shipped Achievements table.
constexpr int kFireflies = 3;     // Collect target 2: 10, 50, 200 fireflies
constexpr int kMeadow = 4;        // AnimalVisit: 5 visits each of Butterfly_V1 and Caterpillar_V1
constexpr int kGourmet = 11;      // UseConsumable 3, one level
constexpr int kRowsShipped = 11;  // every row of the table is active

// Look-ups on the achievements tab, added to the shared menu fixture. Row parts are found by their
// path below the row, so these tests depend on the node names of the shipped scene.
class AchievementsViewTest : public Testing::QuestMenuTest {
 protected:
  // Waits for Built() after the tap because the rows may not exist yet on that frame. A failed
  // ASSERT leaves only this helper, and the calling test goes on.
  void ShowAchievements() {
    ASSERT_TRUE(driver_.Tap(std::string(Testing::kMenu) + "Tabs/Achievements"));
    ASSERT_TRUE(StepUntil([] { return Tab()->Built(); }));
  }
  // Goes through the tasks tab so that the achievements page is hidden for a frame and then really
  // shown again.
  void SwitchToAchievements() {
    ASSERT_TRUE(driver_.Tap(std::string(Testing::kMenu) + "Tabs/Tasks"));
    app_.Step();
    ShowAchievements();
  }
  static AchievementsView* Tab() {
    return engine::UiDriver::Find(kPage)->GetComponent<AchievementsView>();
  }
  // Finds the row by its record's ID, not by position, since sorting moves rows. Null when no row
  // carries the ID.
  static AchievementView* RowOf(int id) {
    for (const auto& row : Tab()->Entries())
      if (row && row->Record()->Data()->ID == id) return row.Get();
    return nullptr;
  }
  // Counts a node as off when it is missing or when a parent is hidden, even if the node itself is
  // active.
  static bool On(engine::SceneNode* node) { return node && node->ActiveInHierarchy(); }
  static engine::SceneNode* Part(AchievementView* row, const std::string& path) {
    return row->Node()->FindChild(path);
  }
  static AchievementRewardStar* Star(AchievementView* row, const std::string& path) {
    return Part(row, path)->GetComponent<AchievementRewardStar>();
  }
  // Golden stars of a holder ("ProgressStars" or "DoneStars"), as "1" for golden, "0" for white,
  // "-" for a star not shown; the big star last.
  static std::string Stars(AchievementView* row, const std::string& holder) {
    std::string out;
    for (const char* star : {"Star1", "Star2", "Star3", "BigStar"}) {
      auto* node = Part(row, "Reward/" + holder + "/" + star);
      // Visibility is tested first, so a missing star gives "-" without being dereferenced. With
      // one of three levels claimed the result is "100-"; under a hidden holder it is "----".
      out += !On(node) ? '-' : node->GetComponent<AchievementRewardStar>()->Done() ? '1' : '0';
    }
    return out;
  }
  static std::string Text(AchievementView* row, const std::string& path) {
    return Part(row, path)->GetComponent<Quarn::AdvancedText>()->GetText();
  }
  // False when the claim button is hidden or has no screen rectangle; no tap is sent then.
  bool TapClaim(AchievementView* row) { return TapNode(Part(row, "Claim")); }
  double Acorns() { return Backend::BackendManager::Instance()->Player().HardCurrency().Current(); }
  static AchievementManager& Manager() { return AchievementManager::Instance(); }
};

TEST_F(AchievementsViewTest, RowsSortClaimableFirstFinishedLastAndAreMadeOncePerRecord) {
  Play(engine::DateTime(2020, 1, 1, 12, 0, 0));
  // Ten fireflies reach the first level's target of 10, which makes this row claimable before the
  // tab is first built.
  Manager().Track(AchievementType::Collect, 2, 10);
  // Levels count from 1, so level 2 lies past the only level of this achievement.
  Manager().GetRecordById(kGourmet)->SetCurrentLevel(2);  // finished
  // No item has been placed yet, so the menu is opened by name and not through the quests button.
  Open(false);
  ShowAchievements();

  const auto& rows = Tab()->Entries();
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRowsShipped));
  EXPECT_EQ(rows.front()->Record()->Data()->ID, kFireflies) << "the claimable one first";
  EXPECT_EQ(rows.back()->Record()->Data()->ID, kGourmet) << "the finished one last";
  // An achievement with several targets has no single current amount, so its progress bar value is
  // compared instead.
  const auto progress = [](const AchievementRecord& r) {
    return r.IsMultiTargetAchievement() ? r.MultiCurrentValueForProgressBar() : r.CurrentAmount();
  };
  // Leaves out the claimable first row and the finished last one, whose places do not come from
  // progress. With 11 rows, i runs from 2 to 9 and compares rows 1 to 9 pairwise.
  for (std::size_t i = 2; i + 1 < rows.size(); ++i)
    EXPECT_GE(progress(*rows[i - 1]->Record()), progress(*rows[i]->Record())) << i;
  auto* list = engine::UiDriver::Find(std::string(kPage) + "List/Content")->GetTransform();
  EXPECT_EQ(list->GetChild(0)->Node()->Name(), "AchievementHeader");

  // Shown again: the same rows come back from the pool, none left over, none missing.
  std::set<std::int64_t> before;
  // Instance ids tell a reused row from a new one showing the same record. A set ignores the order
  // in which the pool hands rows out.
  for (const auto& row : rows) before.insert(row->InstanceId());
  SwitchToAchievements();
  SwitchToAchievements();
  std::set<std::int64_t> after;
  for (const auto& row : Tab()->Entries()) after.insert(row->InstanceId());
  EXPECT_EQ(after, before);
  std::size_t shown = 0;
  // Walks all children of the list, not just Entries(), so a leftover row still visible would
  // raise the count above 11 rows plus the header.
  for (std::size_t i = 0; i < list->ChildCount(); ++i) shown += On(list->GetChild(i)->Node());
  EXPECT_EQ(shown, static_cast<std::size_t>(kRowsShipped) + 1) << "the header and the rows";
}

TEST_F(AchievementsViewTest, DescriptionsFillTheLevelsAmountAndNames) {
  Play(engine::DateTime(2020, 1, 1, 12, 0, 0));
  Open(false);
  ShowAchievements();
  const struct {
    int id;
    const char* text;
  } cases[] = {
      {1, "Grow your Oak to level 5."},
      {2, "Collect 1000 eco points."},
      {kMeadow, "Get 5 visits each from Butterflies and Caterpillars."},
      {6, "Raise Fox to level 2."},
      {10, "Raise Tree power to level 2."},
      {kGourmet, "Use Berries."},
  };
  for (const auto& c : cases) {
    AchievementView* row = RowOf(c.id);
    ASSERT_TRUE(row) << c.id;
    EXPECT_EQ(Text(row, "Description"), c.text) << c.id;
  }
  EXPECT_EQ(Text(RowOf(kMeadow), "Header"), "Meadow friends");

  // A species without data is logged and shows as an empty name.
  auto row = std::make_shared<GameData::AchievementData>(*RowOf(kMeadow)->Record()->Data());
  // Only the second of the two targets changes, so the first name must still be filled in and the
  // text ends in "and .".
  row->Levels[0].Data[1].Target = 199;
  // The new record keeps the old ID, so RowOf still finds this row afterwards.
  RowOf(kMeadow)->SetRecord(std::make_shared<AchievementRecord>(row));
  EXPECT_EQ(Text(RowOf(kMeadow), "Description"), "Get 5 visits each from Butterflies and .");
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "animal visits error : 199"));
}

TEST_F(AchievementsViewTest, AThreeLevelAchievementGildsAStarPerClaimAndEndsDone) {
  Play(engine::DateTime(2020, 1, 1, 12, 0, 0));
  Open(false);
  ShowAchievements();
  const std::string badge = std::string(Testing::kMenu) + "Tabs/Achievements/Notifier";
  // Clears badges that are already lit, so that the badge seen later can only come from the levels
  // reached below.
  GameLogic::NotifierManager::Instance().ReleaseAllNotifiersOfType("AchievementNotifier");
  app_.Step();
  ASSERT_FALSE(Shown(badge));
  AchievementView* row = RowOf(kFireflies);
  ASSERT_TRUE(row);
  EXPECT_EQ(Stars(row, "ProgressStars"), "000-");
  EXPECT_TRUE(On(Part(row, "Progress")));
  EXPECT_FALSE(On(Part(row, "Claim")));

  // Declared before the subscription that captures it by reference, so it is destroyed after it.
  int claims = 0;
  const auto counted = Manager().OnRewardClaimed.Subscribe([&](int) { ++claims; });
  const struct {
    double fireflies;
    int reward;  // golden acorns of the level (tiers 1, 2, 3)
    // The amounts are added up: 10, then 10 + 40 = 50, then 50 + 150 = 200, which are the three
    // targets.
    const char* stars;
  } levels[] = {{10, 5, "100-"}, {40, 10, "110-"}, {150, 20, "111-"}};
  for (const auto& level : levels) {
    // Failures inside the loop carry this string, which shows the level they belong to.
    SCOPED_TRACE(level.stars);
    Manager().Track(AchievementType::Collect, 2, level.fireflies);
    app_.Step();
    EXPECT_TRUE(Shown(badge)) << "a claimable level lights the tab";
    EXPECT_TRUE(On(Part(row, "Claim")));
    EXPECT_FALSE(On(Part(row, "Progress")));
    EXPECT_TRUE(Star(row, "Marker")->Done());
    EXPECT_EQ(Text(row, "Reward/Amount/Text"), std::to_string(level.reward));

    const double before = Acorns();
    const int sent = claims;
    // Both taps land before the server answers.
    ASSERT_TRUE(TapClaim(row));
    // The result is ignored because the first tap may already have hidden the button, and TapNode
    // then returns false.
    TapClaim(row);
    app_.Step(3);
    // Compared with the count before the taps, so a second claim for the same level would show as
    // sent + 2.
    EXPECT_EQ(claims, sent + 1);
    EXPECT_EQ(Acorns(), before + level.reward);
    EXPECT_FALSE(Shown(badge)) << "the claim released the badge";
    EXPECT_TRUE(row->ClaimBound()) << "bound again for the next level";
  }
  // Six taps over three levels, yet one server call per level.
  EXPECT_EQ(services_.backend->Count("ExecuteFunction/ClaimReward"), 3u);
  EXPECT_TRUE(row->Record()->IsFinished());
  // A finished row swaps the holder of its stars: the progress stars and the amount go, and the
  // done stars take over.
  EXPECT_FALSE(On(Part(row, "Reward/ProgressStars")));
  EXPECT_FALSE(On(Part(row, "Reward/Amount")));
  EXPECT_EQ(Stars(row, "DoneStars"), "111-");
  EXPECT_TRUE(On(Part(row, "Done")));
  EXPECT_FALSE(On(Part(row, "Progress")));
  EXPECT_FALSE(On(Part(row, "Claim")));
  EXPECT_FALSE(On(Part(row, "Marker")));
  EXPECT_EQ(Text(row, "Description"), "Catch 200 fireflies.") << "the last level's text";
}

TEST_F(AchievementsViewTest, AOneLevelAchievementShowsOnlyTheBigStar) {
  Play(engine::DateTime(2020, 1, 1, 12, 0, 0));
  // Tracked before the menu opens, so the row is built already claimable instead of being updated
  // while shown.
  Manager().TrackLevel(AchievementType::UseConsumable, 3, 1);
  Open(false);
  ShowAchievements();
  AchievementView* row = RowOf(kGourmet);
  ASSERT_TRUE(row);
  // The three small stars stay hidden and the big one is white until the claim.
  EXPECT_EQ(Stars(row, "ProgressStars"), "---0");
  ASSERT_TRUE(TapClaim(row));
  app_.Step(3);
  EXPECT_TRUE(row->Record()->IsFinished());
  EXPECT_EQ(Stars(row, "DoneStars"), "---1");
  EXPECT_TRUE(On(Part(row, "Done")));
}

TEST_F(AchievementsViewTest, DestroyedRowsLeaveNoHandlerOnTheManager) {
  Play(engine::DateTime(2020, 1, 1, 12, 0, 0));
  Open(false);
  ShowAchievements();
  // One handler per row is the starting point; without it, the empty check after the destruction
  // would prove nothing.
  ASSERT_EQ(Manager().OnAchievementUpdated.Count(), static_cast<std::size_t>(kRowsShipped));
  // A copy of the reference, not a reference into Entries(), because the tab and its list are
  // destroyed below.
  const engine::Ref<AchievementView> old = Tab()->Entries().front();
  // The menu's screen goes (the canvas outlives scene loads, so it is destroyed by hand).
  engine::Object::Destroy(
      engine::UiDriver::Find(std::string(Testing::kMenu))->GetTransform()->Node());
  app_.Step(2);
  ASSERT_FALSE(old);
  EXPECT_TRUE(Manager().OnAchievementUpdated.Empty());
  EXPECT_TRUE(Manager().OnRewardClaimed.Empty());
  // Reports and claims reach no freed row (sanitizers watch).
  Manager().Track(AchievementType::Collect, 2, 10);
  // Raised by hand, since no row is left whose claim button could be tapped.
  Manager().OnRewardClaimed.Invoke(kFireflies);
}

}  // namespace
}  // namespace Orlin::UI
