// Layout groups place their children as hand-computed; sizes flow from children to parents.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/testing/headless_app.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "engine/ui/text/text.h"

namespace engine {
namespace {

using testing_ui::UiScene;

// Lays out children in rows, columns and grids, runs a frame, and compares the resulting world
// rects with hand-worked numbers, edge by edge to within a thousandth. World y grows upwards, so
// children at the top of a group have the larger y values. Later tests nest groups and add
// fitters, where preferred sizes pass up from cells to rows to the list before positions are
// handed down. The last test changes one thing at a time in a long list and checks that the
// incremental result equals a forced full rebuild, using the registry's call counter to bound the
// work done.
void ExpectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.xMin(), want.xMin(), 1e-3f);
  EXPECT_NEAR(got.yMin(), want.yMin(), 1e-3f);
  EXPECT_NEAR(got.xMax(), want.xMax(), 1e-3f);
  EXPECT_NEAR(got.yMax(), want.yMax(), 1e-3f);
}

// Two children preferring 50 x 50 (at least 20 x 20), sized 30 x 40 by hand; padding 10 left
// and right, 5 top and bottom; spacing 10.
struct GroupCase {
  const char* name;
  bool vertical;
  glm::vec2 groupSize;
  // Each flag is applied to both axes. Without control a child keeps its own 30 x 40; without
  // expand, leftover space stays empty and the alignment decides where.
  bool control, expand;
  TextAnchor alignment;
  Rect first, second;
};

// Control and expand: 300 - 20 padding - 10 spacing = 270, so 135 each, at 10 and 155. Middle
// centre: the children take 110 of 280, so they start at 10 + 170 / 2 = 95. Own sizes in expanded
// cells: the cells are again 135 wide, with a 30 px child at the left of each. Too narrow: 40 px
// inside cannot hold 20 + 10 + 20, so the minimums win and the second child runs over the right
// padding to 60. Vertical: the first child hangs from 200 - 5 = 195, the second from 145 - 10 =
// 135.
const GroupCase kGroupCases[] = {
    {"control and expand",
     false,
     {300, 100},
     true,
     true,
     TextAnchor::UpperLeft,
     Rect::MinMaxRect(10, 5, 145, 95),
     Rect::MinMaxRect(155, 5, 290, 95)},
    {"control, upper left",
     false,
     {300, 100},
     true,
     false,
     TextAnchor::UpperLeft,
     Rect::MinMaxRect(10, 45, 60, 95),
     Rect::MinMaxRect(70, 45, 120, 95)},
    {"control, middle centre",
     false,
     {300, 100},
     true,
     false,
     TextAnchor::MiddleCenter,
     Rect::MinMaxRect(95, 25, 145, 75),
     Rect::MinMaxRect(155, 25, 205, 75)},
    {"own sizes, lower right",
     false,
     {300, 100},
     false,
     false,
     TextAnchor::LowerRight,
     Rect::MinMaxRect(220, 5, 250, 45),
     Rect::MinMaxRect(260, 5, 290, 45)},
    {"own sizes, expanded cells",
     false,
     {300, 100},
     false,
     true,
     TextAnchor::UpperLeft,
     Rect::MinMaxRect(10, 55, 40, 95),
     Rect::MinMaxRect(155, 55, 185, 95)},
    {"too narrow: minimum sizes",
     false,
     {60, 100},
     true,
     true,
     TextAnchor::UpperLeft,
     Rect::MinMaxRect(10, 5, 30, 95),
     Rect::MinMaxRect(40, 5, 60, 95)},
    {"vertical, upper centre",
     true,
     {300, 200},
     true,
     false,
     TextAnchor::UpperCenter,
     Rect::MinMaxRect(125, 145, 175, 195),
     Rect::MinMaxRect(125, 85, 175, 135)},
};

