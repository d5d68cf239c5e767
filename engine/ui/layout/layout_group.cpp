/*
 * Measures children and places them in a row, a column or a grid, in two steps per axis:
 * CalculateLayoutInput works out the group's own minimum, preferred and flexible totals, then
 * SetLayout places the children within the rectangle's real size. In a row or column SetLayout
 * reads the stored totals, so the first step has to run before it for the same axis. Rows and
 * columns share one implementation and take child sizes from a cache, while the grid gives its
 * cells one common size. Setters store a value and queue a rebuild.
 */
#include "engine/ui/layout/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/ui/layout/layout_utility.h"
#include "engine/ui/rect_layout.h"

ORLIN_DEFINE_TYPE(engine::RectOffset, engine::NoBase, "Engine.RectOffset")
ORLIN_DEFINE_TYPE(engine::LayoutGroup, engine::Behaviour, "Engine.UI.LayoutGroup")
ORLIN_DEFINE_TYPE(engine::HorizontalOrVerticalLayoutGroup, engine::LayoutGroup,
                  "Engine.UI.HorizontalOrVerticalLayoutGroup")
ORLIN_DEFINE_TYPE(engine::HorizontalLayoutGroup, engine::HorizontalOrVerticalLayoutGroup,
                  "Engine.UI.HorizontalLayoutGroup")
ORLIN_DEFINE_TYPE(engine::VerticalLayoutGroup, engine::HorizontalOrVerticalLayoutGroup,
                  "Engine.UI.VerticalLayoutGroup")
ORLIN_DEFINE_TYPE(engine::GridLayoutGroup, engine::LayoutGroup, "Engine.UI.GridLayoutGroup")

namespace engine {

void RectOffset::Reflect(ClassBuilder<RectOffset>& b) {
  b.Field<&RectOffset::left>("m_Left")
      .Field<&RectOffset::right>("m_Right")
      .Field<&RectOffset::top>("m_Top")
      .Field<&RectOffset::bottom>("m_Bottom");
}

void LayoutGroup::Reflect(ClassBuilder<LayoutGroup>& b) {
  b.Field<&LayoutGroup::padding_>("m_Padding")
      .Field<&LayoutGroup::childAlignment_>("m_ChildAlignment");
}

void HorizontalOrVerticalLayoutGroup::Reflect(ClassBuilder<HorizontalOrVerticalLayoutGroup>& b) {
  b.Field<&HorizontalOrVerticalLayoutGroup::spacing_>("m_Spacing")
      .Field<&HorizontalOrVerticalLayoutGroup::control_>("m_ChildControl")
      .Field<&HorizontalOrVerticalLayoutGroup::expand_>("m_ChildForceExpand");
}
void HorizontalLayoutGroup::Reflect(ClassBuilder<HorizontalLayoutGroup>&) {}
void VerticalLayoutGroup::Reflect(ClassBuilder<VerticalLayoutGroup>&) {}

void GridLayoutGroup::Reflect(ClassBuilder<GridLayoutGroup>& b) {
  b.Field<&GridLayoutGroup::cellSize_>("m_CellSize")
      .Field<&GridLayoutGroup::spacing_>("m_Spacing")
      .Field<&GridLayoutGroup::startCorner_>("m_StartCorner")
      .Field<&GridLayoutGroup::startAxis_>("m_StartAxis")
      .Field<&GridLayoutGroup::constraint_>("m_Constraint")
      .Field<&GridLayoutGroup::constraintCount_>("m_ConstraintCount");
}

// ---- LayoutGroup

void LayoutGroup::SetDirty() {
  if (RectTransform* rt = Node()->GetRectTransform())
    CanvasUpdateRegistry::MarkLayoutForRebuild(rt);
}

void LayoutGroup::SetPadding(const RectOffset& p) {
  padding_ = p;
  SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
  childAlignment_ = a;
  SetDirty();
}

// Values written through reflection skip the setters, so the rebuild those would have queued is
// queued here.
void LayoutGroup::FieldsWritten() {
  Behaviour::FieldsWritten();
  SetDirty();
}

// Built afresh on each call, in child order and without sizes: the grid needs just the count and
// the transforms, as its cells do not depend on what the children ask for.
std::vector<RectTransform*> LayoutGroup::RectChildren() const {
  std::vector<RectTransform*> out;
  for (std::size_t i = 0; i < Node()->ChildCount(); ++i) {
    SceneNode* c = Node()->Child(i);
    RectTransform* rt = c->GetRectTransform();
    if (c->ActiveInHierarchy() && rt && !LayoutUtility::IgnoresLayout(*rt)) out.push_back(rt);
  }
  return out;
}

// Returns the cache itself, with inactive and ignored children still in it, so callers have to
// skip entries that are not live.
const std::vector<LayoutGroup::LayoutChild>& LayoutGroup::MeasuredChildren(int axis) {
  const SceneNode* node = Node();
  // Nodes are compared one by one as well as counted, so a new order of the same children also
  // starts the cache over.
  bool same = children_.size() == node->ChildCount();
  for (std::size_t i = 0; same && i < children_.size(); ++i)
    same = children_[i].node == node->Child(i);
  if (!same) {
    children_.assign(node->ChildCount(), LayoutChild{});
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i].node = node->Child(i);
  }
  for (LayoutChild& c : children_) {
    const bool active = c.node->ActiveInHierarchy();
    if (c.measured[axis] && active == c.active && !CanvasUpdateRegistry::IsLayoutDirty(c.node))
      continue;
    // A change of activity voids both axes, so the other axis is measured again at its own next
    // call and does not reuse sizes from the earlier state.
    if (active != c.active) c.measured[0] = c.measured[1] = false;
    c.active = active;
    c.rt = c.node->GetRectTransform();
    c.live = active && c.rt && !LayoutUtility::IgnoresLayout(*c.rt);
    // A child that takes no part keeps its entry with default sizes, so entry i still matches
    // child i in the comparison above.
    c.sizes[axis] = c.live ? LayoutUtility::GetSizes(*c.rt, axis) : LayoutSizes{};
    c.measured[axis] = true;
  }
  return children_;
}

