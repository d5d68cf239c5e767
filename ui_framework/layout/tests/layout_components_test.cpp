// The layout components: grid cells that follow the width, radial placement, the padded fitter,
// borrowed sizes, the safe-area stretch, the invisible hit area and nested scroll views.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "engine/ui/text/text.h"
#include "ui_framework/layout/advanced_content_size_fitter.h"
#include "ui_framework/layout/dynamic_grid_layout_group.h"
#include "ui_framework/layout/fix_canvas_bounds_for_ios.h"
#include "ui_framework/layout/invisible_graphics.h"
#include "ui_framework/layout/parent_layout_element.h"
#include "ui_framework/layout/radial_layout.h"
#include "ui_framework/layout/scroll_rect_nested.h"

namespace Quarn {
namespace {

using engine::Rect;
using engine::SceneNode;
using engine::testing_ui::UiScene;

// The app is declared first, so it is built before the scene and destroyed after it.
struct LayoutScene {
  engine::HeadlessApp app;
  UiScene ui;
};

TEST(DynamicGridLayoutGroupTest, CellsFollowTheWidthOrHeight) {
  LayoutScene s;
  SceneNode* grid = s.ui.Element("Grid", Rect(0, 0, 320, 200));
  auto* g = grid->AddComponent<DynamicGridLayoutGroup>();
  // The first two values are the horizontal padding, the last two the vertical: 20 units of width
  // go here, and none of the height.
  g->SetPadding({10, 10, 0, 0});
  g->SetSpacing({10, 10});
  g->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
  g->SetConstraintCount(3);
  for (int i = 0; i < 3; ++i) s.ui.Element("Cell" + std::to_string(i), Rect(0, 0, 1, 1), grid);
  s.app.Step();
  EXPECT_NEAR(g->CellSize().x, 96.67f, 0.01f) << "(320 - 20 - 10) / 3: the spacing once";
  // The test never sets a cell size, so 100 is the height the grid starts with.
  EXPECT_FLOAT_EQ(g->CellSize().y, 100.0f) << "height as set without the aspect ratio";

  g->SetKeepAspectRatio(true);
  g->SetAspectRatio(0.5f);
  s.app.Step();
  // With a fixed column count the height is derived from the width: 96.67 * 0.5 = 48.33.
  EXPECT_NEAR(g->CellSize().y, 48.33f, 0.01f);

  // Switching the constraint turns the derivation round: the height now comes from the space, and
  // the width from the height.
  g->SetConstraint(engine::GridLayoutGroup::Constraint::FixedRowCount);
  g->SetConstraintCount(2);
  g->SetPadding({0, 0, 5, 5});
  s.app.Step();
  // 200 less 10 of padding and one spacing of 10 leaves 180, so two rows are 90 high and the cells
  // 45 wide.
  EXPECT_FLOAT_EQ(g->CellSize().y, (200.0f - 10.0f - 10.0f) / 2.0f);
  EXPECT_FLOAT_EQ(g->CellSize().x, g->CellSize().y * 0.5f);

  // A count of 0 and a rectangle of size 0 give finite sizes, not a division by zero.
  g->SetConstraintCount(0);
  grid->GetRectTransform()->SetSizeDelta({0, 0});
  s.app.Step();
  EXPECT_TRUE(std::isfinite(g->CellSize().x) && std::isfinite(g->CellSize().y));
}

// Checks the direction, the step and the start angle for a full circle and for a half one, where
// dividing by the count leaves the end of the range empty.
TEST(RadialLayoutTest, ChildrenGoClockwiseFromUp) {
  struct Case {
    float rangeMax;
    int children;
    std::vector<glm::vec2> expected;  // for radius 10
  };
  // h is 10 * sin(60 degrees), about 8.66: the x of the children at 60 and 120 degrees, whose y is
  // 5 and -5.
  const float r = 10.0f, h = r * std::sqrt(3.0f) / 2.0f;
  const Case cases[] = {
      {360.0f, 4, {{0, r}, {r, 0}, {0, -r}, {-r, 0}}},       // up, right, down, left
      {180.0f, 3, {{0, r}, {h, r * 0.5f}, {h, -r * 0.5f}}},  // 0, 60, 120 degrees
  };
  for (const Case& c : cases) {
    LayoutScene s;
    SceneNode* ring = s.ui.Element("Ring", Rect(100, 100, 200, 200));
    std::vector<SceneNode*> kids;
    for (int i = 0; i < c.children; ++i)
      kids.push_back(s.ui.Element("K" + std::to_string(i), Rect(0, 0, 5, 5), ring));
    // A child that ignores layout keeps its place and takes no angle step.
    SceneNode* loose = s.ui.Element("Loose", Rect(0, 0, 5, 5), ring);
    // Were this fifth child counted, the full circle's step would be 72 degrees instead of 90 and
    // the expected points would not match.
    loose->AddComponent<engine::LayoutElement>()->SetIgnoreLayout(true);
    // Read before the radial group exists, so a move made by the group at any moment would show up
    // below.
    const glm::vec3 loosePos = loose->GetTransform()->LocalPosition();
    auto* radial = ring->AddComponent<RadialLayout>();
    radial->SetRadius(r);
    radial->SetAngleRange({0.0f, c.rangeMax});
    s.app.Step();
    for (int i = 0; i < c.children; ++i) {
      const glm::vec3 p = kids[static_cast<std::size_t>(i)]->GetTransform()->LocalPosition();
      EXPECT_NEAR(p.x, c.expected[static_cast<std::size_t>(i)].x, 1e-4f) << c.children << "/" << i;
      EXPECT_NEAR(p.y, c.expected[static_cast<std::size_t>(i)].y, 1e-4f) << c.children << "/" << i;
      // The group centres each pivot, so the position it sets is the middle of the child.
      EXPECT_EQ(kids[static_cast<std::size_t>(i)]->GetRectTransform()->Pivot(), glm::vec2(0.5f));
    }
    EXPECT_EQ(loose->GetTransform()->LocalPosition(), loosePos);
  }
}

// A 200 x 100 group gives an ellipse with half axes 100 and 50; the radius plays no part.
TEST(RadialLayoutTest, EnvelopeUsesHalfTheGroupsSize) {
  LayoutScene s;
  SceneNode* ring = s.ui.Element("Ring", Rect(0, 0, 200, 100));
  SceneNode* right = nullptr;
  for (int i = 0; i < 4; ++i) {
    SceneNode* k = s.ui.Element("K" + std::to_string(i), Rect(0, 0, 5, 5), ring);
    // With four children and the default full range the step is 90 degrees, which puts the second
    // child at the right end of the ellipse.
    if (i == 1) right = k;
  }
  auto* radial = ring->AddComponent<RadialLayout>();
  radial->SetEnvelopeInParent(true);
  s.app.Step();
  EXPECT_NEAR(right->GetTransform()->LocalPosition().x, 100.0f, 1e-3f);
  // The first child sits at 0 degrees, the top, so its y is the shorter half axis.
  EXPECT_NEAR(ring->Child(0)->GetTransform()->LocalPosition().y, 50.0f, 1e-3f);
}

// Each axis uses a different fit mode, so the test shows that padding is added to a preferred size
// as well as to a minimum size.
TEST(AdvancedContentSizeFitterTest, PaddingIsAddedToTheFittedSize) {
  LayoutScene s;
  SceneNode* label = s.ui.Element("Label", Rect(0, 0, 100, 10));
  auto* element = label->AddComponent<engine::LayoutElement>();
  element->SetPreferredHeight(30);
  element->SetMinWidth(40);
  auto* fitter = label->AddComponent<AdvancedContentSizeFitter>();
  fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  fitter->SetHorizontalFit(engine::ContentSizeFitter::FitMode::MinSize);
  // 3 + 4 widens the label by 7, and 8 + 8 makes it 16 higher.
  fitter->SetPadding({3, 4, 8, 8});
  s.app.Step();
  // The original 100 x 10 rectangle does not count: the result is 47 x 46, from the minimum width
  // of 40 and the preferred height of 30.
  EXPECT_FLOAT_EQ(label->GetRectTransform()->RectSize().y, 30.0f + 16.0f);
  EXPECT_FLOAT_EQ(label->GetRectTransform()->RectSize().x, 40.0f + 7.0f);
}

// The sizes are asked for directly, so no frame has to run.
TEST(ParentLayoutElementTest, BorrowsTheTargetsSizeOnlyWhenAsked) {
  LayoutScene s;
  SceneNode* target = s.ui.Element("Target", Rect(0, 0, 250, 120));
  SceneNode* n = s.ui.Element("Row", Rect(0, 0, 10, 10));
  auto* e = n->AddComponent<ParentLayoutElement>();
  e->SetPreferredWidth(33);
  e->SetPreferredHeight(44);
  EXPECT_FLOAT_EQ(e->PreferredSize(0), 33.0f) << "no target: its own value";
  e->SetTarget(target->GetRectTransform());
  // Only the height is borrowed. The width stays 33 although a target is now set, which shows that
  // the flag and the target are both needed.
  e->SetBorrowed(false, true);
  EXPECT_FLOAT_EQ(e->PreferredSize(0), 33.0f);
  EXPECT_FLOAT_EQ(e->PreferredSize(1), 120.0f);
}

// Covers both moments at which the area is applied: when the component is created, and in a later
// frame after a change.
TEST(FixCanvasBoundsForIOSTest, StretchesOverTheSafeArea) {
  LayoutScene s;
  engine::Screen::SetResolution(800, 600);
  // Set before the component is added, because the first expectations run without a frame in
  // between.
  engine::Screen::SetSafeArea(Rect(0, 40, 800, 520));
  SceneNode* panel = s.ui.Element("Panel", Rect(0, 0, 10, 10));
  panel->AddComponent<FixCanvasBoundsForIOS>();
  EXPECT_FLOAT_EQ(panel->GetRectTransform()->AnchorMin().y, 40.0f / 600.0f);
  // The top edge is 40 + 520 = 560 of 600.
  EXPECT_FLOAT_EQ(panel->GetRectTransform()->AnchorMax().y, 560.0f / 600.0f);
  engine::Screen::SetSafeArea(Rect(0, 0, 0, 0));  // back to the whole screen
  // The change is noticed in Update, so a frame must run before the anchors are read again.
  s.app.Step();
  EXPECT_EQ(panel->GetRectTransform()->AnchorMin(), glm::vec2(0.0f));
  EXPECT_EQ(panel->GetRectTransform()->AnchorMax(), glm::vec2(1.0f));
}

// An empty mesh must not cost the element its clicks: both halves are checked on the same node.
TEST(InvisibleGraphicsTest, DrawsNothingButTakesTheTap) {
  LayoutScene s;
  SceneNode* hit = s.ui.Element("Hit", Rect(100, 100, 80, 80));
  auto* g = hit->AddComponent<InvisibleGraphics>();
  std::vector<std::string> log;
  s.ui.Record(hit, log);
  s.app.Step();
  // Builds the mesh explicitly, so the count below is that of a mesh this graphic has filled in.
  g->Rebuild();
  EXPECT_EQ(g->Mesh().CurrentVertCount(), 0);
  engine::UiDriver driver(s.app);
  // The middle of the 80 x 80 box that starts at (100, 100).
  driver.TapAt({140, 140});
  EXPECT_NE(std::find(log.begin(), log.end(), "Hit:click"), log.end());
}

// A vertical list inside a horizontal pager: each 300 x 300, both at the screen's corner.
struct NestedScrollScene {
  // Declared before the scene so that it outlives it.
  engine::HeadlessApp app;
  UiScene ui;
  engine::ScrollRect* pager = nullptr;
  ScrollRectNested* list = nullptr;
  engine::RectTransform* pagerContent = nullptr;
  engine::RectTransform* listContent = nullptr;

