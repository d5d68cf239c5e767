/*
 * Parses scene documents and checks the node trees, component fields and references built from
 * them, as well as the errors for faulty ones. Parse checks a document as a whole and gathers its
 * errors; Instantiate then creates the nodes, sets the fields, resolves the references and only
 * after that lets the creation hooks run. Recorder's hook stores a snapshot in a static list, and
 * the tests read that list to learn what was already in place when a component woke. A failure in
 * either stage must leave no nodes behind in the scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/scene_data.h"
#include "engine/assets/scene_files.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"
#include "scene_types.h"

namespace {

using assettest::Glow;
using assettest::Marker;
using assettest::Mood;
using assettest::Recorder;
using assettest::Seen;
using engine::SceneData;
using engine::SceneManager;
using engine::SceneNode;

// Five nodes that cover the format. A rotation of three numbers is in Euler degrees, one of four
// is a quaternion in x, y, z, w order. World and Tree name each other as peer, so neither can be
// completed before the other exists. Classes appear by short and by full name. Tree's components
// are disabled, while Hidden is inactive as a node, which are different things to the creation
// hooks. Panel has a rectTransform in place of a plain transform.
constexpr const char* kWorld = R"({"nodes": [
  {"name": "World", "layer": 3, "tag": "Respawn",
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [
     {"class": "Recorder", "fields": {
        "level": 7, "title": "root", "mood": 2, "counts": [1, 2, 3],
        "reward": {"amount": 5, "item": "seed"},
        "rewards": [{"amount": 1}, {"amount": 2, "item": "leaf"}],
        "effect": {"$type": "Test.Assets.Glow", "strength": 0.5, "color": "gold"},
        "target": {"$ref": "World/Tree/Crown"},
        "peer": {"$ref": "World/Tree", "component": "Test.Assets.Recorder"},
        "anchor": {"$ref": "World/Tree/Crown"},
        "marker": {"$ref": "World/Tree"},
        "offset": [0.5, 1.5, -2], "small": 255, "letter": "\u00e9", "ratio": 0.25}}],
   "children": [
     {"name": "Tree",
      "components": [
        {"class": "Recorder", "enabled": false, "fields": {"level": 3, "peer": {"$ref": "World"}}},
        {"class": "Marker", "enabled": false, "fields": {"weight": 4}}],
      "children": [
        {"name": "Crown", "transform": {"rotation": [0, 0, 0.7071068, 0.7071068]}},
        {"name": "Hidden", "active": false,
         "components": [{"class": "Recorder", "fields": {"level": 9}}]}]},
     {"name": "Panel",
      "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1],
                        "anchoredPosition": [10, 20], "sizeDelta": [-5, -6]}}]}]})";

class SceneDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list is static and outlives a test, so it has to be emptied or the snapshots of the
    // previous test would be counted again.
    Recorder::Awakened().clear();
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path Write(const std::string& name, const std::string& text) {
    std::filesystem::path p = dir_ / name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is returned.
    std::ofstream(p) << text;
    return p;
  }
  // Finds the first snapshot taken on a node of that name, or null if none woke there. The pointer
  // leads into the static list, so it must not be used after the list grows or is cleared.
  const Seen* SeenOn(const std::string& node) const {
    for (const Seen& s : Recorder::Awakened())
      if (s.node == node) return &s;
    return nullptr;
  }

  engine::HeadlessApp app;
  // The process id keeps test programs that run side by side out of each other's folder. Tests
  // within one process share the name, and TearDown removes the folder after each.
  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("orlin-assets-" + std::to_string(::getpid()));
};

TEST_F(SceneDataTest, ASceneFileLoadsWithEveryFieldInPlaceBeforeTheCreationHooks) {
  engine::RegisterSceneFile("world", Write("world.json", kWorld));
  ASSERT_TRUE(SceneManager::LoadScene("world"));
  EXPECT_EQ(app.Log().Count(engine::LogType::Error), 0u);

  std::vector<SceneNode*> roots = SceneManager::GetActiveScene().GetRootNodes();
  ASSERT_EQ(roots.size(), 1u);
  SceneNode* world = roots[0];
  SceneNode* tree = world->FindChild("Tree");
  SceneNode* crown = world->FindChild("Tree/Crown");
  SceneNode* hidden = world->FindChild("Tree/Hidden");
  SceneNode* panel = world->FindChild("Panel");
  ASSERT_TRUE(tree && crown && hidden && panel);
  EXPECT_EQ(world->Layer(), 3);
  EXPECT_EQ(world->Tag(), "Respawn");
  EXPECT_EQ(world->GetTransform()->LocalPosition(), glm::vec3(1, 2, 3));
  // The angle goes through a quaternion and back, so it is compared with a tolerance, unlike
  // position and scale, which are stored as given.
  EXPECT_NEAR(world->GetTransform()->LocalEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(world->GetTransform()->LocalScale(), glm::vec3(2));
  // The z and w parts of about 0.7071 stand for a quarter turn about z. Checking both shows that
  // the four numbers are read with w last.
  EXPECT_NEAR(crown->GetTransform()->LocalRotation().z, 0.7071068f, 1e-5f);
  EXPECT_NEAR(crown->GetTransform()->LocalRotation().w, 0.7071068f, 1e-5f);
  ASSERT_NE(panel->GetRectTransform(), nullptr);
  EXPECT_EQ(panel->GetRectTransform()->AnchorMax(), glm::vec2(1, 1));
  EXPECT_EQ(panel->GetRectTransform()->Pivot(), glm::vec2(0, 1));
  EXPECT_EQ(panel->GetRectTransform()->AnchoredPosition(), glm::vec2(10, 20));
  EXPECT_EQ(panel->GetRectTransform()->SizeDelta(), glm::vec2(-5, -6));
  EXPECT_FALSE(hidden->ActiveSelf());

  // Each creation hook saw its own fields and its peer's, whichever woke first.
  const Seen* top = SeenOn("World");
  const Seen* mid = SeenOn("Tree");
  // The peers refer to each other, so whichever hook ran first saw a peer that had not woken yet.
  // Tree's level 3 seen from World and World's 7 seen from Tree can both be right only if all
  // fields were set before the first hook.
  ASSERT_TRUE(top && mid);
  EXPECT_EQ(top->level, 7);
  EXPECT_EQ(top->title, "root");
  EXPECT_EQ(top->mood, Mood::Angry);
  EXPECT_EQ(top->counts, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(top->rewardAmount, 5);
  EXPECT_EQ(top->peerNode, "Tree");
  EXPECT_EQ(top->peerLevel, 3);
  EXPECT_TRUE(top->enabled);
  EXPECT_EQ(mid->peerNode, "World");
  EXPECT_EQ(mid->peerLevel, 7);
  // Tree's Recorder is disabled and still has a snapshot: being disabled does not hold back the
  // creation hook, being on an inactive node does.
  EXPECT_FALSE(mid->enabled);
  EXPECT_EQ(SeenOn("Hidden"), nullptr);  // inactive: not woken
  EXPECT_EQ(Recorder::Awakened().size(), 2u);

  auto* r = world->GetComponent<Recorder>();
  auto* marker = tree->GetComponent<Marker>();
  ASSERT_TRUE(r && marker);
  EXPECT_FALSE(tree->GetComponent<Recorder>()->Enabled());
  // Hidden was not woken, yet its fields are filled in, so it is ready whenever it is activated.
  EXPECT_EQ(hidden->GetComponent<Recorder>()->level, 9);
  ASSERT_EQ(r->rewards.size(), 2u);
  EXPECT_EQ(r->rewards[1].item, "leaf");
  // The field holds a base class pointer, and "$type" in the document chose Glow. The cast fails
  // if an object of the base or of another class was made.
  auto* glow = dynamic_cast<Glow*>(r->effect.get());
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->color, "gold");
  EXPECT_FLOAT_EQ(glow->strength, 0.5f);
  // Target and anchor have the same path in the document. The type of the field decides what is
  // taken from the node: the node itself for one, its transform for the other, and for marker the
  // Marker component on Tree.
  EXPECT_EQ(r->target.Get(), crown);
  EXPECT_EQ(r->anchor.Get(), crown->GetTransform());
  EXPECT_EQ(r->marker.Get(), marker);
  EXPECT_FALSE(marker->enabled);
  EXPECT_EQ(marker->weight, 4);
  EXPECT_EQ(r->offset, glm::vec3(0.5f, 1.5f, -2.0f));
  // The largest value the field accepts; 256 is among the faulty documents below.
  EXPECT_EQ(r->small, 255);
  EXPECT_EQ(r->letter, u'\u00e9');
  EXPECT_DOUBLE_EQ(r->ratio, 0.25);
}

TEST_F(SceneDataTest, InstantiatingUnderALiveParentWakesTheNewNodesAtOnce) {
  SceneData data = SceneData::Parse(kWorld);
  ASSERT_TRUE(data.Ok());
  // World, Tree, Crown, Hidden and Panel: the count covers all levels and includes the inactive
  // node.
  EXPECT_EQ(data.NodeCount(), 5u);
  SceneNode* holder = SceneNode::Create("holder");
  engine::SceneInstance made = data.Instantiate(holder);
  ASSERT_TRUE(made.Ok());
  ASSERT_EQ(made.roots.size(), 1u);
  EXPECT_EQ(made.roots[0]->Parent(), holder);
  EXPECT_TRUE(made.roots[0]->ActiveInHierarchy());
  // No frame has been stepped, so the snapshot must have been taken within Instantiate. The peer's
  // level of 3 shows that the fields came first on this route too.
  ASSERT_NE(SeenOn("World"), nullptr);
  EXPECT_EQ(SeenOn("World")->peerLevel, 3);
}

TEST_F(SceneDataTest, InstantiatingIntoAGivenSceneOrFailingHalfWay) {
  // The scene's builder does nothing, so the one root counted later can only come from the
  // document. The additive load keeps the current scene open beside it.
  SceneManager::RegisterScene("side", [](engine::Scene&) {});
  ASSERT_TRUE(SceneManager::LoadScene("side", engine::LoadSceneMode::Additive));
  engine::Scene side = SceneManager::GetSceneByName("side");
  engine::SceneInstance made = SceneData::Parse(kWorld).Instantiate(side);
  ASSERT_TRUE(made.Ok());
  ASSERT_EQ(made.roots.size(), 1u);
  EXPECT_TRUE(made.roots[0]->GetScene() == side);
  EXPECT_EQ(side.RootCount(), 1u);
  EXPECT_EQ(Recorder::Awakened().size(), 2u);

  // The registry cannot check a handle to an unregistered class until the value is set: the
  // build then fails and takes back what it had made, without waking anything.
  Recorder::Awakened().clear();
  // The fault sits on the child Deep, so its parent Ok comes before it in the tree and has to be
  // taken back as well.
  SceneData late = SceneData::Parse(R"({"nodes": [{"name": "Ok", "children": [{"name": "Deep",
      "components": [{"class": "Recorder", "fields": {"unlisted": {"$ref": "Ok"}}}]}]}]})");
  // Parse accepts this document, so a caller must check the result of Instantiate too and not rely
  // on the data being Ok.
  ASSERT_TRUE(late.Ok());
  std::size_t before = SceneManager::GetActiveScene().RootCount();
  made = late.Instantiate();
  EXPECT_FALSE(made.Ok());
  EXPECT_TRUE(made.roots.empty());
  ASSERT_FALSE(made.errors.empty());
  EXPECT_NE(made.errors[0].find("Ok/Deep: component 'Test.Assets.Recorder', field 'unlisted'"),
            std::string::npos);
  // The same count as before the attempt: no partly built root may remain in the active scene.
  EXPECT_EQ(SceneManager::GetActiveScene().RootCount(), before);
  EXPECT_TRUE(Recorder::Awakened().empty());
}

// The label names the case in a failure report, the text is the whole document, and the message is
// a part of an error that must occur.
struct BadCase {
  const char* label;
  const char* text;
  const char* message;  // expected inside one of the errors
};

// Each document has a good first root, so a load that stopped half-way would leave it behind.
const BadCase kBadCases[] = {
    {"unknown class", R"({"nodes": [{"name": "Ok"}, {"name": "World", "children": [
        {"name": "Tree", "components": [{"class": "Nope"}]}]}]})",
     "World/Tree: component 'Nope': unknown class 'Nope'"},
    {"malformed JSON", R"({"nodes": [{"name": "Ok"}, )", "malformed JSON"},
    {"not a document", R"([{"name": "Ok"}])", "expected an object with \"nodes\""},
    {"unknown field", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Recorder", "fields": {"levle": 1}}]}]})",
     "Ok: component 'Test.Assets.Recorder', field 'levle': class 'Test.Assets.Recorder' has no "
     "such field"},
    {"field left out of scene data", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Recorder", "fields": {"scratch": 1}}]}]})",
     "field 'scratch': the field is not part of scene data"},
    {"wrong shape", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Recorder", "fields": {"level": "three"}}]}]})",
     "field 'level': expected an integer, got string"},
    {"out of range", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Recorder", "fields": {"small": 256}}]}]})",
     "field 'small': 256 is out of range"},
    {"date-time ticks below zero", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Recorder", "fields": {"when": -1}}]}]})",
     "Ok: component 'Test.Assets.Recorder', field 'when': -1 is out of range"},
    {"date-time ticks above the maximum", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Recorder", "fields": {"when": 3155378976000000000}}]}]})",
     "field 'when': 3155378976000000000 is out of range"},
    {"nested field", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Recorder", "fields": {"rewards": [{"amount": 1}, {"amount": 2.5}]}}]}]})",
     "field 'rewards[1].amount': expected an integer"},
    {"object of a foreign class", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Recorder", "fields": {"effect": {"$type": "Test.Assets.Reward"}}}]}]})",
     "field 'effect': class 'Test.Assets.Reward' is not a Effect"},
    {"class name on a struct", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Recorder", "fields": {"reward": {"$type": "Test.Assets.Reward"}}}]}]})",
     "field 'reward.$type': class 'Test.Assets.Reward' has no such field"},
    {"missing reference", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Recorder", "fields": {"target": {"$ref": "Ok/Gone"}}}]}]})",
     "field 'target': no node has the path 'Ok/Gone'"},
    {"ambiguous reference", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Recorder", "fields": {"target": {"$ref": "Twin"}}}]},
        {"name": "Twin"}, {"name": "Twin"}]})",
     "the path 'Twin' names more than one node"},
    {"reference to a missing component", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Recorder", "fields": {"marker": {"$ref": "Ok"}}}]}]})",
     "field 'marker': node 'Ok' has no component 'Test.Assets.Marker'"},
    {"reference of the wrong class", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Recorder", "fields": {"peer": {"$ref": "Ok", "component": "Transform"}}}]}]})",
     "a 'Engine.Transform' does not fit a field of 'Test.Assets.Recorder'"},
    {"misspelt node key", R"({"nodes": [{"name": "Ok", "childern": []}]})",
     "Ok: unknown key 'childern'"},
    {"nameless node", R"({"nodes": [{"name": "Ok", "children": [{"layer": 1}]}]})",
     "Ok/<node 0>: a node needs a non-empty \"name\""},
    {"layer out of range", R"({"nodes": [{"name": "Ok", "layer": 32}]})",
     "Ok: \"layer\" must be an integer from 0 to 31"},
    {"transform as a component", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Engine.Transform"}]}]})",
     "a node's transform is given by \"transform\" or \"rectTransform\""},
    {"enabled without a flag", R"({"nodes": [{"name": "Ok", "components": [
        {"class": "Marker", "enabled": true}, {"class": "Plain", "enabled": true}]}]})",
     "Ok: component 'Test.Assets.Plain': the component has no enabled flag"},
};

TEST_F(SceneDataTest, AFaultyDocumentReportsWhereAndBuildsNothing) {
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.label);
    SceneData data = SceneData::Parse(c.text);
    EXPECT_FALSE(data.Ok());
    bool found = false;
    // One document can yield several errors, so it is enough that one of them holds the message.
    // Which position it has does not matter.
    for (const std::string& e : data.Errors()) found = found || e.find(c.message) != e.npos;
    EXPECT_TRUE(found) << (data.Errors().empty() ? "no error" : data.Errors().front());

    std::size_t before = SceneManager::GetActiveScene().RootCount();
    // Instantiating data that failed to parse is allowed. It must give an empty result that is not
    // Ok and log an error, and the good first root must not appear in the scene.
    engine::SceneInstance made = data.Instantiate();
    EXPECT_FALSE(made.Ok());
    EXPECT_TRUE(made.roots.empty());
    EXPECT_EQ(SceneManager::GetActiveScene().RootCount(), before);
    EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "could not be instantiated"));
  }
  EXPECT_TRUE(Recorder::Awakened().empty());

  // Nesting is bounded, for nodes and for values alike.
  std::string nodes = R"({"nodes": [)";
  std::string values = R"({"nodes": [{"name": "Ok", "components": [
      {"class": "Recorder", "fields": {"effect": )";
  std::string closeNodes, closeValues;
  // Each pass adds one node with its list of children, two JSON levels, to the first document and
  // one nested object to the second. That makes 2 + 400 = 402 and 6 + 200 = 206 levels, both below
  // the limit of 512 on the raw text, so it is the separate limits on nodes and values that refuse
  // them.
  for (int i = 0; i < 200; ++i) {
    nodes += R"({"name": "n", "children": [)";
    closeNodes += "]}";
    values += R"({"next": )";
    closeValues += "}";
  }
  nodes += closeNodes + "]}";
  // The innermost value is null. The closing text then ends, in order, the fields, the component,
  // its list, the node, the node list and the document.
  values += "null" + closeValues + "}}]}]}";
  for (const std::string& text : {nodes, values}) {
    SceneData deep = SceneData::Parse(text);
    ASSERT_FALSE(deep.Ok());
    EXPECT_NE(deep.Errors().front().find("nested too deeply"), std::string::npos)
        << deep.Errors().front();
  }
  // A document nested far deeper is refused before it is built (brackets in texts do not count).
  const std::string tooDeep = R"({"nodes": [{"name": "[[[", "components": [
      {"class": "Recorder", "fields": {"counts": )" +
                              std::string(200000, '[') + std::string(200000, ']') + "}}]}]}";
  // With 200000 nested arrays the text goes far past 512 levels. The expected message differs from
  // the one above, which shows that this check is a separate one and comes first.
  SceneData refused = SceneData::Parse(tooDeep);
  ASSERT_FALSE(refused.Ok());
  EXPECT_NE(refused.Errors().front().find("nests deeper than 512 levels"), std::string::npos)
      << refused.Errors().front();
  // The title closes brackets it never opened and holds an escaped quote followed by more of them.
  // The escape does not end the string, so all of these are text, and the document, nested only a
  // few levels, must pass.
  std::string shallowText = R"({"nodes": [{"name": "[[[[[[[[[[[[", "components": [
      {"class": "Recorder", "fields": {"title": "]]]}}}\"[[["}}]}]})";
  EXPECT_TRUE(SceneData::Parse(shallowText).Ok()) << SceneData::Parse(shallowText).Errors().front();
}

TEST_F(SceneDataTest, ASceneFileThatCannotBeReadLeavesTheSceneEmptyWithAnError) {
  // Registering a path does not touch the file, so a missing one goes unnoticed until the scene is
  // loaded.
  engine::RegisterSceneFile("broken", dir_ / "missing.json");
  engine::RegisterSceneFile("garbled", Write("garbled.json", "{\"nodes\": [\x01"));
  for (const char* name : {"broken", "garbled"}) {
    SCOPED_TRACE(name);
    // Lets the count below apply to this scene alone.
    app.Log().Clear();
    // The load itself still succeeds: the scene becomes the active one under its name, but without
    // nodes. A caller cannot tell from the returned value that the file was bad, only from the
    // log.
    ASSERT_TRUE(SceneManager::LoadScene(name));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), name);
    EXPECT_EQ(SceneManager::GetActiveScene().RootCount(), 0u);
    EXPECT_EQ(app.Log().Count(engine::LogType::Error), 1u);
  }
  // The log was last cleared before "garbled" was loaded, so this message belongs to that file and
  // not to the missing one.
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "malformed JSON"));
}

}  // namespace