// Reads the anchor as a cell in rows of three and returns 0, 0.5 or 1. Value 5 gives 5 % 3 = 2, so
// 1 across, and 5 / 3 = 1, so 0.5 down.
float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment_);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::OwnSize(int axis) const {
  const RectTransform* rt = Node()->GetRectTransform();
  return rt ? std::max(0.0f, RectLayout::Finite(rt->RectSize()[axis])) : 0.0f;
}

// With an own size of 200, padding of 10 on both sides and 100 required, 80 is left over; centred,
// the block starts at 10 + 40 = 50. A block that is too large makes the surplus negative, so a
// centred one sticks out evenly on both sides.
float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
  const float padding = static_cast<float>(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
  const float surplus = OwnSize(axis) - (requiredSpace + padding);
  return static_cast<float>(axis == 0 ? padding_.left : padding_.top) +
         surplus * AlignmentOnAxis(axis);
}

// Keeps the preferred total at or above the minimum. SetLayout relies on this when it divides by
// their difference.
void LayoutGroup::SetLayoutInput(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = RectLayout::Finite(min);
  totalPreferred_[axis] = std::max(totalMin_[axis], RectLayout::Finite(preferred));
  totalFlexible_[axis] = RectLayout::Finite(flexible);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  RectLayout::SetInsetAndSizeFromParentEdge(child, axis, pos, size);
}

// ---- HorizontalOrVerticalLayoutGroup

void HorizontalOrVerticalLayoutGroup::SetSpacing(float s) {
  spacing_ = RectLayout::Finite(s);
  SetDirty();
}

void HorizontalOrVerticalLayoutGroup::SetFlag(bool& flag, bool v) {
  flag = v;
  SetDirty();
}

namespace {
// The size of a child whose size the group does not control: its own, never negative.
float UncontrolledSize(const RectTransform& child, int axis) {
  return std::max(0.0f, RectLayout::Finite(child.SizeDelta()[axis]));
}
}  // namespace

