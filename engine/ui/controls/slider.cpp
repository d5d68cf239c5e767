/*
 * Keeps one number inside a range and mirrors it in the anchors of two rectangles. Pointer and
 * arrow-key input is turned into a value that goes through Set, which clamps it, stores it,
 * redraws and then tells listeners. A drag works in the local space of a container rectangle:
 * OnPointerDown fixes offset_ and each later OnDrag subtracts it. Fields written through
 * reflection skip Set and are settled in FieldsWritten, which fires no event.
 */
#include "engine/ui/controls/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/rect_transform_utility.h"

ORLIN_DEFINE_TYPE(engine::Slider, engine::Selectable, "Engine.UI.Slider")

namespace engine {

void Slider::Reflect(ClassBuilder<Slider>& b) {
  b.Field<&Slider::fillRect_>("m_FillRect")
      .Field<&Slider::handleRect_>("m_HandleRect")
      .Field<&Slider::direction_>("m_Direction")
      .Field<&Slider::minValue_>("m_MinValue")
      .Field<&Slider::maxValue_>("m_MaxValue")
      .Field<&Slider::wholeNumbers_>("m_WholeNumbers")
      .Field<&Slider::value_>("m_Value")
      .Field<&Slider::onValueChangedCalls>("m_OnValueChanged");
}

void Slider::SetFillRect(RectTransform* rt) {
  fillRect_ = rt;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rt) {
  handleRect_ = rt;
  UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetMinValue(float v) {
  if (!std::isfinite(v)) return;
  minValue_ = v;
  Set(value_, true);
  // Set returns before redrawing when the value survives the new range, yet its place in that
  // range has moved, so the visuals are refreshed here as well.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (!std::isfinite(v)) return;
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
  wholeNumbers_ = v;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::ClampValue(float v) const {
  // The ends may be given in reverse, and std::clamp requires lo <= hi.
  const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  float c = std::clamp(v, lo, hi);
  if (wholeNumbers_) c = std::round(c);
  return c;
}

float Slider::Value() const {
  return wholeNumbers_ ? std::round(value_) : value_;
}

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) return;
  const float next = ClampValue(v);
  // An unchanged value fires nothing, which also ends the loop when a listener writes the same
  // value back.
  if (next == value_) return;
  value_ = next;
  UpdateVisuals();
  if (notify) {
    Ref<Slider> self(this);  // a listener may destroy the slider
    // Both groups of listeners get this copy, even if one in the first group sets the slider again
    // and changes value_.
    const float current = value_;
    onValueChanged.Invoke(current);
    if (self) onValueChangedCalls.InvokeWith(current);
  }
}

float Slider::NormalizedValue() const {
  // An empty range would divide by zero. A reversed range works: min 10, max 0 and value 4 give (4
  // - 10) / (0 - 10) = 0.6.
  if (minValue_ == maxValue_) return 0.0f;
  return std::clamp((Value() - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
  if (std::isnan(n)) return;
  SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::FieldsWritten() {
  value_ = ClampValue(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const int axis = BarAxis::Of(direction_);
  const bool reversed = BarAxis::Reversed(direction_);
  const float n = NormalizedValue();
  if (RectTransform* fill = fillRect_.Get()) {
    auto* image = fill->Node()->GetComponent<Image>();
    if (image && image->GetType() == Image::Type::Filled) {
      image->SetFillAmount(n);
      // The fill amount already shows the share, so the rectangle spans the whole axis; shrinking
      // it too would apply n twice.
      BarAxis::SetSpan(*fill, axis, 0.0f, 1.0f);
    } else if (reversed) {
      BarAxis::SetSpan(*fill, axis, 1.0f - n, 1.0f);
    } else {
      BarAxis::SetSpan(*fill, axis, 0.0f, n);
    }
  }
  if (RectTransform* handle = handleRect_.Get()) {
    // With n = 0.3 a reversed fill spans 0.7 to 1 and the handle sits at 0.7, the fill's moving
    // edge.
    const float at = reversed ? 1.0f - n : n;
    BarAxis::SetSpan(*handle, axis, at, at);
  }
}

bool Slider::MayDrag(const PointerEventData& e) const {
  // ClickRect() must be non-null here because UpdateDrag dereferences it without a check.
  return IsActiveAndEnabled() && IsInteractable() && e.button == InputButton::Left && ClickRect();
}

RectTransform* Slider::ClickRect() const {
  if (RectTransform* c = BarAxis::Container(handleRect_.Get())) return c;
  return BarAxis::Container(fillRect_.Get());
}

void Slider::UpdateDrag(const PointerEventData& e) {
  RectTransform& area = *ClickRect();
  const auto cursor = BarAxis::LocalCursor(area, e);
  if (!cursor) return;
  const int axis = BarAxis::Of(direction_);
  const Rect r = RectTransformUtility::GetRect(area);
  if (r.Size()[axis] <= 0.0f) return;
  // For an area starting at -100 with size 200, a cursor at 50 and no offset give (50 + 100) / 200
  // = 0.75, or 0.25 after the flip for a reversed direction.
  const float v = std::clamp(((*cursor - r.Position() - offset_) / r.Size())[axis], 0.0f, 1.0f);
  SetNormalizedValue(BarAxis::Reversed(direction_) ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (!MayDrag(e)) return;
  Selectable::OnPointerDown(e);
  // Cleared on each accepted press, so a hold from an earlier grab does not shift a press on the
  // track.
  offset_ = glm::vec2(0.0f);
  RectTransform* handle = handleRect_.Get();
  const auto p = handle ? BarAxis::LocalCursor(*handle, e) : std::nullopt;
  const Rect r = handle ? RectTransformUtility::GetRect(*handle) : Rect();
  if (p && r.Contains(*p)) {
    offset_ = *p - r.Center();  // grabbed the handle: keep where it was held
  } else {
    UpdateDrag(e);  // a press on the track jumps there
  }
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
  e.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& e) {
  if (MayDrag(e)) UpdateDrag(e);
}

void Slider::OnMove(AxisEventData& e) {
  if (!IsActiveAndEnabled() || !IsInteractable()) {
    Selectable::OnMove(e);
    return;
  }
  const int axis = BarAxis::Of(direction_);
  // Signed: a range from 10 down to 0 gives -1, so a positive move still heads for the maximum.
  const float step = wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f;
  // The deltas below follow the screen direction; this turns them into value direction, so Right
  // lowers a right-to-left slider.
  const float sign = BarAxis::Reversed(direction_) ? -1.0f : 1.0f;
  float delta = 0.0f;
  Selectable* beyond = nullptr;
  switch (e.moveDir) {
    case MoveDirection::Left:
      if (axis == 0) delta = -step, beyond = FindSelectableOnLeft();
      break;
    case MoveDirection::Right:
      if (axis == 0) delta = step, beyond = FindSelectableOnRight();
      break;
    case MoveDirection::Down:
      if (axis == 1) delta = -step, beyond = FindSelectableOnDown();
      break;
    case MoveDirection::Up:
      if (axis == 1) delta = step, beyond = FindSelectableOnUp();
      break;
    case MoveDirection::None:
      break;
  }
  // Along its axis the slider steps its value unless a neighbour lies that way.
  if (delta == 0.0f || beyond) {
    Selectable::OnMove(e);
    return;
  }
  SetValue(Value() + delta * sign);
  // Used even at the end of the range, where clamping leaves the value as it was.
  e.Use();
}

}  // namespace engine
