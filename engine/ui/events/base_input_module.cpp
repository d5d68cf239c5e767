/*
 * Tracks which elements the pointer is inside and sends exit and enter events as that changes. The
 * state lives in the pointer data: pointerEnter is the innermost element, and hovered lists the
 * entered elements that are owed an exit.
 */
#include "engine/ui/events/base_input_module.h"

#include <algorithm>

#include "engine/core/scene_node.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/execute_events.h"

ORLIN_DEFINE_TYPE(engine::BaseInputModule, engine::Behaviour, "Engine.EventSystems.BaseInputModule")

namespace engine {

void BaseInputModule::Reflect(ClassBuilder<BaseInputModule>&) {}

EventSystem* BaseInputModule::GetEventSystem() const {
  return GetComponent<EventSystem>();
}

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& results) {
  // Given hits sorted topmost first, this is the topmost one still alive; with none, the default
  // result reports IsValid() false.
  for (const RaycastResult& r : results)
    if (r.IsValid()) return r;
  return {};
}

namespace {
SceneNode* CommonRoot(SceneNode* a, SceneNode* b) {
  // Walks up from a, so the first match is the nearest shared ancestor; b must not be null.
  for (SceneNode* x = a; x; x = x->Parent())
    if (b->IsChildOf(x)) return x;
  return nullptr;
}

void RemoveHovered(PointerEventData& data, const SceneNode* node) {
  std::erase_if(data.hovered, [&](const Ref<SceneNode>& r) { return r.Get() == node || !r; });
}
}  // namespace

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, SceneNode* newEnter) {
  SceneNode* old = data.pointerEnter.Get();
  if (!newEnter || !old) {
    // Leave everything hovered (a copy: handlers may change the pointer data).
    const std::vector<Ref<SceneNode>> hovered = data.hovered;
    for (const Ref<SceneNode>& h : hovered)
      ExecuteEvents::Execute<PointerExitHandler>(h.Get(), data, &PointerExitHandler::OnPointerExit);
    data.hovered.clear();
    if (!newEnter) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  if (old == newEnter) return;
  // Moving from C to D, both children of B, gives B: C exits, D enters, and B and its ancestors
  // get no event. With no old element it is null, and enter goes up to the root.
  SceneNode* common = old ? CommonRoot(old, newEnter) : nullptr;
  if (old) {
    for (SceneNode* t = old; t && t != common; t = t->Parent()) {
      ExecuteEvents::Execute<PointerExitHandler>(t, data, &PointerExitHandler::OnPointerExit);
      RemoveHovered(data, t);
    }
  }
  data.pointerEnter = newEnter;
  for (SceneNode* t = newEnter; t && t != common; t = t->Parent()) {
    ExecuteEvents::Execute<PointerEnterHandler>(t, data, &PointerEnterHandler::OnPointerEnter);
    data.hovered.emplace_back(t);
  }
}

}  // namespace engine
