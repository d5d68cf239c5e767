// Overrides the layout sizes of its node (negative values override nothing) or takes the node
// out of its parent's layout.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/ui/layout/layout_element_source.h"

namespace engine {

// Each size is a pair indexed by axis, and the named setters share one path, Set, which checks the
// value and queues the rebuild. A field starts at -1, so a new element changes no size until it is
// given one.
class LayoutElement : public Behaviour, public LayoutSizeSource {
 public:
  bool IgnoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool v);
  float MinWidth() const { return min_[0]; }
  void SetMinWidth(float v) { Set(min_[0], v); }
  float MinHeight() const { return min_[1]; }
  void SetMinHeight(float v) { Set(min_[1], v); }
  float PreferredWidth() const { return preferred_[0]; }
  void SetPreferredWidth(float v) { Set(preferred_[0], v); }
  float PreferredHeight() const { return preferred_[1]; }
  void SetPreferredHeight(float v) { Set(preferred_[1], v); }
  float FlexibleWidth() const { return flexible_[0]; }
  void SetFlexibleWidth(float v) { Set(flexible_[0], v); }
  float FlexibleHeight() const { return flexible_[1]; }
  void SetFlexibleHeight(float v) { Set(flexible_[1], v); }
  void SetLayoutPriority(int p);

  // The mask keeps the index at 0 or 1, within the two components.
  float MinSize(int axis) const override { return min_[axis & 1]; }
  float PreferredSize(int axis) const override { return preferred_[axis & 1]; }
  float FlexibleSize(int axis) const override { return flexible_[axis & 1]; }
  int LayoutPriority() const override { return priority_; }

  ORLIN_REFLECT(LayoutElement);

 protected:
  void OnEnable() override { Dirty(); }
  void OnDisable() override { Dirty(); }
  void FieldsWritten() override;

 private:
  void Set(float& field, float v);
  void Dirty();
  bool ignoreLayout_ = false;
  glm::vec2 min_{-1.0f};
  glm::vec2 preferred_{-1.0f};
  glm::vec2 flexible_{-1.0f};
  // One above the default priority of LayoutSizeSource, so a value of 0 or more set here beats a
  // layout group on the same node, even when the group asks for more.
  int priority_ = 1;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::LayoutElement)
