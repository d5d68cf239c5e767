/*
 * Tests archetypes loaded directly from a library and archetypes used as instances inside scene
 * data. The base fixture fills a temporary folder with good and bad files for each test and
 * removes it afterwards. The derived fixture also points the shared main library at that folder,
 * because a scene document names an archetype without saying which library holds it. Recorder's
 * list of awakened objects is static and would carry over between tests, so set-up clears it.
 */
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

// Both references use the same path, which starts with the root's own name. `target` receives the
// node, while `marker` receives the Marker on it, because the field's class decides what is
// picked.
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
    // These two files are valid JSON that cannot become an archetype: one has two roots, the other
    // names an unknown class. The text file is there to show that the listing leaves it out.
    Write("Pair.json", R"({"nodes": [{"name": "A"}, {"name": "B"}]})");
    Write("Broken.json", R"({"nodes": [{"name": "A", "components": [{"class": "Nope"}]}]})");
    Write("notes.txt", "not an archetype");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
  }

  engine::HeadlessApp app;
  // The process id keeps test processes that run side by side out of each other's folder. Tests in
  // one process share the path, so TearDown has to empty it for the next.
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
  // Each copy must point at its own bulb; a reference carried over from the other copy would fail
  // for one of the two.
  for (SceneNode* copy : {first, second}) {
    SceneNode* bulb = copy->FindChild("Bulb");
    ASSERT_NE(bulb, nullptr);
    auto* r = copy->GetComponent<Recorder>();
    EXPECT_EQ(r->target.Get(), bulb);
    EXPECT_EQ(r->marker.Get(), bulb->GetComponent<Marker>());
  }
  // One Recorder woke per instance, so loading the archetype woke none by itself.
  EXPECT_EQ(Recorder::Awakened().size(), 2u);
  // Changes to the first copy must not show in the second, in the root or in the child.
  first->GetComponent<Recorder>()->level = 40;
  first->FindChild("Bulb")->GetComponent<Marker>()->weight = 50;
  EXPECT_EQ(second->GetComponent<Recorder>()->level, 2);
  EXPECT_EQ(second->FindChild("Bulb")->GetComponent<Marker>()->weight, 1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().RootCount(), 2u);
}

TEST_F(ArchetypeTest, TheLibraryListsItsFilesAndRefusesBadNamesAndData) {
  ArchetypeLibrary library(dir_);
  // Names are relative to the folder, without the extension and in sorted order. "Broken" is
  // listed although it cannot be loaded.
  EXPECT_EQ(library.Names(), (std::vector<std::string>{"Broken", "Pair", "Props/Lamp"}));
  EXPECT_TRUE(library.Exists("Props/Lamp"));
  EXPECT_FALSE(library.Exists("../Props/Lamp"));

  struct Case {
    const char* name;
    const char* message;
  };
  // The cases cover a missing file, files that do not describe one valid tree, and names refused
  // for their form. "Props/../Pair" would lead to a file that exists, so the expected message
  // shows that the name itself was turned down.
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
    // Clearing the log stops a message from an earlier case from satisfying this one, since
    // several cases expect the same text.
    app.Log().Clear();
    EXPECT_EQ(library.Load(c.name), nullptr);
    EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, c.message));
  }

  // A fixed file loads on the next try; another folder forgets what was loaded.
  Write("Broken.json", R"({"nodes": [{"name": "A"}]})");
  EXPECT_NE(library.Load("Broken"), nullptr);
  library.SetFolder(dir_ / "Props");
  EXPECT_EQ(library.Names(), (std::vector<std::string>{"Lamp"}));
  // Names now start from the new folder, so this one would mean a second "Props" inside "Props".
  EXPECT_EQ(library.Load("Props/Lamp"), nullptr);
  EXPECT_NE(library.Load("Lamp"), nullptr);
}

// A list of three lamps instanced in one document, with overrides, and a node of the document
// that reaches into an instance.
constexpr const char* kLampList = R"({"nodes": [
  {"name": "List", "children": [
    {"name": "First", "archetype": "Props/Lamp"},
    {"name": "Second", "archetype": "Props/Lamp", "transform": {"position": [0, 2, 0]},
     "overrides": [{"component": "Recorder", "fields": {"level": 5, "title": "two"}},
                   {"path": "Bulb", "component": "Test.Assets.Marker", "fields": {"weight": 9}}]},
    {"archetype": "Props/Lamp", "active": false}]},
  {"name": "Picker", "components": [
    {"class": "Recorder", "fields": {"target": {"$ref": "List/Second/Bulb"},
                                     "peer": {"$ref": "List/Lamp", "component": "Recorder"}}}]}]})";

// The main library outlives a test, so its old folder is saved and put back. The order matters:
// the files exist before the library is pointed at them, and the library is moved away before they
// are deleted.
class ArchetypeInstanceTest : public ArchetypeTest {
 protected:
  void SetUp() override {
    ArchetypeTest::SetUp();
    previous_ = ArchetypeLibrary::Main().Folder();
    ArchetypeLibrary::Main().SetFolder(dir_);
  }
  void TearDown() override {
    ArchetypeLibrary::Main().SetFolder(previous_);
    ArchetypeTest::TearDown();
  }
  std::filesystem::path previous_;
};

