/*
 * Runs the loading scene frame by frame against a local backend and checks its way from the
 * consent panel through login and table loads to the game scene, and what it shows when a login or
 * a table fails. The fixture registers the content's scenes; a test then prepares its starting
 * state (the stored consent, a failing call, another data folder) before LoadLoadingScene, because
 * the loader acts on it in its first frame. After that the tests step the app and read the outcome
 * through node paths, the loader's stage, the backend's call counts and the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/archetype.h"
#include "engine/assets/build_list.h"
#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/render/screen.h"
#include "engine/testing/source_dirs.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/privacy_dialogue.h"
#include "world/loading/orlin_loading.h"
#include "world/localization/localization_manager.h"
#include "world/player/local_player.h"
#include "world/tests/world_fixture.h"

namespace Orlin::GameLogic::Testing {
namespace {

namespace fs = std::filesystem;

// The shipped loading and game scenes on the backend tests' local services.
class LoadingTest : public WorldTest {
 protected:
  LoadingTest() {
    engine::Screen::SetResolution(540, 960);
    engine::Application::SetDataPath(Content().string());
    // The game scene instances the content's archetypes, as `orlin` finds them.
    engine::ArchetypeLibrary::Main().SetFolder(Content() / "archetypes");
    // LoadScene(0) finds the loading scene only once the build list is registered. EXPECT is used
    // because googletest's ASSERT macros return from the function and so do not compile in a
    // constructor.
    EXPECT_TRUE(engine::RegisterBuildScenes(Content()).empty());
  }
  // Screen is static state, so the size set in the constructor must not outlive the test.
  ~LoadingTest() override { engine::Screen::Reset(); }

  static fs::path Content() { return engine::testing::ProjectSourceDir() / "content"; }

  // Returns after one frame, so the loader's first decisions are already made: tests that check
  // the stage or the login count right after this call rely on that step.
  void LoadLoadingScene() {
    engine::SceneManager::LoadScene(0);
    app_.Step();
  }
  // Null when the node is not there. The tests use the result unchecked, so they call this only
  // while the loading scene is active.
  static OrlinLoading* Loader() {
    engine::SceneNode* node = engine::UiDriver::Find("Loading");
    return node ? node->GetComponent<OrlinLoading>() : nullptr;
  }
  // Looks the node up on each call and does not check it, as Fill does too; both need the loading
  // scene to be active.
  static std::string Percentage() {
    return engine::UiDriver::Find("Canvas/PercentageText")->GetComponent<engine::Text>()->GetText();
  }
  static float Fill() {
    return engine::UiDriver::Find("Canvas/LoadingBar/Fill")
        ->GetComponent<engine::Image>()
        ->FillAmount();
  }
  // True when one text on the screen equals `text` as a whole; a part of it is not enough. Line
  // breaks count as spaces, so "The game server\ndoes not answer." matches "The game server does
  // not answer."
  static bool Showing(const std::string& text) {
    const auto screen = engine::UiDriver::ReadScreen();
    return std::any_of(screen.begin(), screen.end(), [&](const engine::ScreenText& t) {
      std::string joined = t.text;
      std::replace(joined.begin(), joined.end(), '\n', ' ');
      return joined == text;
    });
  }
  std::size_t Logins() const { return services_.backend->Count("LoginWithDeviceId"); }
  bool InGame() const { return engine::SceneManager::GetActiveScene().Name() == "Game"; }

  // Steps frames until the game scene is active, recording the bar's fill on each.
  std::vector<float> RunToGame(int frames = 1200) {
    std::vector<float> fills;
    // The frame limit keeps a stuck load from hanging the test. The loop then ends without the
    // game scene, so callers check InGame() themselves.
    for (int i = 0; i < frames && !InGame(); ++i) {
      app_.Step();
      // The step may just have switched scenes, and the bar's node may be gone with the old one.
      // The last value recorded is therefore that of the last loading frame.
      if (!InGame()) fills.push_back(Fill());
    }
    return fills;
  }
};

TEST_F(LoadingTest, TheConsentIsAskedBeforeAnyLoginAndAgreeingLoadsTheGame) {
  LoadLoadingScene();
  // Many frames without a tap, so a login sent without the consent would show up in the count
  // below.
  app_.Step(120);
  engine::UiDriver driver(app_);
  ASSERT_NE(engine::UiDriver::Find("Canvas/PrivacyDialogue"), nullptr);
  EXPECT_TRUE(engine::UiDriver::Find("Canvas/PrivacyDialogue")->ActiveSelf());
  EXPECT_TRUE(Showing("Please agree to the privacy policy and the terms of use."))
      << engine::UiDriver::ScreenAsText();
  EXPECT_TRUE(Showing("Loading…")) << "the built-in texts show before the backend's";
  EXPECT_EQ(Logins(), 0u);
  EXPECT_EQ(Percentage(), "0%");
  EXPECT_EQ(Loader()->CurrentStage(), OrlinLoading::Stage::WaitingForConsent);

  // The document buttons open their addresses and leave the panel open.
  ASSERT_TRUE(driver.Tap("Canvas/PrivacyDialogue/TermsButton"));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "https://example.org/orlin/terms"));
  EXPECT_EQ(Logins(), 0u);

  ASSERT_TRUE(driver.Tap("Canvas/PrivacyDialogue/AgreeButton"));
  EXPECT_TRUE(Quarn::StashManager::GetBool(PrivacyDialogue::kAgreedFlag, false));
  EXPECT_FALSE(engine::UiDriver::Find("Canvas/PrivacyDialogue")->ActiveSelf());
  EXPECT_FALSE(driver.Tap("Canvas/PrivacyDialogue/AgreeButton")) << "the panel is gone";
  // A second agreement reported by the panel starts nothing more.
  engine::UiDriver::Find("Canvas/PrivacyDialogue")
      ->GetComponent<PrivacyDialogue>()
      ->PrivacyPolicyAgreedEvent.Invoke();

  const std::vector<float> fills = RunToGame();
  ASSERT_TRUE(InGame()) << engine::UiDriver::ScreenAsText();
  EXPECT_EQ(Logins(), 1u);
  EXPECT_EQ(readyCount_, 1);
  ASSERT_FALSE(fills.empty());
  // The bar must not fall back at any frame, also not where the table loads hand over to the scene
  // load.
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  // Some frame has to show exactly one half: all tables are in and the scene load has added
  // nothing yet. 0.5 has an exact float value, so the search by equality is sound.
  EXPECT_NE(std::find(fills.begin(), fills.end(), 0.5f), fills.end());
  EXPECT_EQ(fills.back(), 1.0f);
  EXPECT_TRUE(OrlinTimeManager::Instance().IsInitialized());
  EXPECT_TRUE(LocalPlayer::Instance().IsInitialized());
  EXPECT_EQ(LocalizationManager::Instance().GetLocalization("hello"), "Hello");
  EXPECT_EQ(LocalizationManager::Instance().GetLocalization("PRIVACY_DIALOGUE_AGREE_BUTTON"),
            "Agree")
      << "a built-in key the backend does not list keeps its text";
  EXPECT_EQ(LocalizationManager::Instance().GetLocalization("LOADING_LABEL"),
            "The forest is loading…")
      << "the backend's row overrides the built-in one";
  // The game scene was loaded by build index 1.
  EXPECT_EQ(engine::SceneManager::GetActiveScene().BuildIndex(), 1);
  // A second "ready" is not handled: the clock asked for the server time once.
  const std::size_t timeRequests = services_.backend->Count("GetTime");
  EXPECT_EQ(timeRequests, 1u);
  Backend::BackendManager::OnReady.Invoke();
  // A few frames give a wrongly repeated request the chance to go out before the counts are
  // compared.
  app_.Step(3);
  EXPECT_EQ(services_.backend->Count("GetTime"), timeRequests);
}

TEST_F(LoadingTest, WithTheConsentGivenThePanelNeverShowsAndTheHubStartsInTheFirstFrame) {
  // Stored before the scene loads, since the loader reads it in its first frame; the login is
  // already counted when LoadLoadingScene returns.
  Quarn::StashManager::SetBool(PrivacyDialogue::kAgreedFlag, true);
  LoadLoadingScene();
  EXPECT_FALSE(engine::UiDriver::Find("Canvas/PrivacyDialogue")->ActiveSelf());
  EXPECT_EQ(Loader()->CurrentStage(), OrlinLoading::Stage::WaitingForBackend);
  EXPECT_EQ(Logins(), 1u);
  RunToGame();
  EXPECT_TRUE(InGame());
}

TEST_F(LoadingTest, TheBarAndTextFollowTheLoadsAndTheSceneLoad) {
  Quarn::StashManager::SetBool(PrivacyDialogue::kAgreedFlag, true);
  LoadLoadingScene();
  OrlinLoading* loader = Loader();
  struct Case {
    int left;
    int total;
    const char* text;
    float fill;
  };
  // The table loads fill the first half of the bar: (total - left) / total x 0.5. With 10 of 19
  // left that is 9 / 19 x 0.5 = 0.2368421, shown as 24%.
  const Case cases[] = {{19, 19, "0%", 0.0f}, {10, 19, "24%", 0.2368421f}, {0, 19, "50%", 0.5f}};
  for (const Case& c : cases) {
    loader->OnProgressChanged(c.left, c.total);
    EXPECT_EQ(Percentage(), c.text);
    EXPECT_NEAR(Fill(), c.fill, 1e-6);
  }
  // 50.1 shows as 51%, so the text rounds up. The 23.68 above would give 24% with rounding to the
  // nearest as well and could not tell the two apart.
  loader->UpdateLoadingView(0.501f);
  EXPECT_EQ(Percentage(), "51%");
  // A scene load at 0.45 of its way shows 0.5 + 0.45 / 0.9 x 0.5.
  loader->UpdateLoadingView(0.45f / 0.9f * 0.5f + 0.5f);
  // 0.45f is exactly half of 0.9f, so the value is exactly 0.75 and rounding up does not turn it
  // into 76%.
  EXPECT_EQ(Percentage(), "75%");
}

TEST_F(LoadingTest, ALoginThatNeverAnswersShowsTheErrorAndRetryStartsAgain) {
  Quarn::StashManager::SetBool(PrivacyDialogue::kAgreedFlag, true);
  services_.backend->Fail("LoginWithDeviceId", 2, 1);
  LoadLoadingScene();
  // The two steps bracket the time limit: no panel after 29 s, the panel after 31 s.
  app_.AdvanceSeconds(29);
  EXPECT_FALSE(engine::UiDriver::Find("Canvas/ErrorPanel")->ActiveSelf());
  app_.AdvanceSeconds(2);
  ASSERT_TRUE(engine::UiDriver::Find("Canvas/ErrorPanel")->ActiveSelf());
  EXPECT_EQ(Loader()->CurrentStage(), OrlinLoading::Stage::Stalled);
  EXPECT_TRUE(Showing("The game server does not answer.")) << engine::UiDriver::ScreenAsText();

  engine::UiDriver driver(app_);
  ASSERT_TRUE(driver.Tap("Canvas/ErrorPanel/RetryButton"));
  RunToGame();
  EXPECT_TRUE(InGame());
  // The login that got no answer is counted too, so one retry makes two, while "ready" is still
  // raised once.
  EXPECT_EQ(Logins(), 2u);
  EXPECT_EQ(readyCount_, 1);
}

// A table that cannot be read will not arrive by waiting: the panel says so at once and names
// the table and its error.
TEST_F(LoadingTest, ADamagedTableIsNamedOnThePanelAtOnce) {
  // The damage is done to a copy in the test's own folder, which leaves the fixture's tables whole
  // for other tests.
  const fs::path content = dataDir_ / "damaged-content";
  fs::copy(Backend::Testing::FixtureFolder(), content, fs::copy_options::recursive);
  // Cuts the table off inside a string. The temporary stream closes at the end of the statement,
  // so the text is in the file before the backend restarts on this folder.
  std::ofstream(content / "JSON" / "Trees_v1.json", std::ios::trunc) << R"([{"ID": 1, "Na)";
  services_.Restart(content);
  Quarn::StashManager::SetBool(PrivacyDialogue::kAgreedFlag, true);
  LoadLoadingScene();
  for (int i = 0; i < 600 && Loader()->CurrentStage() != OrlinLoading::Stage::Stalled; ++i)
    app_.Step();
  ASSERT_EQ(Loader()->CurrentStage(), OrlinLoading::Stage::Stalled);
  // Far below the 30 s or so that an unanswered login takes to stall, so the panel comes from the
  // read error and not from the time limit.
  EXPECT_LT(engine::Time::RealtimeSinceStartup(), 10.0);
  app_.Step();
  EXPECT_TRUE(Showing("The game data cannot be read:")) << engine::UiDriver::ScreenAsText();
  const std::string detail =
      engine::UiDriver::Find("Canvas/ErrorPanel/Detail")->GetComponent<engine::Text>()->GetText();
  EXPECT_NE(detail.find("table Trees version 1: damaged JSON"), std::string::npos) << detail;
  EXPECT_EQ(readyCount_, 0);
}

TEST_F(LoadingTest, WithoutBuiltInTextsTheKeysShowAndLoadingGoesOn) {
  const fs::path empty = dataDir_ / "no-resources";
  fs::create_directories(empty);
  // Replaces the path set by the fixture. The scenes were registered from the content folder
  // before, so the loading scene still loads and only its texts are missing.
  engine::Application::SetDataPath(empty.string());
  Quarn::StashManager::SetBool(PrivacyDialogue::kAgreedFlag, true);
  LoadLoadingScene();
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Cannot load PreLoca File!"));
  app_.Step();
  // A key without a text is shown as itself, and the loader still gets to its wait for the
  // backend.
  EXPECT_TRUE(Showing("LOADING_LABEL")) << engine::UiDriver::ScreenAsText();
  EXPECT_EQ(Loader()->CurrentStage(), OrlinLoading::Stage::WaitingForBackend);
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
