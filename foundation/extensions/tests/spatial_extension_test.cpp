/*
 * Checks the geometry helpers against a headless engine, with figures that can be worked out by
 * hand: points go from world to canvas, screen or viewport and back onto a rectangle's plane, and
 * hits, layouts and touch movement are measured. Camera tests share a fixture whose screen size
 * and camera position fix the expected numbers. Screen settings are global, so whichever test or
 * fixture changes them resets them at its end. Failure paths are checked too, by a neutral return
 * value, with the captured error log read as well where a helper reports its failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/canvas.h"
#include "foundation/extensions/canvas_extensions.h"
#include "foundation/extensions/layer_mask_extension.h"
#include "foundation/extensions/nav_mesh_agent_extension.h"
#include "foundation/extensions/raycast_extension.h"
#include "foundation/extensions/rect_extension.h"
#include "foundation/extensions/rect_transform_extension.h"
#include "foundation/extensions/scene_node_extension.h"
#include "foundation/extensions/touch_extension.h"
#include "foundation/extensions/vector_extension.h"
#include "foundation/utilities/camera_utility.h"

namespace {

using engine::Rect;
using engine::SceneNode;
using namespace Quarn;

// The tolerance applies to the distance between the points, so the errors of all three axes share
// it. On failure only the first argument's coordinates are printed.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(glm::distance(a, b), 0.0f, eps) << a.x << "," << a.y << "," << a.z;
}

// A perspective camera at z = -10 looking along +z, on an 800 x 600 screen.
class CameraFixture : public ::testing::Test {
 protected:
  // The resolution is set before the camera is added, and the screen tests below rely on it: the
  // middle of 800 x 600 is (400, 300).
  CameraFixture() {
    engine::Screen::SetResolution(800, 600);
    SceneNode* node = SceneNode::Create("Main Camera");
    node->SetTag("MainCamera");
    node->GetTransform()->SetPosition({0, 0, -10});
    camera = node->AddComponent<engine::Camera>();
  }
  ~CameraFixture() override { engine::Screen::Reset(); }

  // Members are built before the constructor body runs, so the app exists when the body creates
  // nodes, and it outlives the destructor body that resets the screen.
  engine::HeadlessApp app;
  // Filled in by the constructor. The tests change its culling mask, and the fixture never deletes
  // it.
  engine::Camera* camera;
};

TEST_F(CameraFixture, AWorldPointAtTheViewCentreMapsToTheCanvasCentre) {
  SceneNode* canvasNode = SceneNode::CreateWithRectTransform("Canvas");
  canvasNode->GetRectTransform()->SetSizeDelta({1080, 1920});
  auto* canvas = canvasNode->AddComponent<engine::Canvas>();

  // The point lies on the camera's axis, so it maps to zero whatever the canvas size. No camera is
  // passed here, while the next call names the fixture's.
  const glm::vec2 centre = CanvasExtensions::WorldToCanvas(canvas, {0, 0, 5});
  EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
  // Right of and above the centre: positive coordinates, scaled by the canvas size.
  const glm::vec2 off = CanvasExtensions::WorldToCanvas(canvas, {1, 1, 5}, camera);
  const glm::vec3 v = camera->WorldToViewportPoint({1, 1, 5});
  EXPECT_GT(off.x, 0.0f);
  EXPECT_GT(off.y, 0.0f);
  // Viewport coordinates run from 0 to 1, so 0.5 is taken off to put the origin in the centre
  // before scaling. A viewport x of 0.6 would give 0.1 * 1080 = 108.
  EXPECT_NEAR(off.x, (v.x - 0.5f) * 1080.0f, 1e-2f);
  EXPECT_NEAR(off.y, (v.y - 0.5f) * 1920.0f, 1e-2f);
  // No canvas (a scene that names none): the centre, with an error, not a crash.
  EXPECT_EQ(CanvasExtensions::WorldToCanvas(nullptr, {1, 1, 5}, camera), glm::vec2(0.0f));
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "WorldToCanvas needs"));
}

TEST_F(CameraFixture, TheCameraForALayerIsTheFirstEnabledOneThatRendersIt) {
  SceneNode* uiNode = SceneNode::Create("UI Camera");
  auto* ui = uiNode->AddComponent<engine::Camera>();
  // The two masks are complements: this camera draws layer 5 alone and the main one draws
  // everything else, so each layer has exactly one possible answer.
  ui->SetCullingMask(1 << 5);
  camera->SetCullingMask(~(1 << 5));
  EXPECT_EQ(CameraUtility::FindCameraForLayer(0), camera);
  EXPECT_EQ(CameraUtility::FindCameraForLayer(5), ui);
  // 37 modulo 32 is 5, so this finds the same camera as the line above.
  EXPECT_EQ(CameraUtility::FindCameraForLayer(37), ui) << "layers wrap modulo 32";
  // With this camera disabled nobody draws layer 5, and the lookup returns null instead of falling
  // back to the main camera.
  ui->SetEnabled(false);
  EXPECT_EQ(CameraUtility::FindCameraForLayer(5), nullptr);

  SceneNode* thing = SceneNode::Create("Thing");
  thing->GetTransform()->SetPosition({0, 0, 0});
  // The node sits at the origin, in the middle of the view. The third component is the distance
  // from the camera: 0 - (-10) = 10.
  ExpectNear(SceneNodeExtension::WorldToScreenPoint(thing), {400, 300, 10});
  ExpectNear(SceneNodeExtension::WorldToViewportPoint(thing), {0.5f, 0.5f, 10});
}

TEST_F(CameraFixture, WorldPointsLandOnTheRectangleTransformsOwnPlane) {
  SceneNode* canvasNode = SceneNode::CreateWithRectTransform("World Canvas");
  auto* canvas = canvasNode->AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::RenderMode::WorldSpace);
  // The screen and viewport conversions below receive only the rectangle transform, so the canvas
  // above the label is given the camera here.
  canvas->SetWorldCamera(camera);
  SceneNode* label = SceneNode::CreateWithRectTransform("Label", canvasNode);
  // The label is moved off the canvas, to z = 2, so a result on the canvas's own plane would fail
  // the checks.
  label->GetTransform()->SetPosition({0, 0, 2});
  auto* rt = label->GetRectTransform();

  // Seen from z = -10, a point at z = 5 projects onto the plane z = 2 at 12/15 of its offset.
  ExpectNear(Vector3Extension::WorldToPointOnRectTransform({1, 1, 5}, camera, rt),
             {0.8f, 0.8f, 2.0f});
  ExpectNear(RectTransformExtension::ScreenPointToWorldPoint(rt, {400, 300}), {0, 0, 2});
  // The input's z is 0, yet the result lies at z = 2: the rectangle's plane decides the depth.
  ExpectNear(RectTransformExtension::ViewportPointToWorldPoint(rt, {0.5f, 0.5f, 0}), {0, 0, 2});

  // A rectangle transform with no canvas above it yields the zero vector.
  SceneNode* loose = SceneNode::CreateWithRectTransform("NoCanvas");
  EXPECT_EQ(RectTransformExtension::ScreenPointToWorldPoint(loose->GetRectTransform(), {1, 1}),
            glm::vec3(0.0f));
}

TEST(RectTransformExtensionTest, LayoutCopiesWorldRectanglesAndClosestChild) {
  engine::HeadlessApp app;
  SceneNode* view = SceneNode::CreateWithRectTransform("View");
  view->GetRectTransform()->SetSizeDelta({100, 100});
  std::vector<SceneNode*> rows;
  // The order of creation matters: the inactive row comes first, and the two rows left are equally
  // far from the centre, so the tie is settled by position in the list.
  for (float y : {120.0f, 10.0f, -10.0f}) {
    SceneNode* row = SceneNode::CreateWithRectTransform("Row", view);
    row->GetRectTransform()->SetSizeDelta({100, 20});
    row->GetTransform()->SetLocalPosition({0, y, 0});
    rows.push_back(row);
  }
  // A child without a rectangle transform must be left out of the list, just like the inactive
  // row. Of four children, two remain.
  SceneNode::Create("Plain", view);
  rows[0]->SetActive(false);

  std::vector<engine::RectTransform*> active;
  RectTransformExtension::GetActivateChilds(view->GetTransform(), active);
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[0], rows[1]->GetRectTransform());

  // The row is centred on (0, 10) and measures 100 x 20, so its lower left corner is (-50, 0).
  EXPECT_EQ(RectTransformExtension::GetWorldRect(rows[1]->GetRectTransform()),
            Rect(-50, 0, 100, 20));
  // Both rows are 10 from the view's centre: the earlier one wins.
  EXPECT_EQ(ScrollRectExtension::GetClosestTransform(view->GetTransform(), active), active[0]);
  // With no candidates there is no closest one, and the result is null.
  EXPECT_EQ(ScrollRectExtension::GetClosestTransform(view->GetTransform(), {}), nullptr);

  // Each property gets its own value, so one that was skipped or mixed up with another shows in
  // the comparisons after the copy.
  engine::RectTransform* from = rows[2]->GetRectTransform();
  from->SetAnchorMin({0, 0.25f});
  from->SetAnchorMax({1, 0.75f});
  from->SetPivot({0, 1});
  from->SetAnchoredPosition3D({3, 4, 5});
  from->SetSizeDelta({-10, 8});
  engine::RectTransform* to = rows[1]->GetRectTransform();
  RectTransformExtension::ApplyFrom(to, from);
  EXPECT_EQ(to->AnchorMin(), from->AnchorMin());
  EXPECT_EQ(to->AnchorMax(), from->AnchorMax());
  EXPECT_EQ(to->Pivot(), from->Pivot());
  EXPECT_EQ(to->SizeDelta(), from->SizeDelta());
  // The offsets are copied before the pivot, so the position matches once the pivots do (as
  // with a pooled copy and its template).
  RectTransformExtension::ApplyFrom(to, from);
  EXPECT_EQ(to->AnchoredPosition3D(), from->AnchoredPosition3D());
  EXPECT_EQ(to->OffsetMin(), from->OffsetMin());
  EXPECT_EQ(to->OffsetMax(), from->OffsetMax());
}

TEST(VectorAndRectExtensionTest, SmallGeometry) {
  // A 2D point is laid on the ground: its y becomes z and the height is 0.
  EXPECT_EQ(Vector3Extension::ToVector3({1, 2}), glm::vec3(1, 0, 2));
  EXPECT_EQ(Vector3Extension::zx({1, 2, 3}), glm::vec2(3, 1));
  EXPECT_EQ(Vector3Extension::x_z({1, 2, 3}), glm::vec3(1, 0, 3));
  EXPECT_EQ(Vector3Extension::Abs({-1, 2, -3}), glm::vec3(1, 2, 3));
  EXPECT_EQ(Vector3Extension::ScaleBy({1, 2, 3}, 2, 3, 4), glm::vec3(2, 6, 12));

  // The two points differ by (3, 4, 0), which makes the length checked below exactly 5. A single
  // point has no segment, so its length is 0.
  const std::vector<glm::vec3> pts{{1, 2, 3}, {4, 6, 3}};
  const glm::mat4 move = glm::translate(glm::mat4(1.0f), glm::vec3(10, 10, 10));
  EXPECT_EQ(Vector3Extension::Transform(pts, move), pts) << "directions ignore translation";
  const glm::mat4 twice = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
  EXPECT_EQ(Vector3Extension::Transform(pts, twice)[1], glm::vec3(8, 12, 6));
  EXPECT_FLOAT_EQ(Vector3Extension::GetLength(pts), 5.0f);
  EXPECT_FLOAT_EQ(Vector3Extension::GetLength({{1, 1, 1}}), 0.0f);

  const Rect box(0, 0, 2, 2);
  EXPECT_EQ(Vector3Extension::Clamp({5, 5}, box), glm::vec2(2, 2));
  EXPECT_EQ(Vector3Extension::Clamp({-5, 1}, box), glm::vec2(0, 1));
  EXPECT_EQ(Vector3Extension::Clamp({1, 1}, box), glm::vec2(1, 1));
  // This rectangle starts at 2 and ends at 0 on both axes. Were the maximum to have the last word,
  // the result would be (0, 0).
  EXPECT_EQ(Vector3Extension::Clamp({5, 5}, Rect(2, 2, -2, -2)), glm::vec2(2, 2))
      << "an inverted rectangle: the minimum wins";

  const Rect r(1, 2, 3, 4);
  // The rectangle spans x 1 to 4 and y 2 to 6. Corners run clockwise from the top left, and an
  // index outside 0 to 3 gives the zero vector.
  const glm::vec2 corners[] = {{1, 6}, {4, 6}, {4, 2}, {1, 2}, {0, 0}, {0, 0}};
  const int indices[] = {0, 1, 2, 3, 4, -1};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(RectExtension::GetLocalRectPoint(r, indices[i]), corners[i]) << indices[i];
  // The rotation is the identity, as glm takes w first. Corners are scaled before they are moved:
  // (1, 6) doubles to (2, 12), and adding x = 10 gives (12, 12).
  auto world = RectExtension::GetWorldPoints(r, {10, 0, 0}, glm::quat(1, 0, 0, 0), {2, 2, 2});
  EXPECT_EQ(world[0], glm::vec3(12, 12, 0));
  EXPECT_EQ(world[2], glm::vec3(18, 4, 0));
  // The second rectangle spans (2, -1) to (3, 0), so the union takes its minimum y and maximum x
  // from there and the rest from the first.
  EXPECT_EQ(RectExtension::Encapsulate(Rect(0, 0, 1, 1), Rect(2, -1, 1, 1)),
            Rect::MinMaxRect(0, -1, 3, 1));
}

TEST(RaycastExtensionTest, ClosestHitSortsTheCallersHits) {
  engine::HeadlessApp app;
  auto* far = SceneNode::Create("far")->AddComponent<engine::Collider>();
  auto* near = SceneNode::Create("near")->AddComponent<engine::Collider>();
  std::vector<engine::RaycastHit> hits(2);
  // The farther hit is placed first, so returning the first element unsorted would fail.
  hits[0].distance = 5;
  hits[0].collider = far;
  hits[1].distance = 1;
  hits[1].collider = near;
  EXPECT_EQ(RaycastExtension::ClosestHit(hits).collider.Get(), near);
  EXPECT_EQ(hits[0].collider.Get(), near) << "left sorted";

  std::vector<engine::RaycastHit> none;
  // An empty list gives a default hit with no collider, so callers test the collider before using
  // the result.
  engine::RaycastHit empty = RaycastExtension::ClosestHit(none);
  EXPECT_FALSE(empty.collider);
  EXPECT_EQ(empty.distance, 0.0f);

  auto* a = SceneNode::Create("a")->AddComponent<engine::Collider2D>();
  auto* b = SceneNode::Create("b")->AddComponent<engine::Collider2D>();
  std::vector<engine::RaycastHit2D> hits2(2);
  hits2[0].distance = 2;
  hits2[0].collider = b;
  hits2[1].distance = 1;
  hits2[1].collider = a;
  EXPECT_EQ(RaycastExtension::ClosestHit(hits2, {}).collider.Get(), a);
  // Colliders in the second argument are skipped: without a, at distance 1, the answer is b at
  // distance 2. With both excluded the returned hit tests false.
  EXPECT_EQ(RaycastExtension::ClosestHit(hits2, {a}).collider.Get(), b);
  EXPECT_FALSE(RaycastExtension::ClosestHit(hits2, {a, b}));
}

TEST(RaycastExtensionTest, NotANumberDistancesSortFirstInAStrictWeakOrder) {
  const float nan = std::nanf("");
  const float distances[] = {3, nan, 1, nan, 2, 0};
  std::vector<engine::RaycastHit> hits;
  std::vector<engine::RaycastHit2D> hits2;
  for (float d : distances) {
    hits.emplace_back().distance = d;
    hits2.emplace_back().distance = d;
  }
  RaycastExtension::SortByDistance(hits);
  RaycastExtension::SortByDistance2D(hits2);
  for (std::size_t i = 0; i < hits.size(); ++i) {
    SCOPED_TRACE(i);
    // Two of the six distances are NaN and take the first two places. The others follow as 0, 1,
    // 2, 3, hence the expected value i - 2.
    if (i < 2) {
      EXPECT_TRUE(std::isnan(hits[i].distance));
      EXPECT_TRUE(std::isnan(hits2[i].distance));
    } else {
      EXPECT_EQ(hits[i].distance, static_cast<float>(i - 2));
      EXPECT_EQ(hits2[i].distance, static_cast<float>(i - 2));
    }
  }
  // Irreflexive and asymmetric with NaN, which a plain `<` sort is not ordered by.
  const RaycastExtension::RaycastSorter before;
  engine::RaycastHit a, b;
  a.distance = nan;
  b.distance = 1;
  EXPECT_FALSE(before(a, a));
  EXPECT_TRUE(before(a, b));
  EXPECT_FALSE(before(b, a));
}

TEST_F(CameraFixture, ConversionsWithoutACameraForTheLayerLogAnError) {
  // The only camera now draws layer 0 alone, which leaves layer 4 without one.
  camera->SetCullingMask(1 << 0);
  using Convert = glm::vec3 (*)(const glm::vec3&, int);
  // The pointer type selects the overloads that take a layer number rather than a camera.
  const Convert conversions[] = {&Vector3Extension::WorldToScreenPoint,
                                 &Vector3Extension::WorldToViewportPoint};
  for (Convert convert : conversions) {
    // Clearing in each pass keeps the previous conversion's error from satisfying this one's
    // check.
    app.Log().Clear();
    EXPECT_EQ(convert({1, 2, 3}, 4), glm::vec3(0.0f));
    EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "no camera renders layer 4"));
  }
  app.Log().Clear();
  SceneNode* label = SceneNode::CreateWithRectTransform("Label");
  EXPECT_EQ(Vector3Extension::WorldToPointOnRectTransform({1, 2, 3}, 4, label->GetRectTransform()),
            glm::vec3(0.0f));
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "no camera renders layer 4"));
  app.Log().Clear();
  // Layer 0 does have a camera, so this call must log no error; its result is not looked at.
  Vector3Extension::WorldToScreenPoint({1, 2, 3}, 0);
  EXPECT_EQ(app.Log().Count(engine::LogType::Error), 0u);
}

TEST(MotionExtensionTest, TurningRateAndTouchDeltas) {
  const glm::vec3 fwd(0, 0, 1), up(0, 1, 0);
  // Turning from +z to +x is a quarter turn, pi / 2, and the other side is negative. The target's
  // length does not matter, as the -3 shows, and a zero target gives 0 rather than NaN.
  EXPECT_NEAR(NavMeshAgentExtension::GetAnglularVelocity(fwd, up, {1, 0, 0}), 1.5708f, 1e-4f);
  EXPECT_NEAR(NavMeshAgentExtension::GetAnglularVelocity(fwd, up, {-3, 0, 0}), -1.5708f, 1e-4f);
  EXPECT_EQ(NavMeshAgentExtension::GetAnglularVelocity(fwd, up, fwd), 0.0f);
  EXPECT_EQ(NavMeshAgentExtension::GetAnglularVelocity(fwd, up, {0, 0, 0}), 0.0f);
  // The same quarter turn with a weight of 2 comes out halved: 1.5708 / 2 = 0.7854.
  EXPECT_NEAR(NavMeshAgentExtension::GetWeightedAngularVelocity(fwd, up, {1, 0, 0}, 2.0f), 0.7854f,
              1e-4f);

  engine::HeadlessApp app;
  engine::Screen::SetResolution(800, 600);
  engine::Screen::SetDpi(160);
  // One frame of 1/60 s is run so that there is a frame time to set against each touch's
  // deltaTime.
  app.Step(1, 1.0 / 60.0);
  struct Touch {
    glm::vec2 deltaPosition;
    float deltaTime;
  };
  const glm::vec2 still = TouchExtension::GetNormalizedDelta(Touch{{80, 60}, 0.0f});
  EXPECT_NEAR(still.x, 0.1f, 1e-5f) << "no time since the last change: factor 1";
  EXPECT_NEAR(still.y, 0.1f, 1e-5f);
  // The movement is scaled by frame time over touch time: (1/60) / (1/30) = 0.5. So 80 / 800 = 0.1
  // becomes 0.05.
  const glm::vec2 half = TouchExtension::GetNormalizedDelta(Touch{{80, 60}, 1.0f / 30.0f});
  EXPECT_NEAR(half.x, 0.05f, 1e-5f);
  // Pixels are divided by the dpi and scaled by the same 0.5: 80 / 160 * 0.5 = 0.25 and 60 / 160 *
  // 0.5 = 0.1875.
  const glm::vec2 inches = TouchExtension::GetDpiDelta(Touch{{80, 60}, 1.0f / 30.0f});
  EXPECT_NEAR(inches.x, 0.25f, 1e-5f);
  EXPECT_NEAR(inches.y, 0.1875f, 1e-5f);
  engine::Screen::Reset();

  // Layer 33 wraps to 33 modulo 32 = 1, the bit that is set in the mask.
  EXPECT_TRUE(LayerMaskExtension::ContainsLayer(0b10, 33));
  EXPECT_FALSE(LayerMaskExtension::ContainsLayer(0b10, 0));
}

}  // namespace