TEST_F(ArchetypeInstanceTest, InstancesInADocumentTakeOverridesAndCanBeReferenced) {
  engine::SceneData data = engine::SceneData::Parse(kLampList);
  ASSERT_TRUE(data.Ok()) << ::testing::PrintToString(data.Errors());
  // Nodes brought in by archetypes count too: List, three lamps with one bulb each, and Picker
  // make 1 + 3 * 2 + 1 = 8.
  EXPECT_EQ(data.NodeCount(), 8u);
  engine::SceneInstance made = data.Instantiate();
  ASSERT_TRUE(made.Ok());
  ASSERT_EQ(made.roots.size(), 2u);
  SceneNode* list = made.roots[0];
  ASSERT_EQ(list->ChildCount(), 3u);

  struct Expected {
    const char* name;
    int level;
    const char* title;
    int weight;
    bool active;
    float y;
  };
  // The first row shows the archetype's own values and the second the overridden ones. The third
  // instance has no name in the document, so it takes that of the archetype's root, "Lamp".
  const Expected rows[] = {{"First", 2, "", 1, true, 0.0f},
                           {"Second", 5, "two", 9, true, 2.0f},
                           {"Lamp", 2, "", 1, false, 0.0f}};
  for (std::size_t i = 0; i < 3; ++i) {
    const Expected& e = rows[i];
    SCOPED_TRACE(e.name);
    SceneNode* row = list->Child(i);
    EXPECT_EQ(row->Name(), e.name);
    EXPECT_EQ(row->ActiveSelf(), e.active);
    EXPECT_FLOAT_EQ(row->GetTransform()->LocalPosition().y, e.y);
    auto* r = row->GetComponent<Recorder>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->level, e.level);
    EXPECT_EQ(r->title, e.title);
    // The archetype's own references point inside this instance.
    SceneNode* bulb = row->FindChild("Bulb");
    ASSERT_NE(bulb, nullptr);
    EXPECT_EQ(r->target.Get(), bulb);
    EXPECT_EQ(r->marker.Get(), bulb->GetComponent<Marker>());
    EXPECT_EQ(bulb->GetComponent<Marker>()->weight, e.weight);
  }
  auto* picker = made.roots[1]->GetComponent<Recorder>();
  // Child 1 is "Second" and child 2 the unnamed instance, which is found under the name "Lamp"
  // even though it is inactive.
  EXPECT_EQ(picker->target.Get(), list->Child(1)->FindChild("Bulb"));
  EXPECT_EQ(picker->peer.Get(), list->Child(2)->GetComponent<Recorder>());
}

TEST_F(ArchetypeInstanceTest, BadInstancesAreErrorsOfTheDocument) {
  // The child is an instance of the very file it stands in, so loading "Loop" would need "Loop" to
  // be loaded first.
  Write("Loop.json", R"({"nodes": [{"name": "L", "children": [{"archetype": "Loop"}]}]})");
  struct Case {
    const char* node;
    const char* error;
  };
  // Each case is a single node, wrapped into a whole document below, with a piece of the error it
  // must give. In the override cases the archetype itself loads, so the error comes from the path,
  // the component, the field or the form of the list.
  const Case cases[] = {
      {R"({"archetype": "Props/Missing"})", "archetype 'Props/Missing' cannot be loaded"},
      {R"({"archetype": 3})", "\"archetype\" must be an archetype name"},
      {R"({"archetype": "Loop"})", "archetype 'Loop' cannot be loaded"},
      {R"({"archetype": "Props/Lamp", "overrides": [{"path": "Wick", "component": "Marker",
           "fields": {}}]})",
       "the instance has no node 'Wick'"},
      {R"({"archetype": "Props/Lamp", "overrides": [{"path": "Bulb", "component": "Recorder",
           "fields": {}}]})",
       "node 'Bulb' has no component 'Recorder'"},
      {R"({"archetype": "Props/Lamp", "overrides": [{"component": "Recorder",
           "fields": {"nope": 1}}]})",
       "nope"},
      {R"({"archetype": "Props/Lamp", "overrides": {}})", "\"overrides\" must be an array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    engine::SceneData data =
        engine::SceneData::Parse(std::string(R"({"nodes": [)") + c.node + "]}");
    ASSERT_FALSE(data.Ok());
    // The errors are joined so that the expected piece may sit in any of them.
    std::string errors;
    for (const std::string& e : data.Errors()) errors += e + "\n";
    EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
    // A document that failed to parse must also report failure when it is instantiated.
    EXPECT_FALSE(data.Instantiate().Ok());
  }
  // A loop of instances ends in an error, and nothing of it is kept.
  EXPECT_EQ(ArchetypeLibrary::Main().Load("Loop"), nullptr);
}

}  // namespace
