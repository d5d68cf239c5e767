#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/render/screen.h"
#include "engine/runtime/base64.h"
#include "engine/settings/settings_store.h"
#include "foundation/serialization/custom_serializer.h"
#include "foundation/serialization/stash_manager.h"
#include "platform/lifecycle/detect_application_quit.h"
#include "progression/progression_seams.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"
#include "world/tests/world_fixture.h"
#include "world/trees/seed_planting.h"

namespace Orlin::GameLogic::Testing {
namespace {

using engine::DateTime;
using Quarn::DetectApplicationQuit;

// The player on a settings file, with the hub ready (its configuration: 60 s away time, at
// most 7200 s of offline score) and the stand-in tree at level 1 growing `pointsPerSecond`.
class PlayerTest : public WorldTest {
 protected:
  PlayerTest() {
    settingsFile_ = dataDir_ / "settings.db";
    UseSettingsFile();
  }

  void UseSettingsFile() {
    engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>(settingsFile_));
  }
  void StartGame() {
    StartHub();
    RunUntilReady();
    ASSERT_EQ(readyCount_, 1);
    ASSERT_TRUE(StartClock());
  }
  // Stores a level-1 tree of the first tree row's ID, its tables up to date, with 80 of 100
  // water; the next Load starts the tree manager with it.
  void PlantTree(double pointsPerSecond) {
    TreeManager::Instance().ShutDown();
    auto row = std::make_shared<GameData::TreeData>();
    row->ID = hub_->GameData().Trees().front()->ID;
    GameData::UpdateSteps step;
    step.Level = 1;
    step.PointsPerSecond = pointsPerSecond;
    step.WaterCapacity = 100;
    row->TreeUpdateSteps = {step};
    auto tree = std::make_shared<TreeRecord>(row);
    tree->SetTreeLevel(1);
    tree->SetWaterLevel(80);
    const auto& versions = hub_->GameData().Config()->JsonVersions;
    tree->Sockets()->SetDataVersion(versions->SocketsVersion);
    auto db = std::make_shared<TreeRuntimeDatabase>();
    db->SetDataVersion(versions->TreesVersion);
    db->Add(tree);
    Quarn::StashManager::SetObject(TreeManager::kRecordKey, db);
  }
  // Time passes with no frame (the app is in the background).
  void Away(double seconds) {
    app_.RealClock().Advance(seconds);
    app_.WallClock().AdvanceSeconds(seconds);
  }
  // The player record as a second process would read it from the file now.
  std::shared_ptr<PlayerRecord> RecordOnDisk() {
    engine::SettingsStore other(settingsFile_);
    if (!other.HasKey(LocalPlayer::kRecordKey)) return nullptr;
    return Quarn::Serialization::CustomSerializer::DeserializeFromString<PlayerRecord>(
        other.GetString(LocalPlayer::kRecordKey));
  }

