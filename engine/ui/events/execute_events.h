// Delivering one event to the handlers of one kind on a node, or on the first node up the
// hierarchy that has one. Only live handlers count (a behaviour enabled on an active node, a
// plain component on an active node). An exception escaping a handler is logged and the other
// handlers still run.
#pragma once

#include <exception>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"

namespace engine {

class ExecuteEvents {
 public:
  template <class H>
  static bool IsLive(H* h) {
    auto* c = dynamic_cast<Component*>(h);
    if (!c || !c->Node()->ActiveInHierarchy()) return false;
    auto* b = dynamic_cast<Behaviour*>(c);
    return !b || b->IsActiveAndEnabled();
  }

  template <class H>
  static bool CanHandle(const SceneNode* node) {
    if (!node) return false;
    std::vector<H*> handlers;
    node->GetComponents(handlers);
    for (H* h : handlers)
      if (IsLive(h)) return true;
    return false;
  }

  // Calls `method` on every live handler H on `node`; true when there was one.
  template <class H, class D, class Arg>
  static bool Execute(SceneNode* node, Arg& data, void (H::*method)(D&)) {
    if (!node) return false;
    std::vector<H*> handlers;
    node->GetComponents(handlers);
    std::vector<Ref<Component>> alive;
    for (H* h : handlers)
      if (IsLive(h)) alive.emplace_back(dynamic_cast<Component*>(h));
    for (const Ref<Component>& ref : alive) {
      Component* c = ref.Get();  // an earlier handler may have destroyed it
      if (!c) continue;
      H* h = dynamic_cast<H*>(c);
      if (!IsLive(h)) continue;
      try {
        (h->*method)(static_cast<D&>(data));
      } catch (const std::exception& e) {
        Debug::LogException(e, c);
      }
    }
    return !alive.empty();
  }

  // The first node from `node` up with a live handler H; null when none.
  template <class H>
  static SceneNode* GetEventHandler(SceneNode* node) {
    for (SceneNode* n = node; n; n = n->Parent())
      if (CanHandle<H>(n)) return n;
    return nullptr;
  }

  // Delivers to the first node up the hierarchy with a handler; returns that node or null.
  template <class H, class D, class Arg>
  static SceneNode* ExecuteHierarchy(SceneNode* node, Arg& data, void (H::*method)(D&)) {
    SceneNode* target = GetEventHandler<H>(node);
    if (target) Execute<H>(target, data, method);
    return target;
  }
};

}  // namespace engine
