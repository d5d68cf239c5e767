// The rate-me dialog's conditions, server switch, delay and answers; the information dialogs'
// buttons; the game splash's choice between the seed choice and the next menu; web addresses
// opened only with the http or https scheme.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/loca_data.h"
#include "engine/core/scene_node.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/controls/button.h"
#include "hud/dialogs/information_dialogs.h"
#include "hud/dialogs/orlin_splash_screen.h"
#include "hud/dialogs/rate_me_dialogue.h"
#include "hud/dialogs/web_address.h"
#include "hud/privacy_dialogue.h"
#include "progression/progression_seams.h"
#include "ui_framework/tests/menu_scene.h"
#include "world/localization/localization_manager.h"
#include "world/player/local_player.h"
#include "world/player/player_record.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic {
namespace {

using engine::services::BackendError;
using engine::services::FunctionResult;

// Sets only the level, since that is the value the tests here vary; the splash cases use level 0
// for a tree that is not planted yet.
std::shared_ptr<TreeRecord> TreeAt(int level) {
  auto tree = std::make_shared<TreeRecord>();
  tree->SetTreeLevel(level);
  return tree;
}

// Each scene plays one run of the game. The server check is replaced by one that only stores its
// two callbacks, so a test decides when an answer comes and whether it is a yes, a no or an error,
// and can tell from the number of stored callbacks whether a check was started at all.
struct RateMeScene : Quarn::testing_menus::MenuScene {
  RateMeDialogue* dialog = nullptr;
  DailyLoginMenu* dailyLogin = nullptr;
  engine::Button* later = nullptr;
  engine::Button* never = nullptr;
  engine::Button* rate = nullptr;
  std::shared_ptr<PlayerRecord> record;
  std::vector<RateMeDialogue::ResultCallback> pendingAnswers;
  std::vector<RateMeDialogue::ErrorCallback> pendingErrors;

  // A run of the game with `stored` as the player's record (a new one when null).
  explicit RateMeScene(std::shared_ptr<PlayerRecord> stored = nullptr, int treeLevel = 11) {
    record = stored ? stored : std::make_shared<PlayerRecord>();
    // Ten starts and the default level 11 are the lowest values that CanBeShownNeedsEveryCondition
    // accepts, so a new record qualifies at once. A stored record keeps its own count, which the
    // caller has to set before building the scene.
    if (!stored) record->SetAppStartsSinceRateMeDialogue(10);
    LocalPlayer::Instance().SetRecord(record);
    TreeManager::Instance().SetCurrentTree(TreeAt(treeLevel));
    // The hook is static and captures this scene, so it must not outlive it; the destructor clears
    // it. For the same reason two of these scenes must not overlap, or the end of one would remove
    // the hook of the other.
    RateMeDialogue::featureCheck = [this](RateMeDialogue::ResultCallback r,
                                          RateMeDialogue::ErrorCallback e) {
      pendingAnswers.push_back(std::move(r));
      pendingErrors.push_back(std::move(e));
    };
    AddMenu("Home", 0.0f);
    engine::SceneNode* node = ui.Element("RateMe", engine::Rect(0, 0, 800, 600), managerNode);
    node->SetActive(false);
    dialog = node->AddComponent<RateMeDialogue>();
    later = Button("Later", 100, node);
    never = Button("Never", 300, node);
    rate = Button("Rate", 500, node);
    dialog->rateLaterButton = later;
    dialog->rateNeverButton = never;
    dialog->rateButton = rate;
    engine::SceneNode* daily = ui.Element("DailyLogin", engine::Rect(0, 0, 800, 600), managerNode);
    daily->SetActive(false);
    dailyLogin = daily->AddComponent<DailyLoginMenu>();
    // The manager is added while its node is off and gets its dialogs and start menu before the
    // node goes on, so it does not become active with an empty setup. The Step below then runs the
    // first frame.
    managerNode->SetActive(false);
    manager = managerNode->AddComponent<Quarn::MenuManager>();
    manager->modalDialogs = {engine::Ref<engine::SceneNode>(node),
                             engine::Ref<engine::SceneNode>(daily)};
    manager->startMenu = "Home";
    managerNode->SetActive(true);
    app.Step();
  }
  ~RateMeScene() { RateMeDialogue::featureCheck = nullptr; }

