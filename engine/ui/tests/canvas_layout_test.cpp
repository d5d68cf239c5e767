// Root canvases cover the screen under their scaler; rectangles follow their anchors when the
// screen changes; an unchanged frame does no layout work; canvas groups climb as documented.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/scene_node.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/rect_layout.h"

namespace engine {
namespace {

// One element placed directly under the canvas, with the world rectangles expected at the two
// screen sizes. Both are in screen pixels, so they are the canvas-unit rectangle times the scale.
struct RectCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
  Rect onSmall;  // 800 x 600 pixels: scale 1, canvas 800 x 600
  Rect onLarge;  // 1600 x 900 pixels: scale 2 (width matched), canvas 800 x 450
};

// For the stretched case the anchors span the whole 800 x 600 canvas, and the size delta leaves
// 780 x 560 centred in it: 10 to 790 and 20 to 580. On the large screen the canvas is 800 x 450
// units, so the height becomes 410, from 20 to 430, and scale 2 makes that 40 to 860 pixels. For
// the split anchors the width is half of 800, starting at 200 plus the anchored 10.
const RectCase kRectCases[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, 50},
     {0, 0},
     Rect::MinMaxRect(350, 275, 450, 325),
     Rect::MinMaxRect(700, 400, 900, 500)},
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-20, -40},
     {0, 0},
     Rect::MinMaxRect(10, 20, 790, 580),
     Rect::MinMaxRect(20, 40, 1580, 860)},
    {"bottom left",
     {0, 0},
     {0, 0},
     {0, 0},
     {200, 100},
     {5, 5},
     Rect::MinMaxRect(5, 5, 205, 105),
     Rect::MinMaxRect(10, 10, 410, 210)},
    {"top right",
     {1, 1},
     {1, 1},
     {1, 1},
     {100, 100},
     {-10, -10},
     Rect::MinMaxRect(690, 490, 790, 590),
     Rect::MinMaxRect(1380, 680, 1580, 880)},
    {"top bar",
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, 80},
     {0, 0},
     Rect::MinMaxRect(0, 520, 800, 600),
     Rect::MinMaxRect(0, 740, 1600, 900)},
    {"split anchors, corner pivot",
     {0.25f, 0.5f},
     {0.75f, 0.5f},
     {0, 0},
     {0, 40},
     {10, 0},
     Rect::MinMaxRect(210, 300, 610, 340),
     Rect::MinMaxRect(420, 450, 1220, 530)},
};

void ExpectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.xMin(), want.xMin(), 1e-3f);
  EXPECT_NEAR(got.yMin(), want.yMin(), 1e-3f);
  EXPECT_NEAR(got.xMax(), want.xMax(), 1e-3f);
  EXPECT_NEAR(got.yMax(), want.yMax(), 1e-3f);
}

// Builds a root canvas whose scale follows the width alone, since the match weight is 0. A 1600 x
// 900 screen gives 1600 / 800 = 2 and so a canvas 900 / 2 = 450 units high.
SceneNode* MakeScaledCanvas() {
  SceneNode* node = SceneNode::CreateWithRectTransform("Canvas");
  node->AddComponent<Canvas>();
  auto* scaler = node->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({800, 600});
  scaler->SetMatchWidthOrHeight(0.0f);
  return node;
}

TEST(CanvasLayoutTest, RectanglesFollowAnchorsAtTwoScreenSizes) {
  HeadlessApp app;
  Screen::SetResolution(800, 600);
  SceneNode* canvas = MakeScaledCanvas();
  std::vector<RectTransform*> rects;
  for (const RectCase& c : kRectCases) {
    RectTransform* rt = SceneNode::CreateWithRectTransform(c.name, canvas)->GetRectTransform();
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    // Set last, so that the case's value stands whatever the setters before it do to the anchored
    // position.
    rt->SetAnchoredPosition(c.anchored);
    rects.push_back(rt);
  }
  // A child of the stretched element, bottom-centred in it.
  RectTransform* nested =
      SceneNode::CreateWithRectTransform("nested", rects[1]->Node())->GetRectTransform();
  nested->SetAnchorMin({0.5f, 0});
  nested->SetAnchorMax({0.5f, 0});
  nested->SetPivot({0.5f, 0});
  nested->SetSizeDelta({100, 20});
  // The parent spans 10 to 790 with its bottom at 20, so this lies around x 400 from y 30 to y 50.
  // At scale 2 the parent's bottom is still 20 units, which gives 60 to 100 pixels.
  nested->SetAnchoredPosition({0, 10});

  app.Step();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    SCOPED_TRACE(kRectCases[i].name);
    ExpectRect(RectLayout::WorldRect(*rects[i]), kRectCases[i].onSmall);
  }
  ExpectRect(RectLayout::WorldRect(*nested), Rect::MinMaxRect(350, 30, 450, 50));

  // From here on the test touches no element: what moves the rectangles is the step after the
  // resize alone.
  Screen::SetResolution(1600, 900);
  app.Step();
  EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->ScaleFactor(), 2.0f);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    SCOPED_TRACE(kRectCases[i].name);
    ExpectRect(RectLayout::WorldRect(*rects[i]), kRectCases[i].onLarge);
    EXPECT_EQ(rects[i]->AnchoredPosition(), kRectCases[i].anchored) << "kept across the resize";
  }
  ExpectRect(RectLayout::WorldRect(*nested), Rect::MinMaxRect(700, 60, 900, 100));
}

