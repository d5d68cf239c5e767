// A scene node: a named object in a scene's hierarchy with an active flag, a layer, a tag, a
// transform (plain or rectangle) and components. A node owns its components and its children;
// a scene owns its root nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/cached_cast.h"
#include "engine/core/message.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

class Component;
class Transform;
class RectTransform;

namespace detail {
struct SceneData;
}

class SceneNode final : public Object {
 public:
  // A new active node with a plain transform, owned by the scene (the pointer lives until it is
  // destroyed): a child of `parent` (local identity pose) or a root of the building/active scene.
  static SceneNode* Create(std::string name = "New Node", SceneNode* parent = nullptr);
  // The same with a rectangle transform.
  static SceneNode* CreateWithRectTransform(std::string name = "New Node",
                                            SceneNode* parent = nullptr);
  ~SceneNode() override;

  // Activity. A node is active in the hierarchy when it and all its ancestors are active and its
  // scene is loaded; only then do its scripts run.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  Scene GetScene() const;

  // Hierarchy; children in sibling order.
  Transform* GetTransform() const { return transform_; }
  // The rectangle transform, or null for a node with a plain transform.
  RectTransform* GetRectTransform() const;
  SceneNode* Parent() const { return parent_; }
  std::size_t ChildCount() const { return children_.size(); }
  SceneNode* Child(std::size_t index) const;
  // Moves the node under `parent` (null: a root of its scene) as its last child. With
  // `worldPositionStays` the world pose is kept (the local pose changes), otherwise the local
  // pose is kept. Moving a node under itself or one of its descendants is refused with an error.
  void SetParent(SceneNode* parent, bool worldPositionStays = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  SceneNode* Root();
  // True when `ancestor` is this node or one of its ancestors.
  bool IsChildOf(const SceneNode* ancestor) const;
  // A direct child by exact name; "a/b" walks down by path. Null when none.
  SceneNode* FindChild(std::string_view path) const;
  // True when this node or one of its ancestors is waiting for its deferred destruction.
  bool IsBeingDestroyed() const;

  // Components, owned by their node. Adding a script to an active node runs its creation hook.
  template <class T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    // A script's frame callbacks are known from T itself, registered or not; a registered
    // class (a template's too) is registered before its object exists.
    if constexpr (Reflected<T>) (void)ClassOf<T>();
    return static_cast<T*>(Attach(std::unique_ptr<Component>(new T()), FrameHookMask<T>::value));
  }
  // By registered class; null (with an error) when the class is unknown, abstract or not a
  // component.
  Component* AddComponent(const ClassInfo& cls);
  Component* AddComponent(std::string_view className);

  std::size_t ComponentCount() const { return components_.size(); }
  Component* ComponentAt(std::size_t index) const;

  // Look-ups. T may be any class a component derives from (also an interface). "InChildren"
  // walks the node and its descendants depth first, the node first; "InParent" the node and
  // its ancestors. Without `includeInactive` only nodes active in the hierarchy count.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (T* t = Cast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (T* t = Cast<T>(c.get())) out.push_back(t);
  }
  // Calls `f` with each component that is a T, in order, without a list.
  template <class T, class F>
  void ForEachComponent(F&& f) const {
    for (const auto& c : components_)
      if (T* t = Cast<T>(c.get())) f(t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneNode* n = this; n; n = n->parent_)
      if (includeInactive || n->activeInHierarchy_)
        if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const SceneNode* n = this; n; n = n->parent_)
      if (includeInactive || n->activeInHierarchy_) n->GetComponents(out);
    return out;
  }
  // By registered class (the class or a subclass of it).
  Component* GetComponent(const ClassInfo& cls) const;
  Component* GetComponentInChildren(const ClassInfo& cls, bool includeInactive = false) const;

  // Named messages (see message.h).
  void SendMessage(std::string_view name,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) {
    messages::Send(this, name, nullptr, options);
  }
  void SendMessage(std::string_view name, const MessageValue& arg,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) {
    messages::Send(this, name, &arg, options);
  }
  void BroadcastMessage(std::string_view name,
                        SendMessageOptions options = SendMessageOptions::RequireReceiver) {
    messages::Broadcast(this, name, nullptr, options);
  }
  void BroadcastMessage(std::string_view name, const MessageValue& arg,
                        SendMessageOptions options = SendMessageOptions::RequireReceiver) {
    messages::Broadcast(this, name, &arg, options);
  }
  void SendMessageUpwards(std::string_view name,
                          SendMessageOptions options = SendMessageOptions::RequireReceiver) {
    messages::SendUpwards(this, name, nullptr, options);
  }
  void SendMessageUpwards(std::string_view name, const MessageValue& arg,
                          SendMessageOptions options = SendMessageOptions::RequireReceiver) {
    messages::SendUpwards(this, name, &arg, options);
  }

  ORLIN_REFLECT(SceneNode);

 protected:
  void DestroyNow() override;

 private:
  friend class Component;
  friend class Lifecycle;
  friend class SceneManager;
  friend class Cloner;
  friend class Transform;

  SceneNode(std::string name, bool rect);
  // Adds `delta` to the transform-listener counts of `from` and its ancestors.
  static void AdjustTransformListeners(SceneNode* from, int delta);

  // A registered component class is tested through the registry in constant time; other
  // classes (interfaces, unregistered scripts) and components of unregistered classes are
  // tested once per dynamic type (by dynamic_cast) and then answered from a cache of the
  // pointer's offset.
  template <class T, class C = Component>  // C: Component, complete where T is
  static T* Cast(C* c) {
    if constexpr (std::is_base_of_v<T, C>) {
      return c;
    } else {
      if constexpr (Reflected<T> && std::is_base_of_v<C, T>) {
        if (const ClassInfo* own = c->Class())
          return own->IsSubclassOf(ClassOf<T>()) ? static_cast<T*>(c) : nullptr;
      }
      return CachedCast<T>(c);
    }
  }
  // Creates a detached node (no scene, not active in the hierarchy): clone and build steps.
  static std::unique_ptr<SceneNode> CreateDetached(std::string name, bool rect);
  // Places a node made by CreateDetached: under parent or as a root of `scene`, then runs the
  // activation of its scripts.
  static SceneNode* Place(std::unique_ptr<SceneNode> node, SceneNode* parent,
                          detail::SceneData* scene);

  // `frameHooks`: the FrameHook mask of a script's C++ class, or kUnknownFrameHooks.
  static constexpr std::uint8_t kUnknownFrameHooks = 0xFF;
  Component* Attach(std::unique_ptr<Component> component,
                    std::uint8_t frameHooks = kUnknownFrameHooks);
  void ReplaceTransform(std::unique_ptr<Transform> transform);
  // Takes the node out of its owner (parent or scene) and hands over its ownership.
  std::unique_ptr<SceneNode> Detach();
  void SetSceneRecursive(detail::SceneData* scene);
  // Recomputes active-in-hierarchy for the subtree; returns true when it changed anywhere.
  void RecomputeActive();
  // Removes and frees a component after its hooks have run.
  void EraseComponent(Component* component);

  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  int layer_ = 0;
  std::string tag_ = "Untagged";
  Transform* transform_ = nullptr;  // components_[0]
  SceneNode* parent_ = nullptr;
  detail::SceneData* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<SceneNode>> children_;
  int transformListeners_ = 0;  // components listening for transform changes in the subtree
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::SceneNode)