  std::filesystem::path settingsFile_;
};

TEST_F(PlayerTest, AFirstStartStoresANewRecordAndStartsTheWorld) {
  StartGame();
  int initialized = 0;
  const auto handle = LocalPlayer::OnInitialize.Add([&] { ++initialized; });
  LocalPlayer& player = LocalPlayer::Instance();
  player.Load();
  LocalPlayer::OnInitialize.Remove(handle);

  EXPECT_TRUE(player.IsInitialized());
  EXPECT_EQ(initialized, 1);
  ASSERT_TRUE(TreeManager::Instance().IsInitialized());
  ASSERT_NE(TreeManager::Instance().CurrentTree(), nullptr);
  EXPECT_EQ(TreeManager::Instance().CurrentTree()->TreeLevel(), 0);
  EXPECT_TRUE(Quarn::StashManager::HasKey(TreeManager::kRecordKey));
  EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
  EXPECT_EQ(engine::Screen::SleepTimeout(), 3600);
  EXPECT_TRUE(Quarn::StashManager::HasKey(LocalPlayer::kRecordKey));
  EXPECT_EQ(player.Record()->OfflineBonusStartTime(), OrlinTimeManager::Instance().CurrentTime());
  EXPECT_EQ(player.Record()->Player(), &player);
  EXPECT_EQ(player.Record()->AppStartsSinceRateMeDialogue(), 1);
  EXPECT_EQ(OfflineScoreDialogue::Instance().shownCount, 0);
  // The player, the clock and the notifications are savables; the player once only.
  auto& savables = OrlinTimeManager::Instance().SavableInstances();
  EXPECT_EQ(std::count(savables.begin(), savables.end(), &player), 1);
}

TEST_F(PlayerTest, EcoPointsReportProgressBeforeTheEventAndRefuseNonFiniteAmounts) {
  StartGame();
  LocalPlayer& player = LocalPlayer::Instance();
  player.Load();
  std::vector<std::pair<double, double>> changes;
  double progressAtEvent = -1;
  // The fixture's achievement that counts collected eco points.
  const auto collectAchievement = AchievementManager::Instance().GetRecordById(4);
  ASSERT_NE(collectAchievement, nullptr);
  const auto handle = LocalPlayer::OnEcoPointsChanged.Add([&](double before, double after) {
    changes.emplace_back(before, after);
    progressAtEvent = collectAchievement ? collectAchievement->CurrentAmount() : -1;
  });
  player.AddEcoPoints(5);
  EXPECT_EQ(progressAtEvent, 5);
  player.ReduceEcoPoints(3);
  player.SetEcoPoints(100);
  EXPECT_EQ(player.EcoPoints(), 100);
  EXPECT_EQ(player.HighScore(), 5) << "payments and a set balance never lower the high score";

  const double bad[] = {
      std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max()};
  for (double amount : bad) {
    player.AddEcoPoints(amount);      // max(): accepted, the balance is max() then
    player.ReduceEcoPoints(-amount);  // max(): the balance would overflow
    if (!std::isfinite(amount)) player.SetEcoPoints(amount);
  }
  player.AddEcoPoints(std::numeric_limits<double>::max());  // overflows too
  LocalPlayer::OnEcoPointsChanged.Remove(handle);
  EXPECT_TRUE(std::isfinite(player.EcoPoints()));
  EXPECT_TRUE(std::isfinite(player.HighScore()));
  ASSERT_EQ(changes.size(), 4u);  // the three above and the one max() added
  EXPECT_EQ(changes[0], std::make_pair(0.0, 5.0));
  EXPECT_EQ(changes[1], std::make_pair(5.0, 2.0));
  EXPECT_EQ(changes[2], std::make_pair(2.0, 100.0));
  EXPECT_GE(app_.Log().Count(engine::LogType::Error), 9u);
}

TEST_F(PlayerTest, FocusLossWritesEverySavableToDiskAtOnceAndOnlyAReturnAfterItCatchesUp) {
  StartGame();
  PlantTree(10);
  LocalPlayer& player = LocalPlayer::Instance();
  player.Load();
  const auto& tree = TreeManager::Instance().CurrentTree();
  ASSERT_NE(tree, nullptr);
  player.AddEcoPoints(42);
  OrlinTimeManager::Instance().TryAddNewGlobalTimer(GlobalTimerType::FreeOffer, "Free_Offer_1",
                                                    OrlinTimeManager::Instance().CurrentTime());
  Away(1);
  DetectApplicationQuit::RaiseApplicationFocusEvent(false);
  EXPECT_TRUE(player.IsPaused());
  // No frame runs: the store's writer puts the save on disk by itself.
  ASSERT_TRUE(engine::SettingsStore::Default()->WaitUntilWritten());
  const auto stored = RecordOnDisk();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->EcoPoints(), 42);
  EXPECT_EQ(stored->OfflineBonusStartTime(), OrlinTimeManager::Instance().CurrentTime());
  {
    engine::SettingsStore other(settingsFile_);
    EXPECT_TRUE(other.HasKey(OrlinTimeManager::kGlobalTimersKey));
  }
  EXPECT_EQ(OrlinTimeManager::Instance().AutosaveCounter(), OrlinTimeManager::AUTOSAVE_INTERVAL);

  DetectApplicationQuit::RaiseApplicationFocusEvent(true);
  DetectApplicationQuit::RaiseApplicationFocusEvent(true);  // a repeated report
  EXPECT_EQ(tree->WaterLevel(), 80) << "water is kept under 60 s away";
  EXPECT_EQ(OfflineScoreDialogue::Instance().shownCount, 0) << "1 s away is below 60 s";
}

