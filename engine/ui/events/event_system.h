// The scene's UI event system: it knows the selected element, runs its input module once per
// frame (in the frame's Input phase) and raycasts a pointer through every live raycaster, the
// hits sorted so that the topmost comes first. Of several live event systems the one enabled
// last is the current one.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/events/event_data.h"

namespace engine {

class BaseInputModule;

class EventSystem : public Behaviour {
 public:
  ~EventSystem() override;
  static EventSystem* Current();

  SceneNode* CurrentSelected() const { return selected_.Get(); }
  // Deselects the old element (deselect handlers) and selects `node` (select handlers). A call
  // from inside a select or deselect handler is refused with an error.
  void SetSelected(SceneNode* node, BaseEventData* data = nullptr);
  bool AlreadySelecting() const { return selecting_; }
  SceneNode* FirstSelected() const { return firstSelected_.Get(); }
  void SetFirstSelected(SceneNode* node) { firstSelected_ = node; }
  bool SendNavigationEvents() const { return sendNavigationEvents_; }
  void SetSendNavigationEvents(bool v) { sendNavigationEvents_ = v; }
  // Pixels a pointer must travel from its press before a drag begins.
  int PixelDragThreshold() const { return pixelDragThreshold_; }
  void SetPixelDragThreshold(int px) { pixelDragThreshold_ = px < 0 ? 0 : px; }

  // The first live input module on the event system's node.
  BaseInputModule* CurrentInputModule() const;
  // The hits of every live raycaster at the pointer's position, topmost first.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
  // The pointer (-1: the mouse) is over an element that a raycaster hit.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  // The order of two hits: true when `a` is above `b`.
  static bool RaycastComparer(const RaycastResult& a, const RaycastResult& b);

  // One frame's work: the first selection, then the current module's processing.
  void Tick();

  ORLIN_REFLECT(EventSystem);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<SceneNode> firstSelected_;
  bool sendNavigationEvents_ = true;
  int pixelDragThreshold_ = 10;
  Ref<SceneNode> selected_;
  bool selecting_ = false;
  bool firstSelectionDone_ = false;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::EventSystem)
