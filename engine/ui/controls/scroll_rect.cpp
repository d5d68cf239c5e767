/*
 * Moves a content rectangle under a viewport by drag, wheel, scrollbar or leftover velocity.
 * UpdateBounds expresses both rectangles in the viewport's local space, and CalculateOffset
 * derives from them the correction that closes a gap at an edge, so the bounds must be fresh
 * before an offset is asked for. Input handlers move the content at once; LateUpdate then springs
 * back or coasts, estimates the drag velocity, updates the scrollbars and raises the change
 * events. Scrollbars are subscribed in OnEnable or on linking, and released in OnDisable.
 */
#include "engine/ui/controls/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/rect_transform_utility.h"

ORLIN_DEFINE_TYPE(engine::ScrollRect, engine::Script, "Engine.UI.ScrollRect")

namespace engine {

void ScrollRect::Reflect(ClassBuilder<ScrollRect>& b) {
  b.Field<&ScrollRect::content_>("m_Content")
      .Field<&ScrollRect::viewport_>("m_Viewport")
      .Field<&ScrollRect::horizontal_>("m_Horizontal")
      .Field<&ScrollRect::vertical_>("m_Vertical")
      .Field<&ScrollRect::movementType_>("m_MovementType")
      .Field<&ScrollRect::elasticity_>("m_Elasticity")
      .Field<&ScrollRect::inertia_>("m_Inertia")
      .Field<&ScrollRect::decelerationRate_>("m_DecelerationRate")
      .Field<&ScrollRect::scrollSensitivity_>("m_ScrollSensitivity")
      .Field<&ScrollRect::horizontalScrollbar_>("m_HorizontalScrollbar")
      .Field<&ScrollRect::verticalScrollbar_>("m_VerticalScrollbar")
      .Field<&ScrollRect::onValueChangedCalls>("m_OnValueChanged");
}

// A critically damped spring step; `decay` approximates exp(-x), and `velocity` carries over
// between calls. From 0 to 10 at rest, with smoothTime 0.2 and dt 0.02, x is 0.2 and decay about
// 0.819, so the result is about 0.17 with velocity about 16.4.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  if ((target - current > 0.0f) == (output > target)) {  // never overshoot
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0.0f;
  }
  return output;
}

namespace {
// Maps a pull past the edge to a shorter visible stretch with the same sign, approaching viewSize
// but not passing it. A pull of 100 in a view of 200 gives about 43.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0.0f;
  return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

// Guards setters and cursor points: a NaN or infinity stored in a velocity or position would carry
// on through later sums.
bool Sane(float v) {
  return std::isfinite(v);
}
}  // namespace

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return Node()->GetRectTransform();
}

void ScrollRect::SetElasticity(float e) {
  if (Sane(e) && e >= 0) elasticity_ = e;
}

void ScrollRect::SetDecelerationRate(float r) {
  // A rate above 1 would make coasting speed up, and a negative one would give NaN in LateUpdate's
  // pow.
  if (Sane(r)) decelerationRate_ = std::clamp(r, 0.0f, 1.0f);
}

void ScrollRect::SetScrollSensitivity(float s) {
  if (Sane(s)) scrollSensitivity_ = s;
}

void ScrollRect::SetVelocity(const glm::vec2& v) {
  if (Sane(v.x) && Sane(v.y)) velocity_ = v;
}

void ScrollRect::UpdateBounds() {
  const RectTransform* view = Viewport();
  const RectTransform* content = Content();
  if (!view) return;
  const Rect vr = RectTransformUtility::GetRect(*view);
  viewBounds_ = {vr.Min(), vr.Max()};
  if (!content) {
    contentBounds_ = {};
    return;
  }
  // The content's own rectangle in the view's space (not its children's: they may overhang).
  const glm::mat4 toView = view->WorldToLocalMatrix();
  // Starts inverted, so the first corner replaces both ends.
  Box box{glm::vec2(INFINITY), glm::vec2(-INFINITY)};
  for (const glm::vec3& corner : RectTransformUtility::GetWorldCorners(*content)) {
    const glm::vec2 p(toView * glm::vec4(corner, 1.0f));
    box.min = glm::min(box.min, p);
    box.max = glm::max(box.max, p);
  }
  // Content smaller than the view counts as the view's size, placed by the content's pivot.
  const glm::vec2 excess = viewBounds_.Size() - box.Size();
  // Example: in a view from -50 to 50, content from 10 to 50 with pivot 1 has an excess of 60 and
  // a shift of 30. The centre moves from 30 to 0 and the box becomes -50 to 50, keeping its top
  // edge.
  for (int a = 0; a < 2; ++a)
    if (excess[a] > 0) {
      const float shift = excess[a] * (content->Pivot()[a] - 0.5f);
      const float centre = (box.min[a] + box.max[a]) * 0.5f - shift;
      box.min[a] = centre - viewBounds_.Size()[a] * 0.5f;
      box.max[a] = centre + viewBounds_.Size()[a] * 0.5f;
    }
  contentBounds_ = box;
}