TEST_F(PlayerTest, TheOfflineScoreIsTheCappedTimeAwayTimesTheTreesPointsPerMinuteRoundedUp) {
  StartGame();
  struct Case {
    double pointsPerSecond;
    double away;
    double offered;  // 0: not offered
  };
  const Case cases[] = {
      {10, 3600, 600},
      {10, 30, 0},                   // below the away time
      {10, 10000, 1200},             // capped at 7200 s
      {0.5, 3601, 31},               // 30.008 rounded up
      {279620.275, 3600, 16777217},  // above 2^24: a float would give 16777216
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.away);
    PlantTree(c.pointsPerSecond);
    LocalPlayer& player = LocalPlayer::Instance();
    player.Load();
    auto& dialog = OfflineScoreDialogue::Instance();
    const int shown = dialog.shownCount;
    DetectApplicationQuit::RaiseApplicationFocusEvent(false);
    Away(c.away);
    DetectApplicationQuit::RaiseApplicationFocusEvent(true);
    if (c.offered == 0) {
      EXPECT_EQ(dialog.shownCount, shown);
    } else {
      EXPECT_EQ(dialog.shownCount, shown + 1);
      EXPECT_EQ(dialog.OfflineGeneratedPoints(), c.offered);
    }
  }
}

TEST_F(PlayerTest, AQuitAndARestartRestoreTheRecordAndOfferTheTimeAway) {
  StartGame();
  PlantTree(6);
  LocalPlayer& player = LocalPlayer::Instance();
  player.Load();
  player.AddEcoPoints(500);
  player.ReduceEcoPoints(200);
  app_.Step(30);
  // The lifecycle relay's quit (the engine's quit would also tear the backend hub down).
  player.HandleApplicationQuitEvent();
  // The program waits for the store's writer before it ends.
  ASSERT_TRUE(engine::SettingsStore::Default()->WaitUntilWritten());
  const DateTime left = OrlinTimeManager::Instance().CurrentTime();
  const auto stored = RecordOnDisk();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->EcoPoints(), 300);
  EXPECT_EQ(stored->EcoPointsHighScore(), 500);
  EXPECT_EQ(stored->OfflineBonusStartTime(), left);

  // Ten minutes later the program starts again on the same file.
  Away(600);
  player.Load();
  EXPECT_EQ(player.EcoPoints(), 300);
  EXPECT_EQ(player.HighScore(), 500);
  EXPECT_EQ(player.Record()->OfflineBonusStartTime(), left);
  EXPECT_EQ(OfflineScoreDialogue::Instance().shownCount, 1);
  EXPECT_EQ(OfflineScoreDialogue::Instance().OfflineGeneratedPoints(), 600.0 * 6 / 60);
}

// The phone kills the app in the background once it lost the focus and the store's writer has
// written (no frame runs in between): what the focus loss saved is there at the next start.
TEST_F(PlayerTest, AKillRightAfterFocusLossKeepsTheSave) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    LocalPlayer& player = LocalPlayer::Instance();
    player.Load();
    player.AddEcoPoints(77);
    DetectApplicationQuit::RaiseApplicationFocusEvent(false);
    if (!engine::SettingsStore::Default()->WaitUntilWritten()) _exit(4);
    raise(SIGKILL);
    _exit(3);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  const auto stored = RecordOnDisk();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->EcoPoints(), 77);
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing

namespace Orlin::GameLogic::Testing {
namespace {

// The stored text of `key` with the first 8 bytes holding `from` replaced by `to`: a value a
// damaged or edited settings file may hold and the game itself would never write.
std::string StoredWithDouble(std::string_view key, double from, double to) {
  std::vector<std::uint8_t> bytes = engine::Base64::Decode(Quarn::StashManager::GetString(key));
  std::uint8_t a[sizeof from], b[sizeof to];
  std::memcpy(a, &from, sizeof from);
  std::memcpy(b, &to, sizeof to);
  const auto at = std::search(bytes.begin(), bytes.end(), std::begin(a), std::end(a));
  EXPECT_NE(at, bytes.end());
  if (at != bytes.end()) std::copy(std::begin(b), std::end(b), at);
  return engine::Base64::Encode(bytes);
}

TEST_F(PlayerTest, StoredBalancesNoGameReachesAreRefusedAndKeptAside) {
  StartGame();
  PlantTree(6);
  constexpr double kMarker = 4321.25;
  for (const double stored : {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), 1e308, -5.0, 3304.0}) {
    auto record = PlayerRecord::Create();
    record->SetEcoPoints(kMarker);
    Quarn::StashManager::SetObject(LocalPlayer::kRecordKey, record);
    const std::string text = StoredWithDouble(LocalPlayer::kRecordKey, kMarker, stored);
    Quarn::StashManager::SetString(LocalPlayer::kRecordKey, text);
    LocalPlayer& player = LocalPlayer::Instance();
    player.Load();
    const std::string side = Quarn::StashManager::UnreadableKey(LocalPlayer::kRecordKey, text);
    if (stored == 3304.0) {  // a balance a game reaches is taken as it is
      EXPECT_EQ(player.EcoPoints(), 3304.0);
      EXPECT_FALSE(Quarn::StashManager::HasKey(side));
      continue;
    }
    EXPECT_EQ(player.EcoPoints(), 0) << stored;
    EXPECT_EQ(Quarn::StashManager::GetString(side), text) << stored;
    Quarn::StashManager::DeleteKey(side);
  }
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "outside 0 to 2^53"));
}

