// A view that scrolls its content by drags and the wheel: unrestricted, elastic (the content
// stretches past its edges like rubber and springs back) or clamped (it stops at them). A
// released drag keeps its velocity, which decays by the deceleration rate per second of
// unscaled time. The normalised positions run from 0 (left, bottom) to 1 (right, top). Linked
// scrollbars show the view's share of the content (their size) and its position (their value)
// after each frame's step and each rebuild, and move the content when the player drags them.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/persistent_call.h"
#include "engine/core/script.h"
#include "engine/render/geometry.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/events/event_handlers.h"

namespace engine {

class RectTransform;
class Scrollbar;

class ScrollRect : public Script,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler,
                   public LayoutCompleteHandler {
 public:
  ~ScrollRect() override;
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* c) { content_ = c; }
  // The visible area (the scroll rect's own rectangle when not set).
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* v) { viewport_ = v; }
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool v) { horizontal_ = v; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool v) { vertical_ = v; }
  MovementType GetMovementType() const { return movementType_; }
  void SetMovementType(MovementType m) { movementType_ = m; }
  float Elasticity() const { return elasticity_; }
  void SetElasticity(float e);
  bool Inertia() const { return inertia_; }
  void SetInertia(bool v) { inertia_ = v; }
  // The share of the velocity left after one second.
  float DecelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float r);
  float ScrollSensitivity() const { return scrollSensitivity_; }
  void SetScrollSensitivity(float s);
  Scrollbar* HorizontalScrollbar() const { return horizontalScrollbar_.Get(); }
  void SetHorizontalScrollbar(Scrollbar* bar) { LinkScrollbar(0, bar); }
  Scrollbar* VerticalScrollbar() const { return verticalScrollbar_.Get(); }
  void SetVerticalScrollbar(Scrollbar* bar) { LinkScrollbar(1, bar); }

  // Brings the bounds and the scrollbars up to date with the content and the view; the Layout
  // phase calls it after a rebuild that touched the content.
  virtual void Rebuild();
  RectTransform* WatchedRect() const override { return Content(); }
  void LayoutComplete() override { Rebuild(); }

  const glm::vec2& Velocity() const { return velocity_; }
  void SetVelocity(const glm::vec2& v);
  void StopMovement() { velocity_ = glm::vec2(0.0f); }
  bool IsDragging() const { return dragging_; }

  float HorizontalNormalizedPosition() { return GetNormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float VerticalNormalizedPosition() { return GetNormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
  glm::vec2 NormalizedPosition() {
    return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()};
  }

  // Raised with the normalised position whenever the content or the view moved.
  Event<glm::vec2> onValueChanged;
  PersistentCallList onValueChangedCalls;  // "m_OnValueChanged", after onValueChanged's

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  ORLIN_REFLECT(ScrollRect);

 protected:
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Box {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 Size() const { return max - min; }
    bool operator==(const Box&) const = default;
  };
  void UpdateBounds();
  glm::vec2 CalculateOffset(const glm::vec2& delta) const;
  void SetContentAnchoredPosition(glm::vec2 position);
  float GetNormalizedPosition(int axis);
  void SetNormalizedPosition(float value, int axis);
  bool LocalCursor(const PointerEventData& e, glm::vec2& out) const;
  void LinkScrollbar(int axis, Scrollbar* bar);
  void Subscribe(int axis);
  void Unsubscribe(int axis);
  void UpdateScrollbars(const glm::vec2& offset);

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float scrollSensitivity_ = 1.0f;
  Ref<Scrollbar> horizontalScrollbar_;
  Ref<Scrollbar> verticalScrollbar_;
  Ref<Scrollbar> subscribed_[2];
  EventHandle barHandles_[2];

  glm::vec2 velocity_{0.0f};
  bool dragging_ = false;
  bool scrolling_ = false;
  glm::vec2 pointerStart_{0.0f};
  glm::vec2 contentStart_{0.0f};
  Box viewBounds_, contentBounds_;
  Box prevViewBounds_, prevContentBounds_;
  glm::vec2 prevPosition_{0.0f};
};

// A critically damped spring: moves `current` towards `target`, keeping its velocity.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

}  // namespace engine

ORLIN_ENUM(engine::ScrollRect::MovementType, "Engine.UI.ScrollRect+MovementType")
ORLIN_DECLARE_TYPE(engine::ScrollRect)