TEST(LayoutGroupsTest, RowsAndColumnsPlaceChildrenAsComputedByHand) {
  for (const GroupCase& c : kGroupCases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new app and scene, so no group or setting survives from the one before.
    HeadlessApp app;
    UiScene ui;
    SceneNode* group = ui.Element("group", Rect(0, 0, c.groupSize.x, c.groupSize.y));
    // The branches yield different pointer types, so one is cast to the shared base to give the
    // conditional a common type.
    HorizontalOrVerticalLayoutGroup* g = c.vertical
                                             ? static_cast<HorizontalOrVerticalLayoutGroup*>(
                                                   group->AddComponent<VerticalLayoutGroup>())
                                             : group->AddComponent<HorizontalLayoutGroup>();
    // The order is left, right, top, bottom.
    g->SetPadding({10, 10, 5, 5});
    g->SetSpacing(10);
    g->SetChildControlWidth(c.control);
    g->SetChildControlHeight(c.control);
    g->SetChildForceExpandWidth(c.expand);
    g->SetChildForceExpandHeight(c.expand);
    g->SetChildAlignment(c.alignment);
    std::vector<RectTransform*> kids;
    for (const char* name : {"a", "b"}) {
      // This size shows up only in the cases without control; with control the element's minimum
      // and preferred sizes replace it.
      SceneNode* kid = ui.Element(name, Rect(0, 0, 30, 40), group);
      auto* e = kid->AddComponent<LayoutElement>();
      e->SetMinWidth(20);
      e->SetMinHeight(20);
      e->SetPreferredWidth(50);
      e->SetPreferredHeight(50);
      kids.push_back(kid->GetRectTransform());
    }
    // Setters only record the change; the rects are read after the frame that lays them out.
    app.Step();
    ExpectRect(RectLayout::WorldRect(*kids[0]), c.first);
    ExpectRect(RectLayout::WorldRect(*kids[1]), c.second);
  }
}

TEST(LayoutGroupsTest, GridsFillRowsFromTheStartCorner) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* group = ui.Element("grid", Rect(0, 0, 300, 100));
  auto* grid = group->AddComponent<GridLayoutGroup>();
  grid->SetPadding({10, 10, 5, 5});
  grid->SetCellSize({40, 30});
  grid->SetSpacing({5, 5});
  std::vector<RectTransform*> kids;
  for (int i = 0; i < 3; ++i)
    kids.push_back(ui.Element("cell", Rect(0, 0, 1, 1), group)->GetRectTransform());
  app.Step();
  // The 280 px inside holds six columns of 40 with gaps of 5 (265 px), so all three cells share
  // the top row. The third starts at 10 + 2 * 45 = 100.
  ExpectRect(RectLayout::WorldRect(*kids[0]), Rect::MinMaxRect(10, 65, 50, 95));
  ExpectRect(RectLayout::WorldRect(*kids[2]), Rect::MinMaxRect(100, 65, 140, 95));
  // The corner changes the order of filling, not the place of the block. Two columns are 85 px
  // wide and still begin at the left padding, so the right column spans 55 to 95. The first cell
  // takes the lower row, y 30 to 60, and the third opens the row above it, 65 to 95.
  grid->SetStartCorner(GridLayoutGroup::Corner::LowerRight);
  grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
  grid->SetConstraintCount(2);
  app.Step();
  // Two columns, two rows, from the lower right: the first cell is the lower-right one.
  ExpectRect(RectLayout::WorldRect(*kids[0]), Rect::MinMaxRect(55, 30, 95, 60));
  ExpectRect(RectLayout::WorldRect(*kids[2]), Rect::MinMaxRect(55, 65, 95, 95));
  // The height covers vertical padding, two rows and the gap between them, 75 in all.
  EXPECT_FLOAT_EQ(grid->PreferredSize(1), 10 + 30 + 5 + 30);
}

