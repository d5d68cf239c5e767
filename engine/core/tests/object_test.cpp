/*
 * Checks the object model: when handles notice that their object is gone, how transforms react to
 * a new parent, and how components are found by C++ class, registered class or name. The script
 * types at the top differ in whether they are registered and in what they inherit, which the
 * look-up tests depend on. The fixture gives each test its own headless app, whose frames carry
 * out deferred destruction and whose log collects refused operations.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/testing/headless_app.h"

namespace objecttest {

struct Marker : engine::Script {
  int value = 0;
  ORLIN_REFLECT(Marker);
};
struct SubMarker : Marker {
  ORLIN_REFLECT(SubMarker);
};
// Not registered: found through its registered base all the same.
struct LocalMarker : Marker {};
// A plain C++ class outside the engine's hierarchy. It is virtual so that a component can be
// checked for it at run time.
struct Tagged {
  virtual ~Tagged() = default;
};
struct TaggedScript : engine::Script, Tagged {};

}  // namespace objecttest

ORLIN_TYPE(objecttest::Marker, engine::Script, "Test.Object.Marker")
ORLIN_TYPE(objecttest::SubMarker, objecttest::Marker, "Test.Object.SubMarker")
void objecttest::Marker::Reflect(engine::ClassBuilder<Marker>& b) {
  b.Field<&Marker::value>("value");
}
// Adds no fields or methods of its own, but the registered type still requires the definition.
void objecttest::SubMarker::Reflect(engine::ClassBuilder<SubMarker>&) {}

namespace {

using engine::Object;
using engine::Ref;
using engine::SceneNode;
using engine::Transform;
using objecttest::Marker;
using objecttest::SubMarker;

// Rotation and scaling leave small rounding errors, so poses are compared with a tolerance of
// 0.0001 per component.
bool Near(const glm::vec3& a, const glm::vec3& b) {
  return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

class ObjectTest : public ::testing::Test {
 protected:
  engine::HeadlessApp app;
};

TEST_F(ObjectTest, HandlesTestFalseOnceTheFrameHasDestroyedTheirObject) {
  SceneNode* root = SceneNode::Create("root");
  SceneNode* child = SceneNode::Create("child", root);
  // Handles are kept beside the raw pointers because only a handle can be tested after the object
  // is gone.
  Ref<SceneNode> rootRef(root), childRef(child);
  Ref<Marker> marker(child->AddComponent<Marker>());
  Ref<Transform> transform(child->GetTransform());

  Object::Destroy(root);
  EXPECT_TRUE(rootRef);  // still there until the end of the frame
  EXPECT_TRUE(root->IsDestroyPending());
  app.Step();
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(marker);
  EXPECT_FALSE(transform);
  // A handle to a destroyed object is still set, unlike one that was never assigned, although it
  // compares equal to null.
  EXPECT_TRUE(marker.IsSet());
  EXPECT_TRUE(marker == nullptr);
  // Access through the handle throws instead of reading freed memory.
  EXPECT_THROW((void)marker->value, engine::MissingReferenceException);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().RootCount(), 0u);

  // Immediate destruction of a component leaves the node.
  SceneNode* other = SceneNode::Create("other");
  Ref<Marker> m2(other->AddComponent<Marker>());
  Object::DestroyImmediate(m2.Get());
  EXPECT_FALSE(m2);
  // The transform is a component too, and it is the one that remains.
  EXPECT_EQ(other->ComponentCount(), 1u);
  // The transform cannot be removed.
  Object::DestroyImmediate(other->GetTransform());
  EXPECT_NE(other->GetTransform(), nullptr);
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "Cannot destroy the transform"));
}

TEST_F(ObjectTest, DelayedDestroyWaitsForGameTime) {
  Ref<SceneNode> node(SceneNode::Create("node"));
  engine::Time::SetTimeScale(0.5);
  // The delay runs on scaled time. After 1.9 s of frames only 0.95 s of game time have passed and
  // the node remains; after 2.1 s it is 1.05 s, which is past the delay.
  Object::Destroy(node.Get(), 1.0);  // two seconds of frames at half speed
  app.AdvanceSeconds(1.9, 0.1);
  EXPECT_TRUE(node);
  app.AdvanceSeconds(0.2, 0.1);
  EXPECT_FALSE(node);
}

TEST_F(ObjectTest, ReparentingKeepsTheWorldPoseOrTheLocalPose) {
  SceneNode* a = SceneNode::Create("a");
  a->GetTransform()->SetPosition({10, 0, 0});
  a->GetTransform()->SetLocalScale({2, 2, 2});
  a->GetTransform()->SetLocalEulerAngles({0, 90, 0});
  SceneNode* kept = SceneNode::Create("kept");
  SceneNode* local = SceneNode::Create("local");
  kept->GetTransform()->SetPosition({1, 2, 3});
  local->GetTransform()->SetPosition({1, 2, 3});

  kept->SetParent(a, true);
  local->SetParent(a, false);
  EXPECT_TRUE(Near(kept->GetTransform()->Position(), {1, 2, 3}));
  // With the world pose kept, the local scale has to make up for the parent's factor of 2, so the
  // resulting world scale stays 1.
  EXPECT_TRUE(Near(kept->GetTransform()->LossyScale(), {1, 1, 1}));
  EXPECT_TRUE(Near(local->GetTransform()->LocalPosition(), {1, 2, 3}));
  // Rotated 90 degrees about y and scaled by 2: local x=1,z=3 goes to world x=+6, z=-2.
  EXPECT_TRUE(Near(local->GetTransform()->Position(), {16, 4, -2}));

  Transform* t = local->GetTransform();
  glm::vec3 p{0.5f, -1, 4};
  // The two conversions must be inverses of each other even under a rotated and scaled parent.
  EXPECT_TRUE(Near(t->InverseTransformPoint(t->TransformPoint(p)), p));
  // A direction is only rotated, so z becomes x with length 1. The vector on the next line is
  // scaled too and comes out with length 2.
  EXPECT_TRUE(Near(t->TransformDirection({0, 0, 1}), {1, 0, 0}));
  EXPECT_TRUE(Near(t->TransformVector({0, 0, 1}), {2, 0, 0}));
  EXPECT_TRUE(Near(a->GetTransform()->LocalEulerAngles(), {0, 90, 0}));

  // Sibling order, path look-up and refused cycles.
  EXPECT_EQ(kept->SiblingIndex(), 0);
  // Moves the node from index 1 to the front, which pushes the other child back.
  local->SetSiblingIndex(0);
  EXPECT_EQ(a->Child(0), local);
  SceneNode* deep = SceneNode::Create("deep", kept);
  EXPECT_EQ(a->FindChild("kept/deep"), deep);
  EXPECT_EQ(a->FindChild("kept/none"), nullptr);
  // The new parent is a descendant of a, by way of kept, so the change would close a cycle. It is
  // refused with an error and a stays a root.
  a->SetParent(deep);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "child of itself"));
}

TEST_F(ObjectTest, RectTransformOffsetsFollowPositionSizeAndPivot) {
  SceneNode* node = SceneNode::CreateWithRectTransform("ui");
  engine::RectTransform* r = node->GetRectTransform();
  ASSERT_NE(r, nullptr);
  r->SetPivot({0.25f, 0.5f});
  r->SetSizeDelta({100, 40});
  r->SetAnchoredPosition({10, 20});
  // The pivot divides the size around the anchored position. In x, 10 - 0.25 * 100 = -15 and 10 +
  // 0.75 * 100 = 85; in y, 20 - 20 = 0 and 20 + 20 = 40.
  EXPECT_EQ(r->OffsetMin(), glm::vec2(-15, 0));
  EXPECT_EQ(r->OffsetMax(), glm::vec2(85, 40));
  r->SetOffsetMin({-35, -10});  // the upper corner stays
  EXPECT_EQ(r->OffsetMax(), glm::vec2(85, 40));
  // The size follows from the two corners: 85 + 35 = 120 and 40 + 10 = 50.
  EXPECT_EQ(r->SizeDelta(), glm::vec2(120, 50));
  // A rectangle transform added to a plain node replaces its transform, keeping the pose.
  SceneNode* plain = SceneNode::Create("plain");
  plain->GetTransform()->SetLocalPosition({3, 4, 5});
  // The old transform is destroyed by the replacement, so a handle is needed to check that; a raw
  // pointer would dangle.
  Ref<Transform> old(plain->GetTransform());
  auto* added = plain->AddComponent<engine::RectTransform>();
  EXPECT_FALSE(old);
  EXPECT_EQ(plain->GetTransform(), added);
  EXPECT_EQ(added->LocalPosition(), glm::vec3(3, 4, 5));
}

TEST_F(ObjectTest, ComponentsAreFoundOnTheNodeItsChildrenAndItsParents) {
  SceneNode* root = SceneNode::Create("root");
  SceneNode* a = SceneNode::Create("a", root);
  SceneNode* a1 = SceneNode::Create("a1", a);
  SceneNode* b = SceneNode::Create("b", root);
  auto* ma1 = a1->AddComponent<Marker>();
  auto* mb = b->AddComponent<SubMarker>();
  auto* mroot = root->AddComponent<Marker>();

  EXPECT_EQ(root->GetComponentInChildren<Marker>(), mroot);  // self first
  EXPECT_EQ(a->GetComponentInChildren<Marker>(), ma1);
  // Depth first from the node itself: the branch of a is searched before b. The SubMarker counts
  // as a Marker because it derives from it.
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{mroot, ma1, mb}));
  EXPECT_EQ(root->GetComponentsInChildren<SubMarker>(), (std::vector<SubMarker*>{mb}));
  EXPECT_EQ(a1->GetComponentInParent<Marker>(), ma1);
  EXPECT_EQ(a1->GetComponentsInParent<Marker>(), (std::vector<Marker*>{ma1, mroot}));
  EXPECT_EQ(root->GetComponent(engine::ClassOf<Marker>()), mroot);

  a->SetActive(false);
  // Deactivating a also makes a1 inactive, so its marker is found only when inactive nodes are
  // asked for.
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{mroot, mb}));
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{mroot, ma1, mb}));
  EXPECT_EQ(a1->GetComponentInParent<Marker>(), mroot);  // the inactive ones are skipped
  EXPECT_EQ(a1->GetComponentInParent<Marker>(true), ma1);

  // By class name: full or (when unique) short.
  EXPECT_NE(dynamic_cast<SubMarker*>(b->AddComponent("Test.Object.SubMarker")), nullptr);
  EXPECT_NE(dynamic_cast<Marker*>(b->AddComponent("Marker")), nullptr);
  EXPECT_EQ(b->AddComponent("Test.Object.Missing"), nullptr);
  EXPECT_EQ(b->AddComponent("Engine.Component"), nullptr);  // abstract
  // One error for the unknown name and one for the abstract class. The two successful look-ups log
  // nothing.
  EXPECT_EQ(app.Log().Count(engine::LogType::Error), 2u);
}

TEST_F(ObjectTest, LookUpsByRegisteredClassAgreeWithTheCppClasses) {
  SceneNode* node = SceneNode::Create("node");
  auto* tagged = node->AddComponent<objecttest::TaggedScript>();
  auto* local = node->AddComponent<objecttest::LocalMarker>();
  auto* sub = node->AddComponent<SubMarker>();
  auto* marker = node->AddComponent<Marker>();
  // The first match in the order of adding wins. LocalMarker is not registered but still counts as
  // a Marker.
  EXPECT_EQ(node->GetComponent<Marker>(), local);
  EXPECT_EQ(node->GetComponents<Marker>(), (std::vector<Marker*>{local, sub, marker}));
  EXPECT_EQ(node->GetComponent<SubMarker>(), sub);
  // Tagged has no registered class at all, so this look-up can only go by the C++ type.
  EXPECT_EQ(node->GetComponent<objecttest::Tagged>(), tagged);
  EXPECT_EQ(node->GetComponent<engine::Script>(), tagged);
  // The four scripts count, while the node's transform is a component but not a Behaviour.
  EXPECT_EQ(node->GetComponents<engine::Behaviour>().size(), 4u);
  EXPECT_EQ(node->GetComponent<engine::RectTransform>(), nullptr);
  EXPECT_EQ(node->GetComponent<Transform>(), node->GetTransform());
  // A look-up after the removal must not return the destroyed component from an earlier result.
  Object::DestroyImmediate(sub);
  EXPECT_EQ(node->GetComponent<SubMarker>(), nullptr);

  const engine::ClassInfo& script = engine::ClassOf<engine::Script>();
  EXPECT_TRUE(engine::ClassOf<SubMarker>().IsSubclassOf(script));
  // The relation goes from derived to base only, and unrelated classes are not related either way.
  EXPECT_FALSE(script.IsSubclassOf(engine::ClassOf<Marker>()));
  EXPECT_FALSE(engine::ClassOf<Marker>().IsSubclassOf(engine::ClassOf<engine::Transform>()));
}

TEST_F(ObjectTest, BaseClassesAreRegistered) {
  for (const char* name : {"Engine.Object", "Engine.SceneNode", "Engine.Component",
                           "Engine.Transform", "Engine.RectTransform", "Engine.Script"})
    EXPECT_NE(engine::ClassInfo::Find(name), nullptr) << name;
  EXPECT_TRUE(engine::ClassOf<SubMarker>().IsSubclassOf(engine::ClassOf<engine::Object>()));
  // A handle to a script is described as a reference to an engine object rather than as a plain
  // value.
  EXPECT_EQ(engine::TypeOf<Ref<Marker>>().kind, engine::TypeKind::EngineObject);
}

}  // namespace
