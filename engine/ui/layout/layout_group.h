// Layout groups place and size their children (active, with a rectangle transform, not
// ignoring layout) inside their rectangle less the padding: in a row, in a column, or in a grid
// of cells. They are layout sources too: their sizes are the children's, so groups nest.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/layout/layout_element_source.h"
#include "engine/ui/layout/layout_utility.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text/text_generator.h"

namespace engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int Horizontal() const { return left + right; }
  int Vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
  ORLIN_REFLECT(RectOffset);
};

class LayoutGroup : public Behaviour, public LayoutController, public LayoutSizeSource {
 public:
  const RectOffset& Padding() const { return padding_; }
  void SetPadding(const RectOffset& p);
  TextAnchor ChildAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor a);

  float MinSize(int axis) const override { return totalMin_[axis & 1]; }
  float PreferredSize(int axis) const override { return totalPreferred_[axis & 1]; }
  float FlexibleSize(int axis) const override { return totalFlexible_[axis & 1]; }

  // Queues a rebuild of this group's layout.
  void SetDirty();

  ORLIN_REFLECT(LayoutGroup);

 protected:
  LayoutGroup() = default;
  void OnEnable() override {
    children_.clear();  // children may have come and gone while it was off
    SetDirty();
  }
  void OnDisable() override { SetDirty(); }
  void OnTransformChildrenChanged() override {
    children_.clear();
    SetDirty();
  }
  void FieldsWritten() override;

  // A child as the last layout saw it, with its sizes per axis.
  struct LayoutChild {
    SceneNode* node = nullptr;
    RectTransform* rt = nullptr;
    bool active = false;
    bool live = false;  // active, with a rectangle transform, not ignoring layout
    bool measured[2] = {false, false};
    LayoutSizes sizes[2];
  };
  // The children in order, measured along `axis`: a child is measured again only when the
  // layout pass reached it (it or something below changed), or it turned active or inactive, so
  // one change in a long list does not measure every sibling again.
  const std::vector<LayoutChild>& MeasuredChildren(int axis);

  std::vector<RectTransform*> RectChildren() const;
  float AlignmentOnAxis(int axis) const;
  // Where a block of `requiredSpace` (padding excluded) starts along `axis`, aligned.
  float StartOffset(int axis, float requiredSpace) const;
  float OwnSize(int axis) const;
  void SetLayoutInput(float min, float preferred, float flexible, int axis);
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);

  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;

 private:
  std::vector<LayoutChild> children_;
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float Spacing() const { return spacing_; }
  void SetSpacing(float s);
  bool ChildControlWidth() const { return control_[0]; }
  void SetChildControlWidth(bool v) { SetFlag(control_[0], v); }
  bool ChildControlHeight() const { return control_[1]; }
  void SetChildControlHeight(bool v) { SetFlag(control_[1], v); }
  bool ChildForceExpandWidth() const { return expand_[0]; }
  void SetChildForceExpandWidth(bool v) { SetFlag(expand_[0], v); }
  bool ChildForceExpandHeight() const { return expand_[1]; }
  void SetChildForceExpandHeight(bool v) { SetFlag(expand_[1], v); }

  void CalculateLayoutInput(int axis) override;
  void SetLayout(int axis) override;

  ORLIN_REFLECT(HorizontalOrVerticalLayoutGroup);

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  void SetFlag(bool& flag, bool v);
  void ChildSizes(const LayoutChild& child, int axis, float& min, float& preferred,
                  float& flexible) const;
  bool vertical_;
  float spacing_ = 0.0f;
  glm::bvec2 control_{true, true};
  glm::bvec2 expand_{true, true};
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  ORLIN_REFLECT(HorizontalLayoutGroup);
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  ORLIN_REFLECT(VerticalLayoutGroup);
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  const glm::vec2& CellSize() const { return cellSize_; }
  void SetCellSize(const glm::vec2& s);
  const glm::vec2& Spacing() const { return spacing_; }
  void SetSpacing(const glm::vec2& s);
  Corner StartCorner() const { return startCorner_; }
  void SetStartCorner(Corner c);
  Axis StartAxis() const { return startAxis_; }
  void SetStartAxis(Axis a);
  Constraint GetConstraint() const { return constraint_; }
  void SetConstraint(Constraint c);
  int ConstraintCount() const { return constraintCount_; }
  void SetConstraintCount(int n);

  void CalculateLayoutInput(int axis) override;
  void SetLayout(int axis) override;

  ORLIN_REFLECT(GridLayoutGroup);

 protected:
  // For grids that size their cells inside the layout pass: stores the size without queuing
  // another rebuild.
  void StoreCellSize(const glm::vec2& s) {
    cellSize_ = glm::max(RectLayout::Finite(s), glm::vec2(0.0f));
  }

 private:
  glm::vec2 cellSize_{100.0f};
  glm::vec2 spacing_{0.0f};
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

}  // namespace engine

ORLIN_ENUM(engine::GridLayoutGroup::Corner, "Engine.UI.GridLayoutGroup+Corner")
ORLIN_ENUM(engine::GridLayoutGroup::Axis, "Engine.UI.GridLayoutGroup+Axis")
ORLIN_ENUM(engine::GridLayoutGroup::Constraint, "Engine.UI.GridLayoutGroup+Constraint")
ORLIN_DECLARE_TYPE(engine::RectOffset)
ORLIN_DECLARE_TYPE(engine::LayoutGroup)
ORLIN_DECLARE_TYPE(engine::HorizontalOrVerticalLayoutGroup)
ORLIN_DECLARE_TYPE(engine::HorizontalLayoutGroup)
ORLIN_DECLARE_TYPE(engine::VerticalLayoutGroup)
ORLIN_DECLARE_TYPE(engine::GridLayoutGroup)