  // The first item placed and the last claim on another day than the scene's game clock.
  void MakeDailyLoginDue() {
    FeatureLockerManager::Instance().HandleItemPlacedEvent();
    record->SetLastDailyLoginClaimTime(engine::DateTime(2020, 1, 1, 0, 0, 0));
  }

  // The x offsets 100, 300 and 500 with a width of 120 leave gaps of 80, so a tap on one button
  // cannot land on its neighbour. The node's name is the last part of the path the driver taps.
  engine::Button* Button(const std::string& name, float x, engine::SceneNode* parent) {
    return ui.BoxAt(name, engine::Rect(x, 400, 120, 60), parent)->AddComponent<engine::Button>();
  }

  void Answer(bool active) {
    ASSERT_EQ(pendingAnswers.size(), 1u) << "one server check";
    FunctionResult r;
    r.functionName = "RateFeatureActive";
    r.result = active;
    // Moved out and both lists emptied before the call, so a check started from inside the
    // callback would be kept instead of being cleared with the old one.
    auto answer = std::move(pendingAnswers.front());
    pendingAnswers.clear();
    pendingErrors.clear();
    answer(r);
  }

  // The server says yes and the delay passes.
  void ShowThroughServer() {
    ASSERT_TRUE(dialog->TryShow());
    Answer(true);
    app.AdvanceSeconds(121);
  }
};

TEST(RateMeDialogueTest, ShowsAfterTheServerAndTheDelayNeverButtonFromTheSecondShowing) {
  // The record outlives the first scene and carries the state between the two runs. The inner
  // block ends the first scene before the second is built, which keeps the second one's server
  // hook in place.
  std::shared_ptr<PlayerRecord> stored;
  {
    RateMeScene s;
    ASSERT_TRUE(s.dialog->TryShow());
    s.Answer(true);
    // Hidden at 119 s and shown at 121 s puts the delay between those two values;
    // ShowThroughServer waits the same 121 s.
    s.app.AdvanceSeconds(119);
    EXPECT_FALSE(s.dialog->IsActive()) << "waits its delay of game time";
    s.app.AdvanceSeconds(2);
    ASSERT_TRUE(s.dialog->IsActive());
    // The record already counts as shown at this point, as checked below, so the button's state
    // has to come from the value before this showing.
    EXPECT_FALSE(s.never->Node()->ActiveSelf()) << "no never button at the first showing";
    EXPECT_EQ(s.record->AppStartsSinceRateMeDialogue(), 0);
    EXPECT_TRUE(s.record->HasShownRateMeAlready());
    EXPECT_FALSE(s.dialog->CanBeShown()) << "once a run";
    EXPECT_FALSE(s.dialog->TryShow());
    EXPECT_TRUE(s.pendingAnswers.empty());

    // Made due only now, with the dialog open, so the one showing counted below comes from the tap
    // on Later.
    s.MakeDailyLoginDue();
    s.app.AdvanceSeconds(0.5);
    ASSERT_TRUE(s.driver.Tap("Canvas/Menus/RateMe/Later"));
    s.app.AdvanceSeconds(0.5);
    EXPECT_FALSE(s.dialog->IsActive());
    EXPECT_EQ(s.dailyLogin->ShownCount(), 1) << "the daily login follows when due";
    EXPECT_TRUE(s.record->ShouldShowRateMe()) << "later keeps it coming back";
    stored = s.record;
  }
  // The showing set the count to 0; without ten new starts the second run would not qualify. The
  // shown flag stays in the record and brings the never button.
  stored->SetAppStartsSinceRateMeDialogue(10);
  RateMeScene next(stored);
  next.ShowThroughServer();
  ASSERT_TRUE(next.dialog->IsActive());
  EXPECT_TRUE(next.never->Node()->ActiveSelf()) << "shown before: the never button is there";
}

TEST(RateMeDialogueTest, CanBeShownNeedsEveryCondition) {
  struct Case {
    bool shouldShow;
    int level;
    int starts;
    bool expected;
  };
  // The rows sit on both sides of each limit: level 11 passes and 10 does not, 10 starts pass and
  // 9 do not. The last row shows that 99 starts do not make up for a missing level.
  const Case cases[] = {
      {true, 11, 10, true},  {true, 30, 15, true}, {false, 11, 10, false},
      {true, 10, 10, false}, {true, 11, 9, false}, {true, 0, 99, false},
  };
  for (const Case& c : cases) {
    auto record = std::make_shared<PlayerRecord>();
    record->SetShouldShowRateMe(c.shouldShow);
    record->SetAppStartsSinceRateMeDialogue(c.starts);
    RateMeScene s(record, c.level);
    EXPECT_EQ(s.dialog->CanBeShown(), c.expected)
        << c.shouldShow << " level " << c.level << " starts " << c.starts;
    // True means only that the server check was started; the dialog itself is not open yet.
    EXPECT_EQ(s.dialog->TryShow(), c.expected);
    EXPECT_EQ(s.pendingAnswers.size(), c.expected ? 1u : 0u) << "the check starts only then";
  }
}

TEST(RateMeDialogueTest, ServerNoOpensTheDailyLoginAndAnErrorIsOnlyLogged) {
  RateMeScene s;
  s.MakeDailyLoginDue();
  ASSERT_TRUE(s.dialog->TryShow());
  s.Answer(false);
  s.app.AdvanceSeconds(200);
  EXPECT_FALSE(s.dialog->IsActive());
  EXPECT_EQ(s.dailyLogin->ShownCount(), 1);

  // The no did not use up this run's showing, so the check can be started a second time.
  ASSERT_TRUE(s.dialog->TryShow());
  ASSERT_EQ(s.pendingErrors.size(), 1u);
  auto error = std::move(s.pendingErrors.front());
  s.pendingAnswers.clear();
  error(BackendError::Make(engine::services::BackendErrorCode::ServiceUnavailable, "down"));
  s.app.AdvanceSeconds(200);
  EXPECT_FALSE(s.dialog->IsActive());
  // Still 1 from the no before: an error, unlike a no, does not open the daily login.
  EXPECT_EQ(s.dailyLogin->ShownCount(), 1);
  EXPECT_TRUE(s.app.Log().Contains(engine::LogType::Error,
                                   "Error at 'IsFeatureActive' request: ServiceUnavailable"));
}

TEST(RateMeDialogueTest, OnlyTheExactTriggerLevelStartsTheCheckFromTheUpgradeEffect) {
  // Level 12 is above the limit that CanBeShown needs, which takes level 30 too, but the upgrade
  // effect asks for level 11 itself.
  for (int level : {11, 12}) {
    RateMeScene s(nullptr, level);
    TreeManager::Instance().OnTreeUpgradeEffect.Invoke();
    EXPECT_EQ(s.pendingAnswers.size(), level == 11 ? 1u : 0u) << "level " << level;
  }
}

TEST(RateMeDialogueTest, RateAndNeverEndItForGood) {
  for (const char* answer : {"Rate", "Never"}) {
    RateMeScene s;
    s.record->SetHasShownRateMeAlready(true);  // the never button is there
    auto store = std::make_shared<GameData::LocaData>();
    store->KEY = "RATE_ME_ANDROID_STORE_URL";
    // The same address in all four language fields makes the result independent of which of them
    // is in use.
    store->DE = store->EN = store->FR = store->IT = "https://store.example.org/orlin";
    LocalizationManager::Instance().SetLocaDatas({store});
    s.ShowThroughServer();
    ASSERT_TRUE(s.dialog->IsActive());
    s.app.AdvanceSeconds(0.5);
    ASSERT_TRUE(s.driver.Tap(std::string("Canvas/Menus/RateMe/") + answer));
    s.app.AdvanceSeconds(0.5);
    EXPECT_FALSE(s.dialog->IsActive()) << answer;
    EXPECT_FALSE(s.record->ShouldShowRateMe()) << answer;
    EXPECT_EQ(s.app.Log().Contains(engine::LogType::Log, "Open URL: https://store.example.org"),
              std::string(answer) == "Rate");
    // Fifty starts rule out the count as the reason for the refusal.
    s.record->SetAppStartsSinceRateMeDialogue(50);
    EXPECT_FALSE(s.dialog->CanBeShown()) << answer;
  }
}

TEST(RateMeDialogueTest, BlockerTapDoesNothing) {
  RateMeScene s;
  engine::SceneNode* blocker =
      s.ui.BoxAt("Blocker", engine::Rect(0, 0, 800, 300), s.dialog->Node());
  s.dialog->blocker = blocker;
  s.ShowThroughServer();
  s.dialog->HandleBlockerClickedEvent(blocker);
  s.app.AdvanceSeconds(0.5);
  EXPECT_TRUE(s.dialog->IsActive());
}

TEST(WebAddressTest, OnlyHttpAndHttpsAreOpened) {
  engine::HeadlessApp app;
  struct Case {
    const char* address;
    bool opened;
  };
  // The scheme is compared without regard to case, and a scheme with nothing after it is refused.
  // A bare localization key has no scheme, so it is refused as well.
  const Case cases[] = {
      {"https://example.org/store", true},
      {"HTTP://example.org", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"https://", false},
      {"RATE_ME_ANDROID_STORE_URL", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UI::OpenWebAddress(c.address), c.opened) << c.address;
    if (c.opened) {
      EXPECT_TRUE(app.Log().Contains(engine::LogType::Log, std::string("Open URL: ") + c.address));
    }
  }
}

TEST(InformationDialogsTest, CloseHidesAndConnectOpensTheChatPage) {
  Quarn::testing_menus::MenuScene s;
  s.AddMenu("Home", 0.0f);
  engine::SceneNode* node = s.ui.Element("EndGame", engine::Rect(0, 0, 800, 600), s.managerNode);
  node->SetActive(false);
  auto* dialog = node->AddComponent<EndGameDialogue>();
  dialog->closeButton = s.ui.BoxAt("Close", engine::Rect(700, 20, 80, 80), node);
  dialog->connectButton = s.ui.BoxAt("Connect", engine::Rect(300, 400, 200, 80), node);
  dialog->chatInvitationUrl = "https://chat.example.org/invite";
  s.managerNode->SetActive(false);
  s.manager = s.managerNode->AddComponent<Quarn::MenuManager>();
  s.manager->modalDialogs = {engine::Ref<engine::SceneNode>(node)};
  s.manager->startMenu = "Home";
  s.managerNode->SetActive(true);
  s.app.Step();

  dialog->Show();
  s.app.AdvanceSeconds(0.5);
  ASSERT_TRUE(dialog->IsActive());
  ASSERT_TRUE(s.driver.Tap("Canvas/Menus/EndGame/Connect"));
  s.app.AdvanceSeconds(0.5);
  EXPECT_TRUE(
      s.app.Log().Contains(engine::LogType::Log, "Open URL: https://chat.example.org/invite"));
  EXPECT_TRUE(dialog->IsActive()) << "connect leaves the dialog open";
  ASSERT_TRUE(s.driver.Tap("Canvas/Menus/EndGame/Close"));
  s.app.AdvanceSeconds(0.5);
  EXPECT_FALSE(dialog->IsActive());
}

TEST(OrlinSplashScreenTest, UnplantedTreeGoesToTheSeedChoiceElseToTheNextMenu) {
  struct Case {
    std::shared_ptr<TreeRecord> tree;
    const char* expected;
  };
  // A missing record counts like level 0. The next menu is set in all three cases, so the tree
  // alone decides.
  const Case cases[] = {
      {nullptr, "ChooseSeedMenu"}, {TreeAt(0), "ChooseSeedMenu"}, {TreeAt(3), "Home"}};
  for (const Case& c : cases) {
    Quarn::testing_menus::MenuScene s;
    TreeManager::Instance().SetCurrentTree(c.tree);
    auto* splash = s.AddMenu<OrlinSplashScreen>("Splash", 0.0f);
    splash->duration = 2.0f;
    splash->nextMenu = s.AddMenu("Home", 0.0f);
    s.AddMenu("ChooseSeedMenu", 0.0f);
    s.Start("Splash");
    // With a duration of 2 s the checks fall at 1.0 s, before the end, and at 2.5 s, after it.
    s.app.AdvanceSeconds(1.0);
    EXPECT_EQ(s.manager->CurrentMenu(), splash) << "waits its duration";
    s.app.AdvanceSeconds(1.5);
    ASSERT_NE(s.manager->CurrentMenu(), nullptr);
    EXPECT_EQ(s.manager->CurrentMenu()->Name(), c.expected);
  }
}

TEST(OrlinSplashScreenTest, WithoutANextMenuItWarnsAndStays) {
  Quarn::testing_menus::MenuScene s;
  auto* splash = s.AddMenu<OrlinSplashScreen>("Splash", 0.0f);
  splash->duration = 1.0f;
  s.Start("Splash");
  s.app.AdvanceSeconds(1.5);
  EXPECT_EQ(s.manager->CurrentMenu(), splash);
  EXPECT_TRUE(s.app.Log().Contains(
      engine::LogType::Warning, "SplashScreen: no target menu defined! Splash screen won't close"));
}

TEST(PrivacyDialogueTest, AgreeingWritesTheFlagToTheFileAtOnceAndOnlyWebAddressesOpen) {
  engine::HeadlessApp app;
  // The process id keeps test runs at the same time apart, and the folder is emptied first in case
  // an earlier process with the same id left one behind.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("orlin-privacy-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Installed before the agree click, so that the flag is written to the file in this folder.
  engine::SettingsStore::SetDefault(
      std::make_shared<engine::SettingsStore>(folder / "settings.db"));

  std::vector<std::shared_ptr<GameData::LocaData>> rows;
  for (const auto& [key, text] : {std::pair{"TERMS_URL", "file:///etc/passwd"},
                                  std::pair{"PRIVACY_URL", "https://example.org/privacy"}}) {
    auto row = std::make_shared<GameData::LocaData>();
    row->KEY = key;
    row->EN = text;
    rows.push_back(row);
  }
  LocalizationManager::Instance().SetLocaDatas(rows);

  engine::SceneNode* node = engine::SceneNode::Create("PrivacyDialogue");
  auto* panel = node->AddComponent<PrivacyDialogue>();
  panel->termsOfUseLocaKey = "TERMS_URL";
  panel->privacyPolicyLocaKey = "PRIVACY_URL";
  int agreed = 0;
  panel->PrivacyPolicyAgreedEvent.Add([&agreed] { ++agreed; });

  panel->HandleTermsOfUseClick();
  panel->HandlePrivacyPolicyClick();
  EXPECT_FALSE(app.Log().Contains(engine::LogType::Log, "Open URL: file:///etc/passwd"));
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Log, "Open URL: https://example.org/privacy"));

  panel->HandleAgreeClick();
  EXPECT_EQ(agreed, 1);
  // A second store on the same file sees the consent once the first one's writer has written
  // (no further save asked for).
  ASSERT_TRUE(engine::SettingsStore::Default()->WaitUntilWritten());
  // The fallback passed to GetInt is 0, so a 1 can only come from the file.
  engine::SettingsStore reread(folder / "settings.db");
  EXPECT_EQ(reread.GetInt(PrivacyDialogue::kAgreedFlag, 0), 1);

  // The default store is shared by the whole process, so it is taken out before its folder is
  // deleted and later tests do not inherit it.
  engine::SettingsStore::SetDefault(nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Orlin::GameLogic