TEST(LayoutGroupsTest, ATextsPreferredWidthMovesItsNeighbours) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* row = ui.Element("row", Rect(0, 0, 800, 50));
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  // Without expansion no spare width goes between the children, so the icon stands right after the
  // label plus the spacing of 4.
  h->SetChildForceExpandWidth(false);
  h->SetSpacing(4);
  auto* label = ui.Element("label", Rect(0, 0, 10, 10), row)->AddComponent<Text>();
  label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  label->SetFontSize(20);
  label->SetText("Shop");
  RectTransform* icon = ui.Element("icon", Rect(0, 0, 10, 10), row)->GetRectTransform();
  icon->Node()->AddComponent<LayoutElement>()->SetPreferredWidth(30);
  app.Step();
  // Kept for the comparison after the text changes, since the next step overwrites the rect.
  const float shortX = RectLayout::WorldRect(*icon).xMin();
  EXPECT_NEAR(shortX, label->PreferredSize(0) + 4, 1e-3f);
  // Nothing but the text is touched, so its new preferred width has to reach the row by itself and
  // move the icon.
  label->SetText("Shop of wonders");
  app.Step();
  EXPECT_NEAR(RectLayout::WorldRect(*icon).xMin(), label->PreferredSize(0) + 4, 1e-3f);
  // The check before would also pass if the preferred width had not grown at all; this one
  // requires a real shift.
  EXPECT_GT(RectLayout::WorldRect(*icon).xMin(), shortX + 50);
}

TEST(LayoutGroupsTest, NestedGroupsSizeChildrenFirstAndFittersFollow) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* list = ui.Element("list", Rect(0, 0, 200, 10));
  auto* v = list->AddComponent<VerticalLayoutGroup>();
  v->SetPadding({0, 0, 5, 5});
  v->SetSpacing(10);
  v->SetChildForceExpandHeight(false);
  // The group computes the height its rows need and the fitter applies it to the list itself,
  // which starts at only 10 px.
  list->AddComponent<ContentSizeFitter>()->SetVerticalFit(
      ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 3; ++i) {
    SceneNode* row = ui.Element("row", Rect(0, 0, 1, 1), list);
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->SetPadding({0, 0, 10, 10});
    // Only the cell states a height. The row adds its own padding to it, so the list's size is
    // right only if the innermost groups are measured first.
    ui.Element("cell", Rect(0, 0, 1, 1), row)
        ->AddComponent<LayoutElement>()
        ->SetPreferredHeight(30);
  }
  app.Step();
  // Rows prefer 30 + 20 = 50; the list 5 + 3 * 50 + 2 * 10 + 5.
  EXPECT_FLOAT_EQ(list->GetRectTransform()->RectSize().y, 180.0f);
  EXPECT_FLOAT_EQ(list->Child(2)->GetRectTransform()->RectSize().y, 50.0f);

  // Frames in which nothing is dirty must call no layout controllers. The counter keeps rising
  // over the run, so only its difference tells anything.
  const auto before = CanvasUpdateRegistry::Stats().controllerCalls;
  app.Step(3);
  EXPECT_EQ(CanvasUpdateRegistry::Stats().controllerCalls, before) << "nothing changed";

  SceneNode* empty = ui.Element("empty", Rect(0, 0, 100, 100));
  auto* g = empty->AddComponent<HorizontalLayoutGroup>();
  g->SetPadding({3, 4, 0, 0});
  // With no children there are no gaps, so the NaN must not reach the result: the width is 3 + 4 =
  // 7.
  g->SetSpacing(std::numeric_limits<float>::quiet_NaN());
  app.Step();
  EXPECT_FLOAT_EQ(g->PreferredSize(0), 7.0f) << "a group without children is its padding";

  SceneNode* square = ui.Element("square", Rect(0, 0, 80, 10));
  auto* a = square->AddComponent<AspectRatioFitter>();
  a->SetAspectRatio(2.0f);
  a->SetAspectMode(AspectRatioFitter::AspectMode::WidthControlsHeight);
  // The ratio of 2 set before stays in force, so a width of 80 gives a height of 80 / 2 = 40.
  a->SetAspectRatio(-1.0f);  // refused
  app.Step();
  EXPECT_FLOAT_EQ(square->GetRectTransform()->RectSize().y, 40.0f);
}