// Returns the correction to add after a trial move by `delta`, zero while the content still covers
// the view. With a view of 0 to 100 and content of 0 to 300, a delta of 20 on x leaves a gap at
// the left and yields -20. The 0.001 margins keep rounding noise from counting as a gap.
glm::vec2 ScrollRect::CalculateOffset(const glm::vec2& delta) const {
  glm::vec2 offset(0.0f);
  if (movementType_ == MovementType::Unrestricted) return offset;
  const glm::vec2 mn = contentBounds_.min + delta, mx = contentBounds_.max + delta;
  if (horizontal_) {
    const float minOffset = viewBounds_.min.x - mn.x, maxOffset = viewBounds_.max.x - mx.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical_) {
    const float minOffset = viewBounds_.min.y - mn.y, maxOffset = viewBounds_.max.y - mx.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
  RectTransform* content = Content();
  if (!content || !Sane(position.x) || !Sane(position.y)) return;
  const glm::vec2 current = content->AnchoredPosition();
  if (!horizontal_) position.x = current.x;
  if (!vertical_) position.y = current.y;
  // The bounds are refreshed with the move, so a following CalculateOffset sees the new place.
  if (position != current) {
    content->SetAnchoredPosition(position);
    UpdateBounds();
  }
}

bool ScrollRect::LocalCursor(const PointerEventData& e, glm::vec2& out) const {
  const RectTransform* view = Viewport();
  if (!view) return false;
  const Canvas* canvas = Canvas::Of(Node());
  const auto p = RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *view, e.position, canvas ? canvas->EventCamera() : nullptr);
  if (!p || !Sane(p->x) || !Sane(p->y)) return false;
  out = *p;
  return true;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  // A press stops coasting even if no drag follows.
  if (e.button == InputButton::Left) velocity_ = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsActiveAndEnabled() || !Content()) return;
  UpdateBounds();
  // On failure `dragging_` stays unset, so OnDrag ignores the gesture.
  if (!LocalCursor(e, pointerStart_)) return;
  contentStart_ = Content()->AnchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != InputButton::Left || !IsActiveAndEnabled() || !Content()) return;
  glm::vec2 cursor;
  if (!LocalCursor(e, cursor)) return;
  UpdateBounds();
  // Measured from the drag's start instead of summed per event, so the rubber-band shortening does
  // not accumulate.
  glm::vec2 position = contentStart_ + (cursor - pointerStart_);
  // The bounds describe the content where it is now, so the trial move is taken from the current
  // position, not from the drag's start.
  const glm::vec2 offset = CalculateOffset(position - Content()->AnchoredPosition());
  position += offset;
  if (movementType_ == MovementType::Elastic) {
    // Past the edge the content follows the finger less and less.
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) position[a] -= RubberDelta(offset[a], viewBounds_.Size()[a]);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button == InputButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!IsActiveAndEnabled() || !Content()) return;
  UpdateBounds();
  glm::vec2 delta = e.scrollDelta;
  delta.y *= -1;  // the wheel turned up shows what is above
  // A view that scrolls on one axis takes the stronger wheel component: a delta of (3, -1) becomes
  // (0, 3) here.
  if (vertical_ && !horizontal_) {
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal_ && !vertical_) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  glm::vec2 position = Content()->AnchoredPosition() + delta * scrollSensitivity_;
  // Elastic content may be wheeled past the edge; LateUpdate springs it back.
  if (movementType_ == MovementType::Clamped)
    position += CalculateOffset(position - Content()->AnchoredPosition());
  SetContentAnchoredPosition(position);
  scrolling_ = true;
}

void ScrollRect::LateUpdate() {
  RectTransform* content = Content();
  if (!content) return;
  UpdateBounds();
  const float dt = static_cast<float>(Time::UnscaledDeltaTime());
  const glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
  // Motion is skipped during a drag, which sets the position itself, and when the content is at
  // rest within its edges.
  if (dt > 0.0f && !dragging_ && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
    glm::vec2 position = content->AnchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType_ == MovementType::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        // The spring is three times slower in a frame with wheel input, so it fights the wheel
        // less.
        const float smoothTime = scrolling_ ? elasticity_ * 3.0f : elasticity_;
        position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, smoothTime, dt);
        if (std::abs(speed) < 1) speed = 0;
        velocity_[a] = speed;
      } else if (inertia_) {
        // The rate is the share of velocity left after one second, whatever the frame rate: with
        // rate 0.25 and dt 0.5, a velocity of 1000 drops to 500. Speeds below 1 are cut to 0 so
        // that coasting ends.
        velocity_[a] *= std::pow(decelerationRate_, dt);
        if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    if (movementType_ == MovementType::Clamped)
      position += CalculateOffset(position - content->AnchoredPosition());
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia_ && dt > 0.0f) {
    // Tracks the content's speed during the drag so that it coasts on release. At dt 0.02 the
    // velocity moves a fifth of the way to the measured one, which evens out jerky input.
    const glm::vec2 measured = (content->AnchoredPosition() - prevPosition_) / dt;
    velocity_ += (measured - velocity_) * std::min(1.0f, dt * 10.0f);
  }
  UpdateScrollbars(offset);
  // Listeners are called only when a bound or the position differs from the last report, so a
  // still view raises nothing.
  if (viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
      content->AnchoredPosition() != prevPosition_) {
    Ref<ScrollRect> self(this);  // a listener may destroy the view
    const glm::vec2 position = NormalizedPosition();
    onValueChanged.Invoke(position);
    if (self) onValueChangedCalls.InvokeWith(position);
    prevPosition_ = content->AnchoredPosition();
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
  }
  scrolling_ = false;
}

