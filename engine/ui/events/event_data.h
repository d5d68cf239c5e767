// What the event system hands to handlers: the pointer's state (where it is, what it pressed,
// hovers and drags), the hits of a raycast, and a move direction for navigation.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/scene_node.h"

namespace engine {

class BaseRaycaster;
class EventSystem;

// One hit of a raycast into the UI or the world.
struct RaycastResult {
  Ref<SceneNode> node;
  BaseRaycaster* module = nullptr;
  float distance = 0.0f;
  int index = 0;  // order within its raycaster's results
  int depth = 0;  // draw order within the canvas (higher is on top)
  int sortingOrder = 0;
  glm::vec3 worldPosition{0.0f};
  glm::vec3 worldNormal{0.0f};
  glm::vec2 screenPosition{0.0f};
  bool IsValid() const { return node && module; }
  SceneNode* Node() const { return node.Get(); }
};

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* system) : system_(system) {}
  virtual ~BaseEventData() = default;
  EventSystem* GetEventSystem() const { return system_; }
  SceneNode* SelectedObject() const;
  // A handler that consumed the event sets it; those after it may look.
  bool Used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }

 private:
  EventSystem* system_;
  bool used_ = false;
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;

  // -1, -2, -3 for the mouse buttons; the finger id for touches.
  int pointerId = -1;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};
  glm::vec2 pressPosition{0.0f};
  glm::vec2 scrollDelta{0.0f};
  InputButton button = InputButton::Left;
  double clickTime = 0.0;  // unscaled time of the last click
  int clickCount = 0;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  bool dragging = false;

  Ref<SceneNode> pointerEnter;     // the element the pointer is over
  Ref<SceneNode> pointerPress;     // the element that took the press (has a down or click handler)
  Ref<SceneNode> lastPress;        // the last element that took a press
  Ref<SceneNode> rawPointerPress;  // what was hit at the press, handler or not
  Ref<SceneNode> pointerDrag;      // the element being dragged
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<SceneNode>> hovered;  // every element entered, from the target up

  bool IsPointerMoving() const { return delta != glm::vec2(0.0f); }
  bool IsScrolling() const { return scrollDelta != glm::vec2(0.0f); }
  SceneNode* EnterNode() const { return pointerEnter.Get(); }
  SceneNode* PressNode() const { return pointerPress.Get(); }
  SceneNode* DragNode() const { return pointerDrag.Get(); }
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;
  glm::vec2 moveVector{0.0f};
  MoveDirection moveDir = MoveDirection::None;
};

}  // namespace engine
