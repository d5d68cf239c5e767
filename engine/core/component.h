// The base of everything attached to a scene node. A component lives exactly as long as its
// node keeps it: it is created by SceneNode::AddComponent and removed by Object::Destroy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/message.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"

namespace engine {

class Transform;

class Component : public Object {
 public:
  ~Component() override;

  // The node this component is attached to; never null while the component lives.
  SceneNode* Node() const { return node_; }
  Transform* GetTransform() const;
  const std::string& Name() const override;
  void SetName(std::string name) override;
  const std::string& Tag() const { return node_->Tag(); }
  bool CompareTag(std::string_view tag) const { return node_->CompareTag(tag); }

  template <class T>
  T* GetComponent() const {
    return node_->GetComponent<T>();
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    return node_->GetComponents<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return node_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    return node_->GetComponentsInChildren<T>(includeInactive);
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    return node_->GetComponentInParent<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
    return node_->GetComponentsInParent<T>(includeInactive);
  }

  void SendMessage(std::string_view name,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) {
    node_->SendMessage(name, options);
  }
  void SendMessage(std::string_view name, const MessageValue& arg,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) {
    node_->SendMessage(name, arg, options);
  }
  void BroadcastMessage(std::string_view name,
                        SendMessageOptions options = SendMessageOptions::RequireReceiver) {
    node_->BroadcastMessage(name, options);
  }
  void BroadcastMessage(std::string_view name, const MessageValue& arg,
                        SendMessageOptions options = SendMessageOptions::RequireReceiver) {
    node_->BroadcastMessage(name, arg, options);
  }
  void SendMessageUpwards(std::string_view name,
                          SendMessageOptions options = SendMessageOptions::RequireReceiver) {
    node_->SendMessageUpwards(name, options);
  }
  void SendMessageUpwards(std::string_view name, const MessageValue& arg,
                          SendMessageOptions options = SendMessageOptions::RequireReceiver) {
    node_->SendMessageUpwards(name, arg, options);
  }

  // Called after fields were written by address (scene data, clone) so that the component can
  // bring what it derives from them up to date.
  virtual void FieldsWritten() {}

  // True for a Behaviour (a type test without a cast).
  bool IsBehaviour() const { return isBehaviour_; }

  ORLIN_REFLECT(Component);

 protected:
  Component();
  void DestroyNow() override;

  // Hierarchy notifications, sent to behaviours that are enabled on an active node: the node
  // (or an ancestor) got a new parent; the node's list of children changed (a child added,
  // removed or moved); the node's world pose changed (only to components that asked for it with
  // ListenForTransformChanges, since moving a parent reaches its whole subtree; a plain
  // component hears it whenever its node is active).
  virtual void OnTransformParentChanged() {}
  virtual void OnTransformChildrenChanged() {}
  virtual void OnTransformChanged() {}
  void ListenForTransformChanges(bool listen);

 private:
  friend class SceneNode;
  friend class Lifecycle;
  friend class Cloner;
  friend class Transform;
  friend class Behaviour;
  SceneNode* node_ = nullptr;
  bool isBehaviour_ = false;
  bool listensForTransform_ = false;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Component)
