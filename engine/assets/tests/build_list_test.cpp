/*
 * Registers the scenes named in scenes/build.json of a content folder and checks the errors
 * returned and the resulting scene count. The fixture writes three scene files, one of them cut
 * off in the middle, and a test adds its own list beside them or none. The scene registry is
 * reached through static calls, so tests either clear it first or check that registering replaces
 * what was there.
 */
#include "engine/assets/build_list.h"

#include <gtest/gtest.h>

#include "content_folder.h"
#include "engine/core/scene_manager.h"

namespace assettest {
namespace {

using engine::RegisterBuildScenes;
using engine::SceneManager;

class BuildListTest : public ContentFolderTest {
 protected:
  BuildListTest() {
    Write("scenes/Loading.json", R"({"nodes": [{"name": "Loader"}]})");
    Write("scenes/Game.json", R"({"nodes": [{"name": "World"}, {"name": "Hud"}]})");
    Write("scenes/Broken.json", R"({"nodes": [{"name": "World")");
  }
};

TEST_F(BuildListTest, ScenesLoadByTheirPositionInTheList) {
  // Registered by hand beforehand: a good list replaces the registry instead of adding to it, so
  // the count below is 2 and not 3.
  SceneManager::RegisterScene("Leftover", [](engine::Scene&) {});
  Write("scenes/build.json", R"({"scenes": ["Loading", "Game"]})");
  EXPECT_TRUE(RegisterBuildScenes(folder_).empty());
  EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 2);
  EXPECT_FALSE(SceneManager::IsRegistered("Leftover"));

  ASSERT_TRUE(SceneManager::LoadScene(1));
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Game");
  EXPECT_EQ(SceneManager::GetActiveScene().RootCount(), 2u);
  auto operation = SceneManager::LoadSceneAsync(0);
  ASSERT_TRUE(operation);
  // Loading may take several steps; the limit of ten makes a load that never finishes fail the
  // check below instead of hanging the test.
  for (int i = 0; i < 10 && !operation->IsDone(); ++i) app_.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Loading");
}

TEST_F(BuildListTest, ABadListRegistersNothing) {
  struct Case {
    const char* list;
    const char* message;
  } cases[] = {
      {"[", "not valid JSON"},
      {R"({"scenes": ["Game")", "not valid JSON"},
      {R"({"scenes": "Game"})", "expected {\"scenes\""},
      {R"({"scenes": ["Game", "Missing"]})", "scene 1: no scene file"},
      {R"({"scenes": ["Game", "Game"]})", "'Game' is listed twice"},
      {R"({"scenes": ["../Game"]})", "scene 0: expected a scene name"},
      {R"({"scenes": [3]})", "scene 0: expected a scene name"},
      {R"({"scenes": ["Game", "Broken"]})", "scene 1: "},
  };
  for (const Case& c : cases) {
    // Cleared for each case so that a count of 0 speaks for this list alone. In ["Game",
    // "Missing"] the first scene is good, yet it must not be registered either.
    SceneManager::ClearRegistry();
    Write("scenes/build.json", c.list);
    const std::vector<std::string> errors = RegisterBuildScenes(folder_);
    ASSERT_FALSE(errors.empty()) << c.list;
    EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find("build.json"), std::string::npos) << errors.front();
    EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 0) << c.list;
  }
}

TEST_F(BuildListTest, ContentWithoutAListRegistersNothingAndIsNoError) {
  // No build.json is written here, so an empty result means that a missing list is accepted.
  SceneManager::ClearRegistry();
  EXPECT_TRUE(RegisterBuildScenes(folder_).empty());
  EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 0);
}

}  // namespace
}  // namespace assettest