// Asks the scaler for its factor directly with a screen size and a dpi, so neither the real screen
// nor a frame step plays a part.
TEST(CanvasLayoutTest, ScalerModesAndBadSettings) {
  HeadlessApp app;
  SceneNode* node = SceneNode::CreateWithRectTransform("Canvas");
  node->AddComponent<Canvas>();
  auto* s = node->AddComponent<CanvasScaler>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    CanvasScaler::ScaleMode mode;
    CanvasScaler::ScreenMatchMode match;
    float matchWeight;
    glm::vec2 reference;
    float constant;
    float dpi;
    float want;
  };
  using M = CanvasScaler::ScaleMode;
  using W = CanvasScaler::ScreenMatchMode;
  // The screen is 1600 x 900, so the width ratio is 2 and the height ratio 900 / 600 = 1.5. Weight
  // 0.5 gives their geometric mean, the root of 3; Expand takes the smaller ratio and Shrink the
  // larger. Physical size divides the dpi by 72, with 96 standing in for a dpi of 0. The last four
  // rows are bad settings: a zero reference width gives 1, a NaN weight acts as 0, and a NaN or
  // negative constant gives 1.
  const Case cases[] = {
      {M::ConstantPixelSize, W::MatchWidthOrHeight, 0, {800, 600}, 1.5f, 0, 1.5f},
      {M::ScaleWithScreenSize, W::MatchWidthOrHeight, 0, {800, 600}, 1, 0, 2.0f},  // width
      {M::ScaleWithScreenSize, W::MatchWidthOrHeight, 1, {800, 600}, 1, 0, 1.5f},  // height
      {M::ScaleWithScreenSize, W::MatchWidthOrHeight, 0.5f, {800, 600}, 1, 0, std::sqrt(3.0f)},
      {M::ScaleWithScreenSize, W::Expand, 0, {800, 600}, 1, 0, 1.5f},
      {M::ScaleWithScreenSize, W::Shrink, 0, {800, 600}, 1, 0, 2.0f},
      {M::ConstantPhysicalSize, W::MatchWidthOrHeight, 0, {800, 600}, 1, 144, 2.0f},  // points
      {M::ConstantPhysicalSize, W::MatchWidthOrHeight, 0, {800, 600}, 1, 0, 96.0f / 72.0f},
      {M::ScaleWithScreenSize, W::MatchWidthOrHeight, 0, {0, 600}, 1, 0, 1.0f},
      {M::ScaleWithScreenSize, W::MatchWidthOrHeight, nan, {800, 600}, 1, 0, 2.0f},
      {M::ConstantPixelSize, W::MatchWidthOrHeight, 0, {800, 600}, nan, 0, 1.0f},
      {M::ConstantPixelSize, W::MatchWidthOrHeight, 0, {800, 600}, -2, 0, 1.0f},
  };
  // One scaler serves all cases, so each case sets every property and nothing carries over from
  // the one before.
  for (const Case& c : cases) {
    s->SetUiScaleMode(c.mode);
    s->SetScreenMatchMode(c.match);
    s->SetMatchWidthOrHeight(c.matchWeight);
    s->SetReferenceResolution(c.reference);
    s->SetScaleFactor(c.constant);
    EXPECT_NEAR(s->ComputeScaleFactor({1600, 900}, c.dpi), c.want, 1e-5f)
        << static_cast<int>(c.mode) << " " << static_cast<int>(c.match) << " " << c.matchWeight;
  }
}

// A graphic is queued once however often it is marked, and marked again after (or during) its
// rebuild it is rebuilt again; after the engine's reset its marks count anew.
TEST(CanvasLayoutTest, AGraphicMarkedAgainAndAgainIsRebuiltOncePerUpdate) {
  HeadlessApp app;
  Screen::SetResolution(800, 600);
  SceneNode* canvas = MakeScaledCanvas();
  auto* image = SceneNode::CreateWithRectTransform("image", canvas)->AddComponent<Image>();
  // Works off whatever building the scene has queued, so that the rounds start from an empty
  // queue.
  app.Step();
  const auto rebuilds = [] { return CanvasUpdateRegistry::Stats().graphicRebuilds; };
  // The later rounds show that a rebuild takes the mark off again: if it stayed on, marking in
  // round 1 would queue nothing and the difference would be 0.
  for (int round = 0; round < 3; ++round) {
    const auto before = rebuilds();
    for (int i = 0; i < 4; ++i) CanvasUpdateRegistry::MarkGraphicForRebuild(image);
    CanvasUpdateRegistry::PerformUpdate();
    EXPECT_EQ(rebuilds() - before, 1u) << "round " << round;
  }
  CanvasUpdateRegistry::MarkGraphicForRebuild(image);
  CanvasUpdateRegistry::Reset();  // what was queued is forgotten, the mark with it
  // Read again after the reset, so the difference holds whether or not the reset touches the
  // counters. A mark that outlived the queue would make the next call look like a repeat, and the
  // count would be 0.
  const auto before = rebuilds();
  CanvasUpdateRegistry::MarkGraphicForRebuild(image);
  CanvasUpdateRegistry::PerformUpdate();
  EXPECT_EQ(rebuilds() - before, 1u);
}

