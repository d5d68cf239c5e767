/*
 * Drives UI input once per frame: the pump ticks the current event system, which makes its first
 * selection and then runs its input module. Enabling and disabling keep a shared list whose last
 * entry is the current system, so the others stay idle. Hits are gathered from the live raycasters
 * and put in order by RaycastComparer. Selection is state of each system, changed through
 * SetSelected, which guards against nested calls.
 */
#include "engine/ui/events/event_system.h"

#include <algorithm>

#include "engine/core/frame_pump.h"
#include "engine/core/live_list.h"
#include "engine/ui/events/base_input_module.h"
#include "engine/ui/events/base_raycaster.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/events/execute_events.h"

ORLIN_DEFINE_TYPE(engine::EventSystem, engine::Behaviour, "Engine.EventSystems.EventSystem")

namespace engine {

void EventSystem::Reflect(ClassBuilder<EventSystem>& b) {
  b.Field<&EventSystem::firstSelected_>("m_FirstSelected")
      .Field<&EventSystem::sendNavigationEvents_>("m_sendNavigationEvents")
      .Field<&EventSystem::pixelDragThreshold_>("m_DragThreshold");
}

namespace {
LiveList<EventSystem>& Live() {
  static LiveList<EventSystem> list;
  return list;
}

FramePump& Hook() {
  static FramePump hook(FramePhase::Input, [] {
    if (EventSystem* es = EventSystem::Current()) es->Tick();
  });
  return hook;
}
}  // namespace

// Defined here because it needs the full EventSystem type, which the event data header only
// declares.
SceneNode* BaseEventData::SelectedObject() const {
  return system_ ? system_->CurrentSelected() : nullptr;
}

EventSystem::~EventSystem() {
  Live().Remove(this);
}

EventSystem* EventSystem::Current() {
  const auto& items = Live().Items();
  return items.empty() ? nullptr : items.back();
}

void EventSystem::OnEnable() {
  Live().Add(this);
  Hook().Use();
}

void EventSystem::OnDisable() {
  Live().Remove(this);
}

void EventSystem::SetSelected(SceneNode* node, BaseEventData* data) {
  if (selecting_) {
    Debug::LogError("Attempting to select " + (node ? node->Name() : std::string("nothing")) +
                        " while already selecting an object.",
                    this);
    return;
  }
  // Selecting the same element again sends no events.
  if (node == selected_.Get()) return;
  BaseEventData own(this);
  BaseEventData& d = data ? *data : own;
  selecting_ = true;
  // Deselect handlers still see the old element as selected, while select handlers see the new
  // one. Both get the same event data, so a Use() in the first is visible in the second.
  ExecuteEvents::Execute<DeselectHandler>(selected_.Get(), d, &DeselectHandler::OnDeselect);
  selected_ = node;
  ExecuteEvents::Execute<SelectHandler>(node, d, &SelectHandler::OnSelect);
  selecting_ = false;
}

BaseInputModule* EventSystem::CurrentInputModule() const {
  BaseInputModule* current = nullptr;
  // Without a list: this runs every frame.
  Node()->ForEachComponent<BaseInputModule>([&](BaseInputModule* m) {
    if (!current && m->IsActiveAndEnabled()) current = m;
  });
  return current;
}

bool EventSystem::RaycastComparer(const RaycastResult& a, const RaycastResult& b) {
  // Priorities belong to raycasters, so they are compared only between different ones: camera
  // depth first, when both have a camera, then sort order, then render order. A raycaster without
  // a priority reports INT_MIN and falls below one that has it.
  if (a.module != b.module) {
    const Camera* ca = a.module ? a.module->EventCamera() : nullptr;
    const Camera* cb = b.module ? b.module->EventCamera() : nullptr;
    if (ca && cb && ca->Depth() != cb->Depth()) return ca->Depth() > cb->Depth();
    const int sa = a.module ? a.module->SortOrderPriority() : INT_MIN;
    const int sb = b.module ? b.module->SortOrderPriority() : INT_MIN;
    if (sa != sb) return sa > sb;
    const int ra = a.module ? a.module->RenderOrderPriority() : INT_MIN;
    const int rb = b.module ? b.module->RenderOrderPriority() : INT_MIN;
    if (ra != rb) return ra > rb;
  }
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  const bool sameRoot =
      a.module && b.module && a.module->RootRaycaster() == b.module->RootRaycaster();
  // Depths count only under a shared root: there depth 5 goes before depth 3, otherwise the nearer
  // hit wins, distance 2 before 7.
  if (sameRoot && a.depth != b.depth) return a.depth > b.depth;
  if (a.distance != b.distance) return a.distance < b.distance;
  return a.index < b.index;
}

void EventSystem::RaycastAll(const PointerEventData& eventData,
                             std::vector<RaycastResult>& results) const {
  // Earlier contents are dropped, so a caller can reuse its vector.
  results.clear();
  // A raycaster may go away while others run: the live list is walked by index, each checked.
  const auto& live = BaseRaycaster::LiveRaycasters();
  for (std::size_t i = 0; i < live.size(); ++i)
    if (BaseRaycaster* r = live[i]; r && r->IsActiveAndEnabled()) r->Raycast(eventData, results);
  std::stable_sort(results.begin(), results.end(), RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const BaseInputModule* m = CurrentInputModule();
  return m && m->IsPointerOverGameObject(pointerId);
}

void EventSystem::Tick() {
  if (!firstSelectionDone_) {
    // Set even when there is no first element, so one assigned after the first tick is not
    // selected by this step.
    firstSelectionDone_ = true;
    if (SceneNode* first = firstSelected_.Get()) SetSelected(first);
  }
  if (BaseInputModule* m = CurrentInputModule()) {
    m->UpdateModule();
    m->Process();
  }
}

}  // namespace engine
