#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/archetype.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"
#include "scene_types.h"

namespace {

using assettest::Marker;
using assettest::Recorder;
using engine::Archetype;
using engine::ArchetypeLibrary;
using engine::SceneNode;

constexpr const char* kLamp = R"({"nodes": [
  {"name": "Lamp", "components": [
     {"class": "Recorder", "fields": {"level": 2, "target": {"$ref": "Lamp/Bulb"},
                                      "marker": {"$ref": "Lamp/Bulb"}}}],
   "children": [{"name": "Bulb", "components": [{"class": "Marker", "fields": {"weight": 1}}]}]}]})";

class ArchetypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::Awakened().clear();
    std::filesystem::create_directories(dir_ / "Props");
    Write("Props/Lamp.json", kLamp);
    Write("Pair.json", R"({"nodes": [{"name": "A"}, {"name": "B"}]})");
    Write("Broken.json", R"({"nodes": [{"name": "A", "components": [{"class": "Nope"}]}]})");
    Write("notes.txt", "not an archetype");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
  }

  engine::HeadlessApp app;
  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("orlin-archetypes-" + std::to_string(::getpid()));
};

TEST_F(ArchetypeTest, TwoInstancesAreIndependentTreesWithTheirOwnReferences) {
  ArchetypeLibrary library(dir_);
  std::shared_ptr<const Archetype> lamp = library.Load("Props/Lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(library.Load("Props/Lamp"), lamp);  // kept after the first read
  EXPECT_EQ(lamp->Name(), "Props/Lamp");

  SceneNode* first = lamp->Instantiate();
  SceneNode* second = lamp->Instantiate();
  ASSERT_TRUE(first && second);
  ASSERT_NE(first, second);
  for (SceneNode* copy : {first, second}) {
    SceneNode* bulb = copy->FindChild("Bulb");
    ASSERT_NE(bulb, nullptr);
    auto* r = copy->GetComponent<Recorder>();
    EXPECT_EQ(r->target.Get(), bulb);
    EXPECT_EQ(r->marker.Get(), bulb->GetComponent<Marker>());
  }
  EXPECT_EQ(Recorder::Awakened().size(), 2u);
  first->GetComponent<Recorder>()->level = 40;
  first->FindChild("Bulb")->GetComponent<Marker>()->weight = 50;
  EXPECT_EQ(second->GetComponent<Recorder>()->level, 2);
  EXPECT_EQ(second->FindChild("Bulb")->GetComponent<Marker>()->weight, 1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().RootCount(), 2u);
}

TEST_F(ArchetypeTest, TheLibraryListsItsFilesAndRefusesBadNamesAndData) {
  ArchetypeLibrary library(dir_);
  EXPECT_EQ(library.Names(), (std::vector<std::string>{"Broken", "Pair", "Props/Lamp"}));
  EXPECT_TRUE(library.Exists("Props/Lamp"));
  EXPECT_FALSE(library.Exists("../Props/Lamp"));

  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"Missing", "'Missing' not found"},
      {"Pair", "exactly one root node, not 2"},
      {"Broken", "A: component 'Nope': unknown class 'Nope'"},
      {"", "is not a valid name"},
      {"../Props/Lamp", "is not a valid name"},
      {"Props/../Pair", "is not a valid name"},
      {"/etc/passwd", "is not a valid name"},
      {"Props//Lamp", "is not a valid name"},
      {"Props\\Lamp", "is not a valid name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.Log().Clear();
    EXPECT_EQ(library.Load(c.name), nullptr);
    EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, c.message));
  }

  // A fixed file loads on the next try; another folder forgets what was loaded.
  Write("Broken.json", R"({"nodes": [{"name": "A"}]})");
  EXPECT_NE(library.Load("Broken"), nullptr);
  library.SetFolder(dir_ / "Props");
  EXPECT_EQ(library.Names(), (std::vector<std::string>{"Lamp"}));
  EXPECT_EQ(library.Load("Props/Lamp"), nullptr);
  EXPECT_NE(library.Load("Lamp"), nullptr);
}

}  // namespace
