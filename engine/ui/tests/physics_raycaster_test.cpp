// Taps reach world objects through the physics raycasters: the nearest collider under the
// pointer, 2D and 3D alike, behind the overlay UI, and the camera drawn last first.
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/events/physics_raycaster.h"
#include "engine/ui/tests/ui_test_scene.h"

namespace engine {
namespace {

using testing_ui::UiScene;
using Log = std::vector<std::string>;

// Puts colliders in front of cameras and checks which node a tap at a screen point reaches through
// the physics raycasters. WorldObject places a collider in the world, and recorded nodes log their
// pointer events in order. The first test changes one condition at a time around the same few
// objects, the second lets the driver find the screen point for a node, and the third reads the
// sorted hits directly. The camera keeps its initial pose, looking along positive z, so a smaller
// z means nearer.
Camera* WorldCamera(const char* name, float depth) {
  SceneNode* n = SceneNode::Create(name);
  auto* cam = n->AddComponent<Camera>();
  cam->SetDepth(depth);
  return cam;
}

template <class C>
C* WorldObject(const char* name, const glm::vec3& at) {
  SceneNode* n = SceneNode::Create(name);
  n->GetTransform()->SetPosition(at);
  return n->AddComponent<C>();
}

TEST(PhysicsRaycasterTest, TapsReachTheNearestWorldObjectUnderThePointer) {
  HeadlessApp app;
  UiScene ui;
  Camera* cam = WorldCamera("camera", 0);
  cam->Node()->AddComponent<PhysicsRaycaster>();
  auto* raycaster2D = cam->Node()->AddComponent<Physics2DRaycaster>();
  // On the axis the box's front face is at z 8, the ball's at 17 and the card at 5, so the card is
  // nearest when enabled, then the box, then the ball.
  auto* box = WorldObject<BoxCollider>("box", {0, 0, 10});
  box->SetSize({4, 4, 4});
  auto* ball = WorldObject<SphereCollider>("ball", {0, 0, 20});
  ball->SetRadius(3);
  auto* card = WorldObject<BoxCollider2D>("card", {0, 0, 5});
  card->SetEnabled(false);
  SceneNode* panel = ui.BoxAt("panel", Rect(350, 250, 100, 100));
  // The panel surrounds the point (400, 300), where the world objects are tapped as well, so it
  // competes with them once active.
  panel->SetActive(false);
  Log log;
  // The three pointers have different types, so the list names their common base.
  for (Component* c : std::initializer_list<Component*>{box, ball, card}) ui.Record(c->Node(), log);
  ui.Record(panel, log);

  struct Case {
    const char* name;
    std::function<void()> setUp;
    glm::vec2 at;
    const char* want;  // the node that takes the click; null: none
  };
  // Masks hold one bit per layer: ~(1 << 5) keeps every layer but 5. The event mask and the
  // camera's culling mask are tested apart, and either one is enough to hide the box and let the
  // tap through to the ball.
  const Case cases[] = {
      {"the nearer of two", [] {}, {400, 300}, "box"},
      {"the farther once the nearer is off", [&] { box->SetEnabled(false); }, {400, 300}, "ball"},
      {"beside both", [] {}, {10, 10}, nullptr},
      {"a 2D collider in front", [&] { card->SetEnabled(true); }, {400, 300}, "card"},
      {"the 2D raycaster off", [&] { raycaster2D->SetEnabled(false); }, {400, 300}, "box"},
      {"a layer the event mask leaves out",
       [&] {
         box->Node()->SetLayer(5);
         cam->Node()->GetComponent<PhysicsRaycaster>()->SetEventMask(~(1 << 5));
       },
       {400, 300},
       "ball"},
      {"a layer the camera does not draw",
       [&] {
         box->Node()->SetLayer(5);
         cam->SetCullingMask(~(1 << 5));
       },
       {400, 300},
       "ball"},
      {"the overlay UI above the world", [&] { panel->SetActive(true); }, {400, 300}, "panel"},
      {"a UI element that takes no raycasts",
       [&] {
         panel->SetActive(true);
         panel->GetComponent<testing_ui::Box>()->SetRaycastTarget(false);
       },
       {400, 300},
       "box"},
  };
  // All cases share the scene, so the starting state is restored first: box on layer 0, full
  // masks, card and panel off.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box->SetEnabled(true);
    box->Node()->SetLayer(0);
    cam->SetCullingMask(-1);
    cam->Node()->GetComponent<PhysicsRaycaster>()->SetEventMask(-1);
    card->SetEnabled(false);
    raycaster2D->SetEnabled(true);
    panel->SetActive(false);
    panel->GetComponent<testing_ui::Box>()->SetRaycastTarget(true);
    c.setUp();
    log.clear();
    InputInjector::TouchDown(0, c.at);
    InputInjector::TouchUp(0, c.at);
    app.Step(2);
    // Handled before the string is built, since std::string must not be made from a null pointer.
    if (!c.want) {
      EXPECT_TRUE(log.empty());
      continue;
    }
    const std::string w = c.want;
    // The exit comes last because a lifted touch no longer points at anything.
    EXPECT_EQ(log, (Log{w + ":enter", w + ":down", w + ":up", w + ":click", w + ":exit"}));
  }
}

TEST(PhysicsRaycasterTest, TheDriverTapsAWorldObjectThroughTheMainCamera) {
  HeadlessApp app;
  UiScene ui;
  UiDriver driver(app);
  Camera* cam = WorldCamera("camera", 0);
  cam->Node()->SetTag("MainCamera");
  cam->Node()->AddComponent<PhysicsRaycaster>();
  // The tree is off the view axis, so the driver has to project its position to a screen point;
  // the rock on the opposite side must not catch the tap.
  auto* tree = WorldObject<SphereCollider>("tree", {3, -2, 15});
  WorldObject<SphereCollider>("rock", {-3, 2, 15});
  Log log;
  ui.Record(tree->Node(), log);
  EXPECT_TRUE(driver.TapWorld(tree->Node()));
  EXPECT_EQ(log, (Log{"tree:enter", "tree:down", "tree:up", "tree:click", "tree:exit"}));
  // The driver finds its camera by this tag, so without it the tap fails even though the scene is
  // otherwise the same.
  cam->Node()->SetTag("Untagged");
  EXPECT_FALSE(driver.TapWorld(tree->Node())) << "no main camera";
}

TEST(PhysicsRaycasterTest, TheCameraDrawnLastTakesThePointerFirst) {
  HeadlessApp app;
  UiScene ui;
  Camera* low = WorldCamera("low", 0);
  low->Node()->AddComponent<PhysicsRaycaster>();
  Camera* high = WorldCamera("high", 1);
  high->Node()->AddComponent<PhysicsRaycaster>();
  // The masks split the layers, so each camera sees exactly one box: this one the far box on layer
  // 2, the other the near box.
  high->SetCullingMask(1 << 2);
  low->SetCullingMask(~(1 << 2));
  WorldObject<BoxCollider>("near", {0, 0, 5});
  auto* far = WorldObject<BoxCollider>("far", {0, 0, 50});
  far->Node()->SetLayer(2);
  std::vector<RaycastResult> hits;
  PointerEventData data(ui.events);
  data.position = {400, 300};
  // Casts at once without stepping a frame, so the event data needs only its position filled in.
  ui.events->RaycastAll(data, hits);
  ASSERT_EQ(hits.size(), 2u);
  // Camera depth outranks distance: the far box comes first although the near one is some 45 units
  // closer.
  EXPECT_EQ(hits[0].Node()->Name(), "far") << "seen through the camera of greater depth";
  // The far box's front face is at 50 - 0.5 = 49.5. The distance is counted from the near plane at
  // 0.3, giving 49.2, while worldPosition keeps the true z.
  EXPECT_NEAR(hits[0].distance, 49.5f - 0.3f, 1e-3f) << "from the near plane";
  EXPECT_NEAR(hits[0].worldPosition.z, 49.5f, 1e-3f);
  EXPECT_EQ(hits[1].Node()->Name(), "near");
}

}  // namespace
}  // namespace engine
