// A bar whose handle shows which part of a longer content is in view: the handle spans `size`
// of the bar and sits at `value` (0..1, in `numberOfSteps` steps when more than one) along the
// direction. Dragging moves the handle with the pointer (a drag begun beside the handle jumps it
// there first); the value-changed event reports the new value. A scroll rect links its bars.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/value_bar.h"

namespace engine {

class Scrollbar : public Selectable,
                  public InitializePotentialDragHandler,
                  public BeginDragHandler,
                  public DragHandler {
 public:
  using Direction = BarDirection;

  RectTransform* HandleRect() const { return handleRect_.Get(); }
  void SetHandleRect(RectTransform* rt);
  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction d);
  // The value as stepped by the number of steps.
  float Value() const;
  // Clamped to 0..1; a value that is not a number is ignored.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The handle's share of the bar, 0..1.
  float Size() const { return size_; }
  void SetSize(float s);
  // 0 or 1: continuous; 2 to 11: that many positions.
  int NumberOfSteps() const { return numberOfSteps_; }
  void SetNumberOfSteps(int steps);

  Event<float> onValueChanged;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

  ORLIN_REFLECT(Scrollbar);

 protected:
  void OnEnable() override;
  void FieldsWritten() override { UpdateVisuals(); }

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  bool MayDrag(const PointerEventData& e) const;

  Ref<RectTransform> handleRect_;
  Direction direction_ = Direction::LeftToRight;
  float value_ = 0.0f;
  float size_ = 0.2f;
  int numberOfSteps_ = 0;
  glm::vec2 offset_{0.0f};  // the press point from the handle's centre
  bool dragging_ = false;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Scrollbar)
