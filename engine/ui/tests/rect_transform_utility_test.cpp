/*
 * Checks how anchors, size, pivot and position combine into a rectangle's local area, world
 * corners and bounds, and where a screen point meets a rectangle's plane. Each test builds its own
 * small hierarchy and compares the results with values worked out by hand. The projection test
 * also changes the static screen resolution, which must be set before points are projected and is
 * reset afterwards. It ends with the rule that decides when a canvas reports its camera.
 */
#include "engine/ui/rect_transform_utility.h"

#include <gtest/gtest.h>

#include "engine/core/scene_node.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

TEST(RectTransformUtilityTest, WorldCornersFollowTheAnchoredPositionFromTheAnchors) {
  HeadlessApp app;
  SceneNode* root = SceneNode::CreateWithRectTransform("root");
  root->GetRectTransform()->SetSizeDelta({200, 100});
  root->GetTransform()->SetLocalPosition({1000, 0, 0});
  RectTransform* rt = SceneNode::CreateWithRectTransform("child", root)->GetRectTransform();
  rt->SetAnchorMin({1, 1});  // the parent's upper-right corner
  rt->SetAnchorMax({1, 1});
  rt->SetPivot({1, 1});
  rt->SetSizeDelta({20, 10});
  rt->SetAnchoredPosition({-5, -5});
  const auto corners = RectTransformUtility::GetWorldCorners(*rt);
  // Corner 0 is the lower left and corner 2 the upper right. The root is centred on x = 1000, so
  // its upper-right corner is (1100, 50). The offset of -5 puts the child's pivot, its own
  // upper-right corner, at (1095, 45), and its size of 20 x 10 puts the lower left at (1075, 35).
  EXPECT_EQ(corners[0], glm::vec3(1000 + 100 - 5 - 20, 50 - 5 - 10, 0));
  EXPECT_EQ(corners[2], glm::vec3(1000 + 100 - 5, 50 - 5, 0));
}

TEST(RectTransformUtilityTest, RectanglesFollowAnchorsOfTheParent) {
  HeadlessApp app;
  SceneNode* root = SceneNode::CreateWithRectTransform("root");
  root->GetRectTransform()->SetSizeDelta({200, 100});
  SceneNode* child = SceneNode::CreateWithRectTransform("child", root);
  RectTransform* rt = child->GetRectTransform();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 0.5f});
  rt->SetSizeDelta({-20, 10});
  rt->SetPivot({0, 1});
  // The size delta is added to the span of the anchors: 200 * 1 - 20 = 180 wide and 100 * 0.5 + 10
  // = 60 high. The rectangle is relative to the pivot, here the upper-left corner, so it reaches
  // down from 0 to -60.
  EXPECT_EQ(RectTransformUtility::GetRect(*rt), Rect(0, -60, 180, 60));

  child->GetTransform()->SetLocalPosition({5, 0, 0});
  const auto corners = RectTransformUtility::GetWorldCorners(*rt);
  EXPECT_EQ(corners[0], glm::vec3(5, -60, 0));
  EXPECT_EQ(corners[2], glm::vec3(185, 0, 0));
  const Bounds b =
      RectTransformUtility::CalculateRelativeRectTransformBounds(*root->GetTransform());
  // The bounds enclose the root's own rectangle, (-100, -50) to (100, 50), as well as the child's,
  // (5, -60) to (185, 0). The child sticks out below and to the right.
  EXPECT_EQ(b.Min(), glm::vec3(-100, -60, 0));
  EXPECT_EQ(b.Max(), glm::vec3(185, 50, 0));
}

TEST(RectTransformUtilityTest, ScreenPointsMeetTheRectanglePlane) {
  HeadlessApp app;
  // At this size (400, 300) is the centre of the screen, so the ray runs straight along the
  // camera's axis and meets the panel at its origin.
  Screen::SetResolution(800, 600);
  SceneNode* camNode = SceneNode::Create("cam");
  camNode->GetTransform()->SetPosition({0, 0, -10});
  Camera* cam = camNode->AddComponent<Camera>();
  SceneNode* panel = SceneNode::CreateWithRectTransform("panel");
  panel->GetTransform()->SetPosition({0, 0, 5});
  auto hit = RectTransformUtility::ScreenPointToWorldPointInRectangle(*panel->GetRectTransform(),
                                                                      {400, 300}, cam);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(glm::distance(*hit, glm::vec3(0, 0, 5)), 0.0f, 1e-3f);
  // Overlay: the screen point itself, on the plane.
  auto overlay = RectTransformUtility::ScreenPointToWorldPointInRectangle(
      *panel->GetRectTransform(), {12, 34}, nullptr);
  ASSERT_TRUE(overlay);
  EXPECT_EQ(*overlay, glm::vec3(12, 34, 5));
  // Edge on: no intersection.
  panel->GetTransform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  // Without a camera the ray runs along z. After the quarter turn about y the panel's plane is
  // parallel to it, so the result is empty rather than a far-off point.
  EXPECT_FALSE(RectTransformUtility::ScreenPointToWorldPointInRectangle(*panel->GetRectTransform(),
                                                                        {400, 300}, nullptr));
  Screen::Reset();

  auto* canvas = panel->AddComponent<Canvas>();
  canvas->SetWorldCamera(cam);
  // The camera is kept while the canvas is an overlay, only not reported: changing the render mode
  // below brings it back without setting it again.
  EXPECT_EQ(canvas->WorldCamera(), nullptr) << "an overlay canvas has no camera";
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->WorldCamera(), cam);
}

}  // namespace
}  // namespace engine