void ScrollRect::LinkScrollbar(int axis, Scrollbar* bar) {
  // Must precede the assignment's effects on events: the old bar would otherwise keep moving this
  // content.
  Unsubscribe(axis);
  (axis == 0 ? horizontalScrollbar_ : verticalScrollbar_) = bar;
  if (IsActiveAndEnabled()) {
    Subscribe(axis);
    Rebuild();
  }
}

void ScrollRect::Subscribe(int axis) {
  Scrollbar* bar = (axis == 0 ? horizontalScrollbar_ : verticalScrollbar_).Get();
  if (!bar) return;
  // Remembered apart from the linked field, so Unsubscribe removes the handle from the bar that
  // issued it even if the field has since changed.
  subscribed_[axis] = bar;
  barHandles_[axis] = bar->onValueChanged.Add([this, axis](float v) {
    if (axis == 0)
      SetHorizontalNormalizedPosition(v);
    else
      SetVerticalNormalizedPosition(v);
  });
}

void ScrollRect::Unsubscribe(int axis) {
  if (Scrollbar* bar = subscribed_[axis].Get()) bar->onValueChanged.Remove(barHandles_[axis]);
  subscribed_[axis] = nullptr;
  barHandles_[axis] = {};
}

void ScrollRect::UpdateScrollbars(const glm::vec2& offset) {
  Scrollbar* bars[] = {horizontalScrollbar_.Get(), verticalScrollbar_.Get()};
  for (int a = 0; a < 2; ++a) {
    Scrollbar* bar = bars[a];
    if (!bar) continue;
    const float content = contentBounds_.Size()[a];
    // Stretched past an edge, the visible share of the content shrinks.
    bar->SetSize(
        content > 0.0f
            ? std::clamp((viewBounds_.Size()[a] - std::abs(offset[a])) / content, 0.0f, 1.0f)
            : 1.0f);
    // Set silently, because the bar's change event is subscribed to move the content.
    bar->SetValueWithoutNotify(GetNormalizedPosition(a));
  }
}

void ScrollRect::Rebuild() {
  if (!Content()) return;
  UpdateBounds();
  UpdateScrollbars(CalculateOffset(glm::vec2(0.0f)));
}

ScrollRect::~ScrollRect() {
  CanvasUpdateRegistry::RemoveLayoutCompleteHandler(this);
}

void ScrollRect::OnEnable() {
  CanvasUpdateRegistry::AddLayoutCompleteHandler(this);
  Subscribe(0);
  Subscribe(1);
  Rebuild();
}

void ScrollRect::OnDisable() {
  CanvasUpdateRegistry::RemoveLayoutCompleteHandler(this);
  Unsubscribe(0);
  Unsubscribe(1);
  // Cleared so that a view enabled again does not resume an old drag or coast.
  dragging_ = false;
  scrolling_ = false;
  velocity_ = glm::vec2(0.0f);
}

float ScrollRect::GetNormalizedPosition(int axis) {
  UpdateBounds();
  // The part of the content that does not fit. With a view of 0 to 100 and content of -150 to 250,
  // 300 is hidden and the position is 150 / 300 = 0.5. Stretched content gives values outside 0 to
  // 1.
  const float hidden = contentBounds_.Size()[axis] - viewBounds_.Size()[axis];
  if (hidden <= 0.001f) return viewBounds_.min[axis] > contentBounds_.min[axis] ? 1.0f : 0.0f;
  return (viewBounds_.min[axis] - contentBounds_.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* content = Content();
  if (!content || !Sane(value)) return;
  UpdateBounds();
  const float hidden = contentBounds_.Size()[axis] - viewBounds_.Size()[axis];
  // The inverse of GetNormalizedPosition: with 300 hidden, a view minimum of 0 and a value of 0.5,
  // the content's minimum should sit at -150.
  const float wantMin = viewBounds_.min[axis] - value * hidden;
  glm::vec3 local = content->LocalPosition();
  const float next = local[axis] + wantMin - contentBounds_.min[axis];
  if (std::abs(local[axis] - next) > 0.01f) {
    local[axis] = next;
    content->SetLocalPosition(local);
    // Leftover velocity would carry the content away from the requested place.
    velocity_[axis] = 0;
    UpdateBounds();
  }
}

}  // namespace engine