TEST(CanvasLayoutTest, UnchangedFramesDoNoLayoutWorkAndACameraCanvasFillsTheView) {
  HeadlessApp app;
  Screen::SetResolution(800, 600);
  SceneNode* canvas = MakeScaledCanvas();
  SceneNode::CreateWithRectTransform("child", canvas);
  // New nodes need layout once, so this first frame must be over before the counters are read.
  app.Step();
  // Plain auto makes a copy, so these numbers stay put while the registry goes on counting.
  const auto before = CanvasUpdateRegistry::Stats();
  app.Step(5);
  const auto after = CanvasUpdateRegistry::Stats();
  EXPECT_EQ(after.layoutRoots, before.layoutRoots);
  EXPECT_EQ(after.controllerCalls, before.controllerCalls);
  EXPECT_EQ(after.graphicRebuilds, before.graphicRebuilds);

  SceneNode* camNode = SceneNode::Create("Camera");
  auto* cam = camNode->AddComponent<Camera>();
  cam->SetOrthographic(true);
  // The size is half the view's height, so the view runs from -3 to 3; at 800 x 600 it is 6 * 800
  // / 600 = 8 units wide, from -4 to 4.
  cam->SetOrthographicSize(3.0f);  // 6 world units over 600 pixels
  camNode->GetTransform()->SetPosition({0, 0, -10});
  auto* c = canvas->GetComponent<Canvas>();
  c->SetRenderMode(RenderMode::ScreenSpaceCamera);
  c->SetWorldCamera(cam);
  c->SetPlaneDistance(5.0f);
  app.Step();
  // Under a camera the corners are in world units, no longer in pixels as for the overlay canvas
  // above.
  const Rect world = RectLayout::WorldRect(*canvas->GetRectTransform());
  ExpectRect(world, Rect::MinMaxRect(-4, -3, 4, 3));
  // The camera stands at z -10 and the plane is 5 in front of it, so the canvas lies at -10 + 5 =
  // -5.
  EXPECT_FLOAT_EQ(canvas->GetTransform()->Position().z, -5.0f);
}

// Needs no canvas and no frame step: the groups are looked up from the leaf at each call, so a
// change shows in the next query.
TEST(CanvasLayoutTest, CanvasGroupsClimbUntilOneIgnoresItsParents) {
  HeadlessApp app;
  SceneNode* top = SceneNode::CreateWithRectTransform("top");
  SceneNode* mid = SceneNode::CreateWithRectTransform("mid", top);
  SceneNode* leaf = SceneNode::CreateWithRectTransform("leaf", mid);
  auto* outer = top->AddComponent<CanvasGroup>();
  outer->SetAlpha(0.5f);
  outer->SetInteractable(false);
  EXPECT_FALSE(CanvasGroup::AllowsInteraction(leaf)) << "a group two levels up forbids";
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(leaf), 0.5f);

  auto* inner = mid->AddComponent<CanvasGroup>();
  inner->SetAlpha(0.5f);
  // The alphas multiply on the way up: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(leaf), 0.25f);
  // The climb now ends at mid, so neither the ban nor the alpha of the outer group reaches the
  // leaf, and only inner's own 0.5 is left.
  inner->SetIgnoreParentGroups(true);
  EXPECT_TRUE(CanvasGroup::AllowsInteraction(leaf));
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(leaf), 0.5f);

  // On one node, a group after one that ignores its parents still counts.
  auto* second = mid->AddComponent<CanvasGroup>();
  second->SetInteractable(false);
  EXPECT_FALSE(CanvasGroup::AllowsInteraction(leaf));
  second->SetEnabled(false);
  EXPECT_TRUE(CanvasGroup::AllowsInteraction(leaf)) << "a disabled group does not count";

  // A NaN would spread through every product of alphas below this group, so it is stored as 1, and
  // values above the range are held at 1.
  inner->SetAlpha(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(inner->Alpha(), 1.0f);
  inner->SetAlpha(7.0f);
  EXPECT_FLOAT_EQ(inner->Alpha(), 1.0f);
}

}  // namespace
}  // namespace engine
