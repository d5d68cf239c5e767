/*
 * Drives SceneUtility frame by frame and compares the order of what it announces. The fixture's
 * listeners write each start and finish into log, together with the progress or the loading flag
 * seen at that moment, so the expected lists prove both the sequence and the loader's state during
 * those callbacks. LoadScene only begins a load; the tests step the app until the flag clears
 * before they look at the outcome.
 */
#include "foundation/utilities/scene_utility.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/testing/headless_app.h"

namespace Quarn {
namespace {

class SceneUtilityTest : public ::testing::Test {
 protected:
  SceneUtilityTest() {
    // The two names the loader can find; the failing case asks for one that is not registered.
    engine::SceneManager::RegisterScene("First", [](engine::Scene&) {});
    engine::SceneManager::RegisterScene("Second", [](engine::Scene&) {});
    SceneUtility::OnStartLoadLevel.Add([this](const std::string& name) {
      log.push_back("start " + name + " progress " +
                    std::to_string(SceneUtility::LoadingProgress()));
    });
    SceneUtility::OnFinishedLoadLevel.Add([this](const std::string& name) {
      log.push_back("finished " + name + (SceneUtility::IsCurrentlyLoading() ? " loading" : ""));
    });
  }
  ~SceneUtilityTest() override { engine::SceneManager::ClearRegistry(); }

  void RunUntilIdle() {
    // The limit of 20 frames turns a load that never ends into a failed check instead of a hang.
    for (int i = 0; i < 20 && SceneUtility::IsCurrentlyLoading(); ++i) app.Step();
  }

  engine::HeadlessApp app;
  std::vector<std::string> log;
};

TEST_F(SceneUtilityTest, LoadsAnnouncesAndCompletesAfterTheFlagIsCleared) {
  bool progressSeen = false;
  SceneUtility::LoadScene("First", [&](const std::string& name) {
    log.push_back("completed " + name + (SceneUtility::IsCurrentlyLoading() ? " loading" : ""));
  });
  EXPECT_TRUE(SceneUtility::IsCurrentlyLoading());
  for (int i = 0; i < 20 && SceneUtility::IsCurrentlyLoading(); ++i) {
    // The operation need not exist yet right after LoadScene, so it is looked for in each frame of
    // the load.
    if (SceneUtility::LoadOperation()) progressSeen = true;
    app.Step();
  }
  EXPECT_TRUE(progressSeen);
  // The missing suffix on the last entry shows the flag cleared before the completion callback.
  EXPECT_EQ(log, (std::vector<std::string>{"start First progress 0.000000",
                                           "finished First loading", "completed First"}));
  EXPECT_EQ(SceneUtility::LoadingProgress(), 0.0f);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "First");
}

TEST_F(SceneUtilityTest, AFinishedLoadUnloadsTheAssetsNothingHolds) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("orlin-scene-utility-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "Resources");
  std::ofstream(folder / "Resources" / "note.txt") << "text";
  const std::string saved = engine::Application::DataPath();
  engine::Application::SetDataPath(folder.string());
  // The returned handle is dropped at the end of this statement, so the asset stays loaded with
  // nothing holding it.
  ASSERT_TRUE(engine::Resources::Load<engine::TextAsset>("note"));
  EXPECT_EQ(engine::Resources::LoadedCount(), 1u);
  SceneUtility::LoadScene("First");
  RunUntilIdle();
  app.Step();
  EXPECT_EQ(engine::Resources::LoadedCount(), 0u);
  engine::Application::SetDataPath(saved);
  std::filesystem::remove_all(folder);
}

TEST_F(SceneUtilityTest, ASecondLoadDuringALoadIsDroppedButTheCompletionMayStartTheNext) {
  // A load asked for from a finished listener is refused like any other during a load.
  SceneUtility::OnFinishedLoadLevel.Add(
      [](const std::string&) { SceneUtility::LoadScene("First"); });
  SceneUtility::LoadScene("First", [](const std::string&) { SceneUtility::LoadScene("Second"); });
  SceneUtility::LoadScene("Second");
  EXPECT_EQ(app.Log().Count(engine::LogType::Warning), 1u);
  EXPECT_TRUE(
      app.Log().Contains(engine::LogType::Warning,
                         "Tried to load two scenes simultaneously. Second loading skipped."));
  // One call covers both loads: the completion starts Second at once, so the flag is set again
  // before the loop looks at it.
  RunUntilIdle();
  EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Second");
  EXPECT_EQ(
      log, (std::vector<std::string>{"start First progress 0.000000", "finished First loading",
                                     "start Second progress 0.000000", "finished Second loading"}));
  // One warning from the direct second request and one from the finished listener in each of the
  // two loads.
  EXPECT_EQ(app.Log().Count(engine::LogType::Warning), 3u);
}

TEST_F(SceneUtilityTest, AnUnknownSceneEndsTheLoadWithAnErrorAndLeavesTheLoaderUsable) {
  bool completed = false;
  SceneUtility::LoadScene("Missing", [&](const std::string&) { completed = true; });
  RunUntilIdle();
  EXPECT_FALSE(SceneUtility::IsCurrentlyLoading());
  EXPECT_FALSE(completed);
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error,
                                 "Scene 'Missing' could not be loaded; the load is dropped."));
  EXPECT_EQ(log, (std::vector<std::string>{"start Missing progress 0.000000"}));

  SceneUtility::LoadScene("First");
  RunUntilIdle();
  EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "First");
}

}  // namespace
}  // namespace Quarn
