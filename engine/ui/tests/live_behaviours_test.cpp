// Canvases and renderers keep themselves on their live lists through their enable hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/clone.h"
#include "engine/core/scene_node.h"
#include "engine/render/renderer.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// Runs one sequence of enabling, disabling, cloning and destroying over canvases and mesh
// renderers, asking after each step whether the component is on its type's live list. Each Kind
// pairs a function that adds the component with one that looks it up, so both types obey the same
// rules.
struct Kind {
  const char* name;
  std::function<Behaviour*(SceneNode*)> add;
  std::function<bool(const Behaviour*)> live;
};

// Compares addresses without reading through b, which the last check needs, as its object is
// destroyed by then.
template <class T>
bool Contains(const std::vector<T*>& list, const Behaviour* b) {
  return std::find(list.begin(), list.end(), b) != list.end();
}

const Kind kKinds[] = {
    {"canvas", [](SceneNode* n) -> Behaviour* { return n->AddComponent<Canvas>(); },
     [](const Behaviour* b) { return Contains(Canvas::LiveCanvases(), b); }},
    {"renderer", [](SceneNode* n) -> Behaviour* { return n->AddComponent<MeshRenderer>(); },
     [](const Behaviour* b) { return Contains(Renderer::LiveRenderers(), b); }},
};

TEST(LiveBehavioursTest, CanvasesAndRenderersAreLiveExactlyWhileEnabledOnAnActiveNode) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    HeadlessApp app;
    SceneNode* root = SceneNode::CreateWithRectTransform("root");
    SceneNode* node = SceneNode::CreateWithRectTransform("node", root);
    Behaviour* b = kind.add(node);
    EXPECT_TRUE(kind.live(b));
    b->SetEnabled(false);
    EXPECT_FALSE(kind.live(b));
    b->SetEnabled(true);
    root->SetActive(false);
    EXPECT_FALSE(kind.live(b));
    // Disabled while the root is inactive, so reactivating the root must not bring it back.
    b->SetEnabled(false);
    root->SetActive(true);
    EXPECT_FALSE(kind.live(b)) << "disabled while its ancestor was off";
    b->SetEnabled(true);
    EXPECT_TRUE(kind.live(b));

    // A clone of a disabled one stays off the list; destroying a live one takes it off.
    b->SetEnabled(false);
    SceneNode* copy = Instantiate(node);
    // The transform holds index 0 and the component added by kind.add comes next.
    Behaviour* copied = static_cast<Behaviour*>(copy->ComponentAt(1));
    EXPECT_FALSE(copied->Enabled());
    EXPECT_FALSE(kind.live(copied));
    copied->SetEnabled(true);
    // The clone must join the list as itself, while the original stays disabled.
    EXPECT_TRUE(kind.live(copied));
    Object::DestroyImmediate(copy);
    EXPECT_FALSE(kind.live(copied));
  }
}

}  // namespace
}  // namespace engine