TEST_F(PlayerTest, StoredTreeLevelsOffTheStepsAndWaterThatIsNoLevelAreRefused) {
  StartGame();
  struct Case {
    int level;
    double water;
    bool refused;
  };
  const Case cases[] = {
      {-1, 10, true},
      {6, 10, true},  // the fixture's steps end at level 5
      {999, 10, true},
      {std::numeric_limits<int>::max(), 10, true},
      {2, std::numeric_limits<double>::quiet_NaN(), true},
      {2, -std::numeric_limits<double>::infinity(), true},
      {5, 10, false},
  };
  for (const Case& c : cases) {
    TreeManager::Instance().ShutDown();
    auto tree = std::make_shared<TreeRecord>(hub_->GameData().Trees().front());
    tree->SetTreeLevel(c.level);
    tree->SetWaterLevel(c.water);
    auto db = std::make_shared<TreeRuntimeDatabase>();
    db->Add(tree);
    Quarn::StashManager::SetObject(TreeManager::kRecordKey, db);
    const std::string text = Quarn::StashManager::GetString(TreeManager::kRecordKey);
    LocalPlayer::Instance().Load();
    const std::string side = Quarn::StashManager::UnreadableKey(TreeManager::kRecordKey, text);
    ASSERT_NE(TreeManager::Instance().CurrentTree(), nullptr);
    EXPECT_EQ(TreeManager::Instance().CurrentTree()->TreeLevel(), c.refused ? 0 : c.level)
        << c.level << " " << c.water;
    EXPECT_EQ(Quarn::StashManager::GetString(side) == text, c.refused) << c.level;
    Quarn::StashManager::DeleteKey(side);
  }
}

// The device's clock set a day back for a short run and then right again: the offline start
// does not move back with it, so the time away is paid once, for what it really was.
TEST_F(PlayerTest, TheDeviceClockMovedBackAndForthPaysTheTimeAwayOnce) {
  StartGame();
  PlantTree(6);
  LocalPlayer& player = LocalPlayer::Instance();
  player.Load();
  player.HandleApplicationQuitEvent();
  const DateTime left = player.Record()->OfflineBonusStartTime();
  OfflineScoreDialogue& dialog = OfflineScoreDialogue::Instance();

  app_.WallClock().AdvanceSeconds(-86400);
  ASSERT_TRUE(StartClock());
  player.Load();
  const int shown = dialog.shownCount;
  app_.Step(30);
  player.HandleApplicationQuitEvent();
  EXPECT_EQ(player.Record()->OfflineBonusStartTime(), left);

  // Ten minutes after leaving, on the right clock: ten minutes' score (6 points a second, a
  // sixtieth of it), not the whole capped 7200 s.
  app_.WallClock().AdvanceSeconds(86400 + 600);
  ASSERT_TRUE(StartClock());
  player.Load();
  ASSERT_EQ(dialog.shownCount, shown + 1);
  EXPECT_GE(dialog.OfflineGeneratedPoints(), 600.0 * 6 / 60);
  EXPECT_LT(dialog.OfflineGeneratedPoints(), 700.0 * 6 / 60);
}

// A tree record that is lost (empty or unreadable) sends the player back to the seed: planting
// again keeps the balance earned, and a new player starts with the configured one.
TEST_F(PlayerTest, PlantingAgainAfterALostTreeRecordKeepsTheBalance) {
  StartGame();
  for (const double balance : {3304.0, 0.0}) {
    TreeManager::Instance().ShutDown();
    auto record = PlayerRecord::Create();
    record->SetEcoPoints(balance);
    Quarn::StashManager::SetObject(LocalPlayer::kRecordKey, record);
    Quarn::StashManager::SetString(TreeManager::kRecordKey, "");
    LocalPlayer& player = LocalPlayer::Instance();
    player.Load();
    ASSERT_EQ(TreeManager::Instance().CurrentTree()->TreeLevel(), 0);
    ASSERT_TRUE(SeedPlanting::PlantSeed());
    EXPECT_EQ(TreeManager::Instance().CurrentTree()->TreeLevel(), 1);
    EXPECT_EQ(player.EcoPoints(), balance > 0 ? balance : 100.0);
  }
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "the stored text is empty"));
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
