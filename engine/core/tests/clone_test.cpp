/*
 * Clones a small node tree whose two Linker components refer to each other, to nodes in the tree
 * and to a node outside it, then checks where each reference of the copy leads. The registrations
 * decide what is copied: a listed field is carried over, while one marked kNotInScene or not
 * listed keeps its constructor value. Component clones, placed clones and a null source are tried
 * at the end on the same objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/clone.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"
#include "engine/testing/headless_app.h"

namespace clonetest {

struct Payload {
  int amount = 0;
  virtual ~Payload() = default;
  ORLIN_REFLECT(Payload);
};

struct Slot {
  engine::Ref<engine::SceneNode> node;
  float weight = 0;
  ORLIN_REFLECT(Slot);
};

struct Linker : engine::Script {
  int count = 0;
  std::string title;
  engine::Ref<engine::SceneNode> target;
  engine::Ref<Linker> peer;
  std::vector<engine::Ref<engine::Transform>> transforms;
  Slot slot;
  std::shared_ptr<Payload> payload;
  int scratch = 0;   // not part of scene data
  int unlisted = 0;  // not registered: keeps its constructor value
  // Neither listed nor copied. It tells three cases apart: -1 means Awake did not run, 0 that it
  // ran before count was copied, and 7 that it ran afterwards.
  int seenInAwake = -1;

 protected:
  void Awake() override { seenInAwake = count; }

 public:
  ORLIN_REFLECT(Linker);
};

}  // namespace clonetest

ORLIN_TYPE(clonetest::Payload, engine::NoBase, "Test.Clone.Payload")
ORLIN_TYPE(clonetest::Slot, engine::NoBase, "Test.Clone.Slot")
ORLIN_TYPE(clonetest::Linker, engine::Script, "Test.Clone.Linker")
void clonetest::Payload::Reflect(engine::ClassBuilder<Payload>& b) {
  b.Field<&Payload::amount>("amount");
}
void clonetest::Slot::Reflect(engine::ClassBuilder<Slot>& b) {
  b.Field<&Slot::node>("node").Field<&Slot::weight>("weight");
}
// A new member of Linker is left out of clones until it is listed here. The fields unlisted and
// seenInAwake are left out on purpose, since the test relies on their not being copied.
void clonetest::Linker::Reflect(engine::ClassBuilder<Linker>& b) {
  b.Field<&Linker::count>("count")
      .Field<&Linker::title>("title")
      .Field<&Linker::target>("target")
      .Field<&Linker::peer>("peer")
      .Field<&Linker::transforms>("transforms")
      .Field<&Linker::slot>("slot")
      .Field<&Linker::payload>("payload")
      .Field<&Linker::scratch>("scratch", engine::kNotInScene);
}

namespace {

using clonetest::Linker;
using engine::SceneNode;

TEST(Clone, ReferencesInsideTheTreeArePointedAtTheCopyAndOutsideOnesKept) {
  engine::HeadlessApp app;
  SceneNode* outside = SceneNode::Create("outside");
  SceneNode* root = SceneNode::Create("root");
  root->SetLayer(5);
  root->SetTag("Player");
  root->GetTransform()->SetPosition({1, 2, 3});
  SceneNode* child = SceneNode::Create("child", root);
  SceneNode* hidden = SceneNode::Create("hidden", root);
  hidden->SetActive(false);

  auto* top = root->AddComponent<Linker>();
  auto* low = child->AddComponent<Linker>();
  top->count = 7;
  top->title = "top";
  top->target = child;
  // With low->peer below, this makes a cycle, so whichever component is handled first points at
  // one that comes later.
  top->peer = low;
  // One element inside the tree and one outside, so the choice between the copy and the original
  // has to be made for each element and not for the whole vector.
  top->transforms = {child->GetTransform(), outside->GetTransform()};
  top->slot = {child, 0.5f};
  top->payload = std::make_shared<clonetest::Payload>();
  top->payload->amount = 11;
  top->scratch = 9;
  top->unlisted = 9;
  low->target = outside;
  low->peer = top;
  low->SetEnabled(false);

  SceneNode* copy = engine::Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "root(Clone)");
  EXPECT_EQ(copy->Layer(), 5);
  EXPECT_TRUE(copy->CompareTag("Player"));
  EXPECT_EQ(copy->GetTransform()->Position(), glm::vec3(1, 2, 3));
  ASSERT_EQ(copy->ChildCount(), 2u);
  SceneNode* copyChild = copy->Child(0);
  EXPECT_EQ(copyChild->Name(), "child");
  EXPECT_FALSE(copy->Child(1)->ActiveSelf());

  auto* topCopy = copy->GetComponent<Linker>();
  auto* lowCopy = copyChild->GetComponent<Linker>();
  ASSERT_NE(topCopy, top);
  EXPECT_EQ(topCopy->count, 7);
  EXPECT_EQ(topCopy->seenInAwake, 7);  // fields are copied before the creation hook
  EXPECT_EQ(topCopy->title, "top");
  EXPECT_EQ(topCopy->target.Get(), copyChild);
  EXPECT_EQ(topCopy->peer.Get(), lowCopy);
  ASSERT_EQ(topCopy->transforms.size(), 2u);
  EXPECT_EQ(topCopy->transforms[0].Get(), copyChild->GetTransform());
  EXPECT_EQ(topCopy->transforms[1].Get(), outside->GetTransform());
  EXPECT_EQ(topCopy->slot.node.Get(), copyChild);
  EXPECT_EQ(topCopy->slot.weight, 0.5f);
  ASSERT_NE(topCopy->payload, nullptr);
  EXPECT_NE(topCopy->payload, top->payload);  // plain objects are copied, not shared
  EXPECT_EQ(topCopy->payload->amount, 11);
  // Both were 9 on the original, so a 0 here shows that the value came from the constructor.
  EXPECT_EQ(topCopy->scratch, 0);
  EXPECT_EQ(topCopy->unlisted, 0);
  EXPECT_EQ(lowCopy->target.Get(), outside);
  EXPECT_EQ(lowCopy->peer.Get(), topCopy);
  EXPECT_FALSE(lowCopy->Enabled());
  // The original is untouched.
  EXPECT_EQ(top->target.Get(), child);
  EXPECT_EQ(low->peer.Get(), top);

  // A component clone returns the matching component; a placed clone takes the given pose.
  Linker* lowAgain = engine::Instantiate(low, outside);
  // Passing a component clones the node that holds it: the result is the Linker on the new node,
  // and that node hangs below "outside".
  ASSERT_NE(lowAgain, nullptr);
  EXPECT_EQ(lowAgain->Node()->Parent(), outside);
  // glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
  SceneNode* placed = engine::Instantiate(child, glm::vec3(4, 5, 6), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(placed->GetTransform()->Position(), glm::vec3(4, 5, 6));
  // The cast gives the null a type, which a bare nullptr lacks. A null source yields null.
  EXPECT_EQ(engine::Instantiate(static_cast<SceneNode*>(nullptr)), nullptr);
}

}  // namespace
