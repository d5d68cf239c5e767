/*
 * Turns drags of the handle into a value from 0 to 1 and shows that value as the handle's span
 * within its container. OnBeginDrag notes where the handle was grabbed, and OnDrag converts each
 * later cursor position into a value for SetValue. Set clamps and stores it, then redraws the
 * handle and raises the event if the stepped value changed.
 */
#include "engine/ui/controls/scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform_utility.h"

ORLIN_DEFINE_TYPE(engine::Scrollbar, engine::Selectable, "Engine.UI.Scrollbar")

namespace engine {

void Scrollbar::Reflect(ClassBuilder<Scrollbar>& b) {
  b.Field<&Scrollbar::handleRect_>("m_HandleRect")
      .Field<&Scrollbar::direction_>("m_Direction")
      .Field<&Scrollbar::value_>("m_Value")
      .Field<&Scrollbar::size_>("m_Size")
      .Field<&Scrollbar::numberOfSteps_>("m_NumberOfSteps");
}

void Scrollbar::SetHandleRect(RectTransform* rt) {
  handleRect_ = rt;
  UpdateVisuals();
}

void Scrollbar::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

// Steps are applied on reading, while value_ keeps the raw number: with 5 steps, 0.3 reads as
// round(0.3 * 4) / 4 = 0.25.
float Scrollbar::Value() const {
  if (numberOfSteps_ > 1) {
    const float steps = static_cast<float>(numberOfSteps_ - 1);
    return std::round(value_ * steps) / steps;
  }
  return value_;
}

void Scrollbar::Set(float v, bool notify) {
  if (std::isnan(v)) return;
  const float before = Value();
  value_ = std::clamp(v, 0.0f, 1.0f);
  // Stepped values are compared, so a move within one step is stored but neither redraws nor
  // notifies.
  if (Value() == before) return;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(Value());
}

void Scrollbar::SetSize(float s) {
  if (std::isnan(s)) return;
  const float next = std::clamp(s, 0.0f, 1.0f);
  if (next == size_) return;
  size_ = next;
  UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps) {
  numberOfSteps_ = std::clamp(steps, 0, 11);
  Set(value_, true);
  UpdateVisuals();
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect_.Get();
  if (!handle) return;
  const int axis = BarAxis::Of(direction_);
  // The handle travels only over the part of the bar it does not fill: value 0.25 and size 0.2
  // give 0.25 * 0.8 = 0.2, so it spans 0.2 to 0.4, or 0.6 to 0.8 when reversed.
  const float movement = std::clamp(Value(), 0.0f, 1.0f) * (1.0f - size_);
  if (BarAxis::Reversed(direction_))
    BarAxis::SetSpan(*handle, axis, 1.0f - movement - size_, 1.0f - movement);
  else
    BarAxis::SetSpan(*handle, axis, movement, movement + size_);
}

bool Scrollbar::MayDrag(const PointerEventData& e) const {
  return IsActiveAndEnabled() && IsInteractable() && e.button == InputButton::Left &&
         BarAxis::Container(handleRect_.Get());
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) {
  e.useDragThreshold = false;  // the handle follows the finger from the first pixel
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
  dragging_ = false;
  if (!MayDrag(e)) return;
  RectTransform& handle = *handleRect_.Get();
  // Stays zero for a press beside the handle, which then centres on the cursor.
  offset_ = glm::vec2(0.0f);
  if (const auto p = BarAxis::LocalCursor(handle, e, true)) {
    const Rect r = RectTransformUtility::GetRect(handle);
    if (r.Contains(*p)) offset_ = *p - r.Center();
  }
  dragging_ = true;
}

void Scrollbar::OnDrag(PointerEventData& e) {
  // Checked on every move, so a bar disabled in mid-drag stops following; it also ensures the
  // container dereferenced below exists.
  if (!dragging_ || !MayDrag(e)) return;
  RectTransform& handle = *handleRect_.Get();
  RectTransform& container = *BarAxis::Container(&handle);
  const auto cursor = BarAxis::LocalCursor(container, e);
  if (!cursor) return;
  const int axis = BarAxis::Of(direction_);
  const Rect area = RectTransformUtility::GetRect(container);
  const Rect own = RectTransformUtility::GetRect(handle);
  // Where the handle's lower edge goes, from the container's lower edge.
  const glm::vec2 centre = *cursor - offset_ - area.Position();
  // Leaving out SizeDelta gives the size of the anchored span, the part UpdateVisuals sets; half
  // of it leads from the centre to the lower edge.
  const glm::vec2 corner = centre - (own.Size() - handle.SizeDelta()) * 0.5f;
  const float room = area.Size()[axis] * (1.0f - size_);
  // A handle that fills the bar has nowhere to go, and the division below needs a positive room.
  if (room <= 0.0f) return;
  const float v = corner[axis] / room;
  SetValue(BarAxis::Reversed(direction_) ? 1.0f - v : v);
}

}  // namespace engine
