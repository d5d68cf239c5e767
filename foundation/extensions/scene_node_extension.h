// Helpers on scene nodes: component look-ups that reach inactive nodes, walks of a node and its
// descendants, layer and activity changes with notification messages, destruction with a
// notification, screen conversions and local bounds.
//
// "The node and its descendants" is always listed depth first, the node itself first, then each
// child's subtree in child order. Every message here is sent without requiring a receiver.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/message.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/geometry.h"
#include "foundation/collections/cached_list.h"
#include "foundation/extensions/string_extension.h"

namespace Quarn {

class SceneNodeExtension {
 public:
  using SceneNodeDelegate = std::function<void(engine::SceneNode*)>;

  // Sets the enabled flag of every 3D collider on the node and its descendants, inactive
  // included.
  static void EnableColliders(engine::SceneNode* node, bool enable);
  static void SetLayer(engine::SceneNode* node, int layer, bool includeChildren = true);
  // The node, then each descendant (inactive included), depth first.
  static void ForEach(engine::SceneNode* node, const SceneNodeDelegate& callback);
  // The node of TransformExtension::FindDeepChild. Names match exactly; the comparison mode is
  // accepted for callers that pass one.
  static engine::SceneNode* FindChildWithName(
      engine::SceneNode* node, std::string_view name,
      StringComparison comparison = StringComparison::CurrentCultureIgnoreCase);
  // Every node among the node and its descendants (inactive included) whose name contains
  // `name` under `comparison`, depth first.
  static std::vector<engine::SceneNode*> FindChilds(
      engine::SceneNode* node, std::string_view name,
      StringComparison comparison = StringComparison::CurrentCultureIgnoreCase);

  // Without `includeInactive`: the first T on an active node, depth first. With it: breadth
  // first over every node, inactive ones included, so a shallower match wins.
  template <class T>
  static T* GetComponentInChildren(engine::SceneNode* node, bool includeInactive) {
    if (!includeInactive) return node->GetComponentInChildren<T>(false);
    return BreadthFirst(node, [](engine::SceneNode* n) -> T* { return n->GetComponent<T>(); });
  }
  static engine::Component* GetComponentInChildren(engine::SceneNode* node,
                                                   const engine::ClassInfo& kind,
                                                   bool includeInactive);

  // Every T (T may be an interface) on the node and its descendants.
  template <class T>
  static std::vector<T*> GetInterfacesInChildren(engine::SceneNode* node,
                                                 bool includeInactive = false) {
    return node->GetComponentsInChildren<T>(includeInactive);
  }

  // Gives `clip` to `source`, or to the node's audio source (added when there is none), with the
  // loop flag, and the volume when it is above 0; starts it when the source is enabled on an
  // active node and not already playing (a playing source goes on, now with the new clip).
  static engine::AudioSource* PlaySound(engine::SceneNode* node,
                                        std::shared_ptr<engine::AudioClip> clip,
                                        engine::AudioSource* source = nullptr, float volume = -1.0f,
                                        bool loop = false);
  // Stops the node's audio source when it has one.
  static void StopSound(engine::SceneNode* node);
  static bool IsActive(const engine::SceneNode* node) { return node->ActiveInHierarchy(); }

  // In play mode: broadcasts "OnParentBeingDestroyed" with the node, then destroys it at the end
  // of the frame (or `time` seconds later). Outside play mode: destroys it at once, silently.
  static void Destroy(engine::SceneNode* node);
  static void Destroy(engine::SceneNode* node, double time);

  // Nothing when the node's own flag already equals `active`. Otherwise, in play mode,
  // broadcasts "OnParentBeingActivated" or "OnParentBeingDeactivated" with the node first.
  static void SetActiveAndNotifyChildren(engine::SceneNode* node, bool active);
  // Sets the interactable flag of every widget event listener on the node and below it,
  // inactive ones included (defined with the listener, in ui_framework/widgets).
  static void SetInteractable(engine::SceneNode* node, bool value);

  // The node's world position through the camera that renders its layer.
  static glm::vec3 WorldToScreenPoint(const engine::SceneNode* node);
  static glm::vec3 WorldToViewportPoint(const engine::SceneNode* node);
  static glm::vec3 WorldToPointOnRectTransform(const engine::SceneNode* node,
                                               const engine::RectTransform* rectTransform);

  // A box in the node's local space, always holding its local origin, grown by the UI graphics
  // and the mesh renderers of the node and its active descendants.
  static engine::Bounds GetLocalBounds(engine::SceneNode* node);
  static engine::Bounds EncapsulateGraphicBounds(engine::SceneNode* node, engine::Bounds bounds);
  static engine::Bounds EncapsulateRendererBounds(engine::SceneNode* node, engine::Bounds bounds);
  // The centre of GetLocalBounds in world space.
  static glm::vec3 GetWorldCenter(engine::SceneNode* node);

  // Gives the node of every T on the node and its descendants back to the scene-node pool.
  template <class T>
  static void ClearChildren(engine::SceneNode* node, bool includeInactive = false) {
    ReturnNodesOf(node->GetComponentsInChildren<T>(includeInactive));
  }

  // Calls back for every T on the node and its descendants, inactive included, depth first.
  template <class T>
  static void ForEachComponent(engine::SceneNode* node, const std::function<void(T*)>& callback) {
    auto list = CachedList<T*>::Get();
    node->GetComponentsInChildren<T>(*list, true);
    for (T* c : *list) callback(c);
  }

  // For every T on the node and its descendants (inactive included): sends `message` to the
  // scripts of that T's node, with `param` when given.
  template <class T>
  static void SendMessage(engine::SceneNode* node, std::string_view message,
                          const std::optional<engine::MessageValue>& param = std::nullopt) {
    ForEachComponent<T>(node, [&](T* c) {
      engine::SceneNode* target = c->Node();
      if (param)
        target->SendMessage(message, *param, engine::SendMessageOptions::DontRequireReceiver);
      else
        target->SendMessage(message, engine::SendMessageOptions::DontRequireReceiver);
    });
  }

 private:
  template <class F>
  static auto BreadthFirst(engine::SceneNode* node, F&& find) -> decltype(find(node)) {
    std::deque<engine::SceneNode*> queue{node};
    while (!queue.empty()) {
      engine::SceneNode* n = queue.front();
      queue.pop_front();
      if (auto* found = find(n)) return found;
      for (std::size_t i = 0; i < n->ChildCount(); ++i) queue.push_back(n->Child(i));
    }
    return nullptr;
  }
  template <class T>
  static void ReturnNodesOf(const std::vector<T*>& components) {
    std::vector<engine::Ref<engine::SceneNode>> nodes;
    for (T* c : components) nodes.emplace_back(c->Node());
    for (auto& n : nodes) ReturnNode(n.Get());
  }
  static void ReturnNode(engine::SceneNode* node);
};

}  // namespace Quarn
