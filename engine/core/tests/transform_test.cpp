// Cached world poses: every way a local pose changes reaches the caches below it, listeners
// hear each change, and the rectangle transform derives its anchored position from its local
// position.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/clone.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/testing/headless_app.h"

namespace {

using engine::SceneNode;
using engine::Transform;

// The world matrix from the local poses, walked up without any cache.
glm::mat4 Uncached(const Transform* t) {
  // Serves as the reference for the cached values. Parents multiply from the left, so a leaf below
  // middle below root gives root * middle * leaf.
  glm::mat4 m = t->LocalMatrix();
  for (const Transform* p = t->Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
  return m;
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
 protected:
  engine::HeadlessApp app;
};

// Each case fills the leaf's cache, makes one kind of change above it and compares the cached
// results with the uncached product. A new way to change a local pose belongs in this table.
TEST_F(TransformTest, EveryChangeAboveACachedPoseReachesIt) {
  struct Case {
    const char* what;
    std::function<void(SceneNode* root, SceneNode* middle, SceneNode* other)> change;
  };
  const Case cases[] = {
      {"root moved",
       [](SceneNode* r, SceneNode*, SceneNode*) {
         r->GetTransform()->SetLocalPosition({5, -1, 2});
       }},
      {"middle rotated in world space",
       [](SceneNode*, SceneNode* m, SceneNode*) {
         m->GetTransform()->SetRotation(glm::angleAxis(1.0f, glm::vec3(0, 0, 1)));
       }},
      {"root scaled",
       [](SceneNode* r, SceneNode*, SceneNode*) {
         r->GetTransform()->SetLocalScale({2, 3, 4});
       }},
      {"root Euler angles",
       [](SceneNode* r, SceneNode*, SceneNode*) {
         r->GetTransform()->SetLocalEulerAngles({10, 20, 30});
       }},
      {"middle moved under another parent, local pose kept",
       [](SceneNode*, SceneNode* m, SceneNode* o) { m->SetParent(o, false); }},
      {"middle translated twice",
       [](SceneNode*, SceneNode* m, SceneNode*) {
         // The second change meets a cache that the first has already made stale, as nothing reads
         // the pose in between.
         m->GetTransform()->Translate({1, 0, 0});
         m->GetTransform()->Translate({0, 1, 0}, false);
       }},
      {"local position written by address",
       [](SceneNode* r, SceneNode*, SceneNode*) {
         Transform* t = r->GetTransform();
         // Writes straight into the member through its reflected address, so no setter runs and
         // nothing notices the new value.
         const engine::FieldInfo* f = t->Class()->FindField("localPosition");
         *static_cast<glm::vec3*>(f->AddressIn(static_cast<void*>(t))) = glm::vec3(7, 8, 9);
         // Must follow such a write: it tells the transform that its fields changed, so that poses
         // cached from the old value are dropped.
         t->FieldsWritten();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The tree is built anew for each case, so no change carries over into the next one.
    SceneNode* root = SceneNode::Create("root");
    SceneNode* middle = SceneNode::Create("middle", root);
    SceneNode* leaf = SceneNode::Create("leaf", middle);
    SceneNode* other = SceneNode::Create("other");
    // Placed away from the origin so that the move to another parent shows: the leaf goes from (1,
    // 2, 4) to (1, 12, 4).
    other->GetTransform()->SetLocalPosition({0, 10, 0});
    middle->GetTransform()->SetLocalPosition({1, 2, 3});
    leaf->GetTransform()->SetLocalPosition({0, 0, 1});
    Transform* t = leaf->GetTransform();
    (void)t->Position();  // caches the chain
    // Taken after the cache is filled, so growth of the count comes from the change under test.
    const std::uint64_t count = t->ChangeCount();
    c.change(root, middle, other);
    // Column 3 of the matrix holds the translation. Moving the root by (5, -1, 2) takes the leaf
    // from (1, 2, 4) to (6, 1, 6).
    ExpectNear(t->Position(), glm::vec3(Uncached(t)[3]));
    EXPECT_GT(t->ChangeCount(), count);
    // A point off the origin also tests the cached rotation and scale. With the root scaled by (2,
    // 3, 4) the point lands at (4, 9, 20), while the leaf itself is at (2, 6, 16).
    ExpectNear(t->TransformPoint({1, 1, 1}), glm::vec3(Uncached(t) * glm::vec4(1, 1, 1, 1)));
    // Destroying the two roots covers both shapes of the tree, as middle and leaf hang below other
    // after the reparenting case.
    engine::Object::DestroyImmediate(root);
    engine::Object::DestroyImmediate(other);
  }
}

TEST_F(TransformTest, AClonedTreeReadsItsNewPoseAtOnce) {
  SceneNode* root = SceneNode::Create("root");
  SceneNode* child = SceneNode::Create("child", root);
  child->GetTransform()->SetLocalPosition({0, 1, 0});
  // This read fills the original's cache before it is cloned. A clone that took over the cached
  // pose would report (0, 1, 0) below instead of (10, 1, 0).
  ExpectNear(child->GetTransform()->Position(), {0, 1, 0});
  SceneNode* parent = SceneNode::Create("parent");
  parent->GetTransform()->SetLocalPosition({10, 0, 0});
  SceneNode* copy = engine::Instantiate(root, parent, false);
  ExpectNear(copy->Child(0)->GetTransform()->Position(), {10, 1, 0});
  // Moves the original to show that the two trees are independent: its own child follows to (0, 1,
  // 5), the copy's child stays.
  root->GetTransform()->SetLocalPosition({0, 0, 5});
  ExpectNear(copy->Child(0)->GetTransform()->Position(), {10, 1, 0});
  ExpectNear(child->GetTransform()->Position(), {0, 1, 5});
}

// Records the world position it sees at each notification.
struct Follower : engine::Behaviour {
  std::vector<glm::vec3> seen;
  void Listen(bool on) { ListenForTransformChanges(on); }

 protected:
  // Reading the position inside the hook shows that the caches are already marked stale when
  // listeners are called; otherwise the old position would be recorded.
  void OnTransformChanged() override { seen.push_back(GetTransform()->Position()); }
};

TEST_F(TransformTest, ListenersHearEveryChangeOfTheirWorldPoseWhileEnabled) {
  SceneNode* root = SceneNode::Create("root");
  SceneNode* leaf = SceneNode::Create("leaf", SceneNode::Create("middle", root));
  auto* f = leaf->AddComponent<Follower>();
  f->Listen(true);
  root->GetTransform()->SetLocalPosition({1, 0, 0});
  root->GetTransform()->SetLocalPosition({2, 0, 0});  // no read in between: still heard
  leaf->GetTransform()->SetLocalPosition({0, 1, 0});
  f->SetEnabled(false);
  root->GetTransform()->SetLocalPosition({3, 0, 0});
  // Enabling does not make up for the move to (3, 0, 0) that was missed while disabled.
  f->SetEnabled(true);
  // Moved under a node elsewhere: the counts follow it.
  SceneNode* other = SceneNode::Create("other");
  leaf->SetParent(other, false);
  root->GetTransform()->SetLocalPosition({4, 0, 0});  // no longer above it
  other->GetTransform()->SetLocalPosition({0, 0, 1});
  f->Listen(false);
  other->GetTransform()->SetLocalPosition({0, 0, 2});
  // The first three are the two root moves and the leaf's own move. The fourth is the reparenting,
  // where the leaf keeps its local (0, 1, 0) under a parent at the origin, and the fifth is that
  // parent's move. The moves to x = 3 and x = 4 and the one after Listen(false) leave no entry.
  const std::vector<glm::vec3> expected = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 1, 1}};
  // An assertion that ends the test, since the loop indexes seen by the expected size.
  ASSERT_EQ(f->seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ExpectNear(f->seen[i], expected[i]);
}

// Asks for the notifications before it is on a node.
struct EagerFollower : Follower {
  // At this point there is no node to register with, so the request has to be remembered and take
  // effect when the component is attached.
  EagerFollower() { Listen(true); }
};

TEST_F(TransformTest, AListenerThatAskedBeforeItWasAddedHearsChanges) {
  SceneNode* root = SceneNode::Create("root");
  auto* f = SceneNode::Create("leaf", root)->AddComponent<EagerFollower>();
  root->GetTransform()->SetLocalPosition({1, 2, 3});
  // Exactly one entry: attaching the component is not itself reported, and the early request is
  // not counted twice.
  ASSERT_EQ(f->seen.size(), 1u);
  ExpectNear(f->seen[0], {1, 2, 3});
}

TEST_F(TransformTest, TheAnchoredPositionIsMeasuredFromTheAnchorsOfTheParentRectangle) {
  SceneNode* panel = SceneNode::CreateWithRectTransform("panel");
  engine::RectTransform* p = panel->GetRectTransform();
  p->SetSizeDelta({200, 100});  // pivot in the middle: spans (-100, -50) to (100, 50)
  SceneNode* item = SceneNode::CreateWithRectTransform("item", panel);
  engine::RectTransform* r = item->GetRectTransform();
  // Both anchors at (0, 0) pin the item to the panel's lower-left corner, (-100, -50), so an
  // anchored position of (10, 20) becomes the local position (-90, -30).
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({0, 0});
  r->SetPivot({0, 0});
  r->SetSizeDelta({50, 50});
  r->SetAnchoredPosition({10, 20});
  EXPECT_EQ(r->LocalPosition(), glm::vec3(-90, -30, 0));  // lower-left corner + (10, 20)
  // The rectangle is measured from its own pivot, and with the pivot at (0, 0) that is its
  // lower-left corner.
  EXPECT_EQ(r->RectMin(), glm::vec2(0, 0));

  // Stretched anchors with a pivot in the middle: the reference point is the span's middle.
  r->SetAnchorMax({1, 1});
  r->SetPivot({0.5f, 0.5f});
  EXPECT_EQ(r->AnchoredPosition(), glm::vec2(10, 20));  // kept by the anchor and pivot changes
  // The anchors now span the whole panel, whose middle is (0, 0), so the anchored and local
  // positions have the same numbers.
  EXPECT_EQ(r->LocalPosition(), glm::vec3(10, 20, 0));
  // With stretched anchors the size delta is added to the anchor span: 200 + 50 by 100 + 50.
  EXPECT_EQ(r->RectSize(), glm::vec2(250, 150));

  // The local position is the truth: moving it moves the anchored position.
  r->SetLocalPosition({0, 0, 3});
  EXPECT_EQ(r->AnchoredPosition3D(), glm::vec3(0, 0, 3));
  // The item is 50 larger than the panel each way and centred on it, so its lower-left corner lies
  // at (-125, -75), which is 25 beyond the anchor corner (-100, -50).
  EXPECT_EQ(r->OffsetMin(), glm::vec2(-25, -25));
}

}  // namespace