void HorizontalOrVerticalLayoutGroup::ChildSizes(const LayoutChild& child, int axis, float& min,
                                                 float& preferred, float& flexible) const {
  if (!control_[axis]) {
    min = UncontrolledSize(*child.rt, axis);
    preferred = min;
    flexible = 0.0f;
  } else {
    min = child.sizes[axis].min;
    preferred = child.sizes[axis].preferred;
    flexible = child.sizes[axis].flexible;
  }
  // This also applies to children whose size is not controlled: their slot may grow while they
  // keep their own size and are aligned inside it.
  if (expand_[axis]) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis) {
  const float padding = static_cast<float>(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
  const bool across =
      vertical_ != (axis == 1);  // the axis the children do not follow each other on
  float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
  bool any = false;
  for (const LayoutChild& child : MeasuredChildren(axis)) {
    if (!child.live) continue;
    any = true;
    float min, preferred, flexible;
    ChildSizes(child, axis, min, preferred, flexible);
    if (across) {
      // Across the row or column the largest child decides: padding of 20 with children of 50 and
      // 80 gives 100.
      totalMin = std::max(min + padding, totalMin);
      totalPreferred = std::max(preferred + padding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  // The loop adds a gap after each live child, one more than there are gaps: three children of 50
  // with spacing 10 sum to 180, and taking 10 back gives 170. With no live child no gap was added,
  // so none is removed.
  if (!across && any) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  SetLayoutInput(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
  const float size = OwnSize(axis);
  const float padding = static_cast<float>(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
  const bool across = vertical_ != (axis == 1);
  const float alignment = AlignmentOnAxis(axis);
  const std::vector<LayoutChild>& children = MeasuredChildren(axis);
  if (across) {
    const float inner = size - padding;
    for (const LayoutChild& c : children) {
      if (!c.live) continue;
      RectTransform* child = c.rt;
      float min, preferred, flexible;
      ChildSizes(c, axis, min, preferred, flexible);
      // With size 100, padding 20 and a child of minimum 30 and preferred 50, the child gets 50,
      // or the full inner 80 if it is flexible. The inner max keeps the upper bound from falling
      // below the lower one, which std::clamp requires.
      const float required = std::clamp(inner, min, std::max(min, flexible > 0 ? size : preferred));
      const float start = StartOffset(axis, required);
      if (control_[axis]) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        const float own = UncontrolledSize(*child, axis);
        SetChildAlongAxis(*child, axis, start + (required - own) * alignment, own);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
  float flexibleMultiplier = 0;
  // The preferred total already contains padding and gaps, so the surplus is truly spare space.
  const float surplus = size - PreferredSize(axis);
  if (surplus > 0) {
    // Without flexible children the whole block is shifted by the alignment; StartOffset adds the
    // padding itself, so it is taken off first. Otherwise the surplus is shared out: 60 over a
    // flexible total of 3 gives 20 per unit, and a child of flexible 2 grows by 40.
    if (FlexibleSize(axis) == 0)
      pos = StartOffset(axis, PreferredSize(axis) - padding);
    else if (FlexibleSize(axis) > 0)
      flexibleMultiplier = surplus / FlexibleSize(axis);
  }
  float minMaxLerp = 0;
  // Says how far the children get from minimum to preferred: totals of 100 and 200 in a size of
  // 150 give 0.5, so a child of 40 to 80 gets 60. Equal totals would divide by zero and stay at 0.
  // Below the minimum total children keep their minimum and run past the edge.
  if (MinSize(axis) != PreferredSize(axis))
    minMaxLerp =
        std::clamp((size - MinSize(axis)) / (PreferredSize(axis) - MinSize(axis)), 0.0f, 1.0f);
  // Along the vertical axis positions run down from the top edge; rows follow in child order.
  for (const LayoutChild& c : children) {
    if (!c.live) continue;
    RectTransform* child = c.rt;
    float min, preferred, flexible;
    ChildSizes(c, axis, min, preferred, flexible);
    const float childSize = min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
    if (control_[axis]) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      const float own = UncontrolledSize(*child, axis);
      SetChildAlongAxis(*child, axis, pos + (childSize - own) * alignment, own);
    }
    // Moves on by the slot, not by an uncontrolled child's own size, so the positions agree with
    // the totals measured before.
    pos += childSize + spacing_;
  }
}

// ---- GridLayoutGroup

void GridLayoutGroup::SetCellSize(const glm::vec2& s) {
  cellSize_ = glm::max(RectLayout::Finite(s), glm::vec2(0.0f));
  SetDirty();
}
void GridLayoutGroup::SetSpacing(const glm::vec2& s) {
  spacing_ = RectLayout::Finite(s);
  SetDirty();
}
void GridLayoutGroup::SetStartCorner(Corner c) {
  startCorner_ = c;
  SetDirty();
}
void GridLayoutGroup::SetStartAxis(Axis a) {
  startAxis_ = a;
  SetDirty();
}
void GridLayoutGroup::SetConstraint(Constraint c) {
  constraint_ = c;
  SetDirty();
}
void GridLayoutGroup::SetConstraintCount(int n) {
  constraintCount_ = std::max(1, n);
  SetDirty();
}

namespace {
// Rounds up for counts of zero or more: 7 cells at 3 to a row need 3 rows, and 0 cells need none.
int CeilDiv(int a, int b) {
  return b <= 0 ? a : (a + b - 1) / b;
}

// How many cells fit along a length: at least one.
int CellsThatFit(float length, float cell, float spacing) {
  const float step = cell + spacing;
  // Cell and spacing can cancel out or both be zero; a step this small would make the division
  // below meaningless.
  if (step <= 0.001f || !std::isfinite(length)) return 1;
  // The last cell needs no gap after it, so one spacing is added to the length: 320 with cells of
  // 100 and spacing 10 gives 330 / 110 = 3. The small extra keeps a rounding error from losing a
  // cell that fits exactly.
  return std::max(1, static_cast<int>(std::floor((length + spacing + 0.001f) / step)));
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInput(int axis) {
  const int n = static_cast<int>(RectChildren().size());
  // The count is also bound for reflection, which does not go through SetConstraintCount, so its
  // lower bound is applied again before dividing.
  const int count = std::max(1, constraintCount_);
  if (axis == 0) {
    int minColumns = 1, preferredColumns = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
      minColumns = preferredColumns = count;
    } else if (constraint_ == Constraint::FixedRowCount) {
      minColumns = preferredColumns = CeilDiv(n, count);
    } else {
      // Can shrink to one column but prefers a roughly square grid: 10 children ask for 4 columns.
      // With no children the preferred count is 0, and SetLayoutInput lifts that size back to the
      // minimum.
      minColumns = 1;
      preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    const float pad = static_cast<float>(padding_.Horizontal());
    // Each column counts with a gap and the last gap is taken back: 3 columns of 100 with spacing
    // 10 give 320 plus padding. The -1 makes no claim to a flexible size.
    SetLayoutInput(
        pad + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
        pad + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1,
        0);
    return;
  }
  int rows = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    rows = CeilDiv(n, count);
  } else if (constraint_ == Constraint::FixedRowCount) {
    rows = count;
  } else {
    // The row count depends on the current width, so the horizontal layout has to be settled
    // before this vertical step.
    const float width = OwnSize(0) - static_cast<float>(padding_.Horizontal());
    rows = CeilDiv(n, CellsThatFit(width, cellSize_.x, spacing_.x));
  }
  const float size = static_cast<float>(padding_.Vertical()) +
                     (cellSize_.y + spacing_.y) * static_cast<float>(rows) - spacing_.y;
  SetLayoutInput(size, size, -1, 1);
}

void GridLayoutGroup::SetLayout(int axis) {
  const auto children = RectChildren();
  if (axis == 0) {
    // Sizes first; positions follow in the vertical pass, once the whole grid is known.
    for (RectTransform* c : children) RectLayout::SetSizeWithCurrentAnchors(*c, 0, cellSize_.x);
    return;
  }
  const int n = static_cast<int>(children.size());
  // The clamps below use n as an upper bound over a lower bound of 1, so an empty grid must not
  // reach them.
  if (n == 0) return;
  const glm::vec2 size(OwnSize(0), OwnSize(1));
  int cellsX = 1, cellsY = 1;
  const int count = std::max(1, constraintCount_);
  if (constraint_ == Constraint::FixedColumnCount) {
    cellsX = count;
    cellsY = CeilDiv(n, cellsX);
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellsY = count;
    cellsX = CeilDiv(n, cellsY);
  } else {
    cellsX =
        CellsThatFit(size.x - static_cast<float>(padding_.Horizontal()), cellSize_.x, spacing_.x);
    cellsY =
        CellsThatFit(size.y - static_cast<float>(padding_.Vertical()), cellSize_.y, spacing_.y);
  }
  // The corner's number holds two choices: the remainder is 1 for right, the quotient is 1 for
  // lower. LowerRight, 3, gives 1 and 1.
  const int cornerX = static_cast<int>(startCorner_) % 2;
  const int cornerY = static_cast<int>(startCorner_) / 2;
  int perMain, actualX, actualY;
  // Cells are filled along the start axis, perMain at a time. The actual counts cover just the
  // cells in use, so 2 children in a grid with room for 5 columns are aligned as a block of 2.
  if (startAxis_ == Axis::Horizontal) {
    perMain = cellsX;
    actualX = std::clamp(cellsX, 1, n);
    actualY = std::clamp(cellsY, 1, CeilDiv(n, perMain));
  } else {
    perMain = cellsY;
    actualY = std::clamp(cellsY, 1, n);
    actualX = std::clamp(cellsX, 1, CeilDiv(n, perMain));
  }
  const glm::vec2 required(
      static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x,
      static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y);
  const glm::vec2 start(StartOffset(0, required.x), StartOffset(1, required.y));
  for (int i = 0; i < n; ++i) {
    int x, y;
    if (startAxis_ == Axis::Horizontal) {
      // With 3 to a row, child 3 lands at x 0, y 1; starting from a right corner, 3 actual columns
      // mirror that to x 2.
      x = i % perMain;
      y = i / perMain;
    } else {
      x = i / perMain;
      y = i % perMain;
    }
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    RectTransform& c = *children[static_cast<std::size_t>(i)];
    // Sets position and size on both axes, as the horizontal pass gave the children just their
    // width.
    SetChildAlongAxis(c, 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(x),
                      cellSize_.x);
    SetChildAlongAxis(c, 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(y),
                      cellSize_.y);
  }
}

}  // namespace engine
