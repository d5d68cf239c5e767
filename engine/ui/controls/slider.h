// A control that picks a value between a minimum and a maximum (whole numbers only when asked):
// the fill rectangle stretches from the start to the value (a filled image's fill amount
// follows instead), the handle sits at the value. A press on the track jumps the value to the
// pointer, a drag follows it, arrow keys along its axis step it by a tenth of the range (one
// when whole). The value-changed event reports each change.
#pragma once

#include "engine/core/event.h"
#include "engine/core/persistent_call.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/value_bar.h"

namespace engine {

class Slider : public Selectable, public InitializePotentialDragHandler, public DragHandler {
 public:
  using Direction = BarDirection;

  RectTransform* FillRect() const { return fillRect_.Get(); }
  void SetFillRect(RectTransform* rt);
  RectTransform* HandleRect() const { return handleRect_.Get(); }
  void SetHandleRect(RectTransform* rt);
  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction d);
  float MinValue() const { return minValue_; }
  void SetMinValue(float v);
  float MaxValue() const { return maxValue_; }
  void SetMaxValue(float v);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool v);

  float Value() const;
  // Clamped to the range (rounded when whole); a value that is not a number is ignored.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The value's place in the range, 0..1 (0 for an empty range).
  float NormalizedValue() const;
  void SetNormalizedValue(float n);

  Event<float> onValueChanged;
  PersistentCallList onValueChangedCalls;  // "m_OnValueChanged", after onValueChanged's

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnMove(AxisEventData& e) override;

  ORLIN_REFLECT(Slider);

 protected:
  void OnEnable() override;
  void FieldsWritten() override;

 private:
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateVisuals();
  bool MayDrag(const PointerEventData& e) const;
  RectTransform* ClickRect() const;
  void UpdateDrag(const PointerEventData& e);

  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  Direction direction_ = Direction::LeftToRight;
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
  glm::vec2 offset_{0.0f};  // the press point from the handle's centre
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Slider)