  NestedScrollScene() {
    SceneNode* p = ui.BoxAt("Pager", Rect(0, 0, 300, 300));
    pager = p->AddComponent<engine::ScrollRect>();
    // The pager scrolls only sideways and the list below only up and down, so each drag direction
    // has exactly one view that can use it.
    pager->SetVertical(false);
    pager->SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
    pagerContent = Content(p, {900, 300});
    pager->SetContent(pagerContent);
    // The list hangs below the pager's content, not beside it, so its search upwards can find the
    // pager.
    SceneNode* l = ui.BoxAt("List", Rect(0, 0, 300, 300), pagerContent->Node());
    list = l->AddComponent<ScrollRectNested>();
    list->SetHorizontal(false);
    list->SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
    listContent = Content(l, {300, 900});
    list->SetContent(listContent);
    app.Step();
  }
  // Anchors and pivot in the top left corner with a zero position put the content's corner on its
  // parent's. Any later anchored position is therefore the distance scrolled.
  static engine::RectTransform* Content(SceneNode* parent, glm::vec2 size) {
    auto* rt = SceneNode::CreateWithRectTransform("Content", parent)->GetRectTransform();
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition({0, 0});
    return rt;
  }
};

// Makes one drag along each axis and checks after each that one view moved and the other did not.
TEST(ScrollRectNestedTest, HandsCrossAxisDragsToTheOuterView) {
  NestedScrollScene s;
  EXPECT_EQ(s.list->ParentScrollRect(), s.pager) << "found above its parent at creation";
  engine::UiDriver driver(s.app);
  // 120 units left and only 10 down or up, in ten moves.
  driver.Drag({200, 150}, {80, 160}, 10);  // mostly horizontal
  // Half of the 120 units is enough to pass, so the distance used up before the drag starts does
  // not matter.
  EXPECT_LT(s.pagerContent->AnchoredPosition().x, -60.0f) << "the pager moved";
  EXPECT_FLOAT_EQ(s.listContent->AnchoredPosition().y, 0.0f) << "the list did not";
  EXPECT_FALSE(s.list->RoutingToParent()) << "reset at the end of the drag";

  const float pagerX = s.pagerContent->AnchoredPosition().x;
  // Ends any movement left over from the first drag, which would otherwise blur the comparison
  // with pagerX.
  s.pager->StopMovement();
  // Now 10 units sideways and 120 along the list's own axis, so the list keeps the gesture.
  driver.Drag({150, 100}, {160, 220}, 10);  // mostly vertical
  EXPECT_GT(s.listContent->AnchoredPosition().y, 60.0f) << "the list scrolled";
  EXPECT_NEAR(s.pagerContent->AnchoredPosition().x, pagerX, 1e-3f) << "the pager did not";
}

// The drag is still routed away when there is nobody to take it, so the list must not scroll by
// the small vertical part either.
TEST(ScrollRectNestedTest, WithoutAnOuterViewCrossAxisDragsAreDropped) {
  engine::HeadlessApp app;
  UiScene ui;
  SceneNode* l = ui.BoxAt("List", Rect(0, 0, 300, 300));
  auto* list = l->AddComponent<ScrollRectNested>();
  list->SetHorizontal(false);
  auto* content = NestedScrollScene::Content(l, {300, 900});
  list->SetContent(content);
  app.Step();
  EXPECT_EQ(list->ParentScrollRect(), nullptr);
  // The same mostly horizontal gesture as in the test above.
  engine::UiDriver(app).Drag({200, 150}, {80, 160}, 10);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0.0f);
}

}  // namespace
}  // namespace Quarn