// One change in a long list lays out what it reaches (the changed row, the list) and moves the
// rows after it; the result is the same as laying out everything again.
TEST(LayoutGroupsTest, OneChangeRelaysOutOnlyWhatItReaches) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* list = ui.Element("list", Rect(0, 0, 400, 10));
  auto* v = list->AddComponent<VerticalLayoutGroup>();
  v->SetSpacing(4);
  // Rows keep their preferred height, so one taller row lengthens the list instead of squeezing
  // the others.
  v->SetChildForceExpandHeight(false);
  list->AddComponent<ContentSizeFitter>()->SetVerticalFit(
      ContentSizeFitter::FitMode::PreferredSize);
  constexpr int kRows = 30;
  std::vector<LayoutElement*> cells;
  std::vector<Text*> labels;
  for (int i = 0; i < kRows; ++i) {
    SceneNode* row = ui.Element("row", Rect(0, 0, 1, 1), list);
    row->AddComponent<HorizontalLayoutGroup>()->SetChildForceExpandWidth(false);
    cells.push_back(ui.Element("cell", Rect(0, 0, 1, 1), row)->AddComponent<LayoutElement>());
    cells.back()->SetPreferredWidth(40);
    cells.back()->SetPreferredHeight(30);
    labels.push_back(ui.Element("label", Rect(0, 0, 1, 1), row)->AddComponent<Text>());
    labels.back()->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    labels.back()->SetText("Item " + std::to_string(i));
    // The tail comes after the label, so it shows whether a change in the label's width moved what
    // follows it in the row.
    ui.Element("tail", Rect(0, 0, 1, 1), row)->AddComponent<LayoutElement>()->SetPreferredWidth(20);
  }
  app.Step();

  // Collects each row followed by its children, and the list last. With three children a row, rect
  // i belongs to row i / 4, which helps to read a failure message.
  const auto rects = [&] {
    std::vector<Rect> out;
    for (std::size_t r = 0; r < list->ChildCount(); ++r) {
      SceneNode* row = list->Child(r);
      out.push_back(RectLayout::WorldRect(*row->GetRectTransform()));
      for (std::size_t c = 0; c < row->ChildCount(); ++c)
        out.push_back(RectLayout::WorldRect(*row->Child(c)->GetRectTransform()));
    }
    out.push_back(RectLayout::WorldRect(*list->GetRectTransform()));
    return out;
  };
  // The changes are not undone, so each one starts from the layout the earlier ones left; the
  // checks after the loop still see row 10 at its new height.
  struct Change {
    const char* name;
    std::function<void()> apply;
    // Where this is false only the rects are compared, since the change may rightly reach many
    // rows.
    bool local;  // reaches one row only
  } changes[] = {
      {"a taller cell moves the rows after it", [&] { cells[10]->SetPreferredHeight(60); }, true},
      {"a longer label moves its row's tail", [&] { labels[3]->SetText("Item three, longer"); },
       true},
      {"a cell leaves the layout", [&] { cells[20]->SetIgnoreLayout(true); }, true},
      {"a row goes inactive", [&] { list->Child(5)->SetActive(false); }, false},
      {"the list's padding narrows every row",
       [&] {
         v->SetPadding({30, 0, 0, 0});
       },
       false},
  };
  for (const Change& change : changes) {
    const auto before = CanvasUpdateRegistry::Stats().controllerCalls;
    change.apply();
    app.Step();
    const auto calls = CanvasUpdateRegistry::Stats().controllerCalls - before;
    if (change.local) {
      // The list has 30 rows, so a pass that called every row's group would exceed the limit.
      EXPECT_LT(calls, 20u) << change.name << ": laid out more than it reached";
    }
    // Copied before the forced rebuild, which writes to the same transforms.
    const std::vector<Rect> incremental = rects();
    CanvasUpdateRegistry::ForceRebuildLayoutImmediate(list->GetRectTransform());
    const std::vector<Rect> full = rects();
    // The loop indexes both lists together, so a difference in length must stop the test.
    ASSERT_EQ(incremental.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
      SCOPED_TRACE(std::string(change.name) + ", rect " + std::to_string(i));
      ExpectRect(incremental[i], full[i]);
    }
  }
  const Rect taller = RectLayout::WorldRect(*list->Child(10)->GetRectTransform());
  EXPECT_NEAR(taller.height, 60.0f, 1e-3f);
  // The next row lies below, so its top edge is the spacing of 4 under this row's bottom edge.
  EXPECT_NEAR(taller.yMin() - RectLayout::WorldRect(*list->Child(11)->GetRectTransform()).yMax(),
              4.0f, 1e-3f)
      << "the row after the taller one follows it";
}

}  // namespace
}  // namespace engine
