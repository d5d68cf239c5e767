/*
 * Maintains the tree of nodes and their components. Each node is owned by exactly one list, its
 * parent's children or its scene's roots, and owns its components with the transform in slot 0. A
 * change of place moves that ownership first, then brings the scene pointer, listener counts and
 * activity up to date, and calls Lifecycle last. Hooks run by Lifecycle may destroy the node at
 * hand, so code that goes on after them holds nodes through Ref, and creation can return null.
 */
#include "engine/core/scene_node.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/lifecycle.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_changes.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"

ORLIN_DEFINE_TYPE(engine::SceneNode, engine::Object, "Engine.SceneNode")

namespace engine {

void SceneNode::Reflect(ClassBuilder<SceneNode>&) {}

// The transform must be the first component: ReplaceTransform overwrites slot 0 and the destructor
// frees that slot last. transform_ is only a shortcut to it and owns nothing.
SceneNode::SceneNode(std::string name, bool rect) : Object(std::move(name)) {
  std::unique_ptr<Transform> t;
  if (rect)
    t = std::make_unique<RectTransform>();
  else
    t = std::make_unique<Transform>();
  t->node_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

// Popping from the back is deliberate, as a vector's own destructor does not promise an order;
// components can thus still reach the transform while they go.
SceneNode::~SceneNode() {
  // Children first, then components, the transform last.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

// The result has neither parent nor scene and no hooks have run. It must go through Place before
// calls such as SiblingIndex or Detach, which read the scene's root list when there is no parent.
std::unique_ptr<SceneNode> SceneNode::CreateDetached(std::string name, bool rect) {
  return std::unique_ptr<SceneNode>(new SceneNode(std::move(name), rect));
}

// The scene argument matters only without a parent; a child takes its parent's scene. Returns null
// when a hook run here destroyed the node.
SceneNode* SceneNode::Place(std::unique_ptr<SceneNode> node, SceneNode* parent,
                            detail::SceneData* scene) {
  SceneNode* raw = node.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(node));
    raw->SetSceneRecursive(parent->scene_);
    // The node may already hold listening components, so its whole count is added to each
    // ancestor.
    AdjustTransformListeners(parent, raw->transformListeners_);
    raw->transform_->Changed();
  } else {
    raw->parent_ = nullptr;
    scene->roots.push_back(std::move(node));
    raw->SetSceneRecursive(scene);
  }
  raw->RecomputeActive();
  // Taken before the hooks run, because raw may dangle after them.
  Ref<SceneNode> ref(raw);
  if (raw->activeInHierarchy_) Lifecycle::SyncSubtree(raw);
  if (parent && ref) Lifecycle::NotifyChildrenChanged(parent);
  return ref.Get();
}

SceneNode* SceneNode::Create(std::string name, SceneNode* parent) {
  // A destroyed parent counts as none, so the node becomes a root of the creation scene.
  if (parent && parent->IsDestroyed()) parent = nullptr;
  return Place(CreateDetached(std::move(name), false), parent, detail::CreationScene());
}

SceneNode* SceneNode::CreateWithRectTransform(std::string name, SceneNode* parent) {
  if (parent && parent->IsDestroyed()) parent = nullptr;
  return Place(CreateDetached(std::move(name), true), parent, detail::CreationScene());
}

// Under an inactive parent only the node's own flag changes: activeInHierarchy_ stays false before
// and after, so no hooks run until the parent is activated.
void SceneNode::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  SceneChanges::Mark();
  bool before = activeInHierarchy_;
  RecomputeActive();
  if (before != activeInHierarchy_) Lifecycle::SyncSubtree(this);
}

Scene SceneNode::GetScene() const {
  return scene_ ? Scene(scene_->handle) : Scene();
}

RectTransform* SceneNode::GetRectTransform() const {
  return transform_ && transform_->IsRect() ? static_cast<RectTransform*>(transform_) : nullptr;
}

SceneNode* SceneNode::Child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

void SceneNode::SetParent(SceneNode* parent, bool worldPositionStays) {
  if (parent && parent->IsDestroyed()) parent = nullptr;
  if (parent == parent_) return;
  // IsChildOf is also true for the node itself. Without this test the subtree would end up owning
  // itself, cut off from its scene.
  if (parent && parent->IsChildOf(this)) {
    Debug::LogError("Cannot make node '" + Name() + "' a child of itself or of its descendants.",
                    this);
    return;
  }
  if (IsDestroying()) return;
  // World values are read while the old parent still applies; after Detach and the new link they
  // would come out differently.
  glm::vec3 position = transform_->Position();
  glm::quat rotation = transform_->Rotation();
  glm::vec3 scale = transform_->LossyScale();

  // The hooks further down may destroy the old parent before it is notified.
  Ref<SceneNode> oldParent(parent_);
  std::unique_ptr<SceneNode> self = Detach();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(std::move(self));
    SetSceneRecursive(parent->scene_);
    AdjustTransformListeners(parent, transformListeners_);
  } else {
    parent_ = nullptr;
    // A node that loses its parent stays in the scene it was in, which need not be the active one.
    scene_->roots.push_back(std::move(self));
  }
  transform_->Changed();

  // Otherwise the local values are kept and the node jumps to the matching place under its new
  // parent.
  if (worldPositionStays) {
    transform_->SetRotation(rotation);
    transform_->SetPosition(position);
    glm::vec3 parentScale = parent ? parent->transform_->LossyScale() : glm::vec3(1.0f);
    // Divides the old world scale by the parent's, axis by axis: world 2 under a parent of 4 gives
    // local 0.5. Where the parent's scale is 0 the axis keeps its former local value, avoiding a
    // division by zero.
    glm::vec3 local = transform_->localScale_;
    for (int i = 0; i < 3; ++i)
      if (parentScale[i] != 0.0f) local[i] = scale[i] / parentScale[i];
    transform_->SetLocalScale(local);
  }

  bool before = activeInHierarchy_;
  // The tree is complete from here on, so hooks see the final parent and scene. Each notification
  // afterwards checks its Ref, because an earlier hook may have destroyed that node.
  RecomputeActive();
  Ref<SceneNode> alive(this);
  Ref<SceneNode> newParent(parent);
  if (before != activeInHierarchy_) Lifecycle::SyncSubtree(this);
  if (alive) Lifecycle::NotifyParentChanged(this);
  if (SceneNode* p = oldParent.Get()) Lifecycle::NotifyChildrenChanged(p);
  if (SceneNode* p = newParent.Get()) Lifecycle::NotifyChildrenChanged(p);
}

// Keeps transformListeners_ equal to the number of listening components in a node and all below
// it. Moving a subtree that holds 3 takes 3 from every old ancestor and adds 3 to every new one.
void SceneNode::AdjustTransformListeners(SceneNode* from, int delta) {
  if (delta == 0) return;
  for (SceneNode* n = from; n; n = n->parent_) n->transformListeners_ += delta;
}

// Takes the node out of its owner's list and hands over ownership; discarding the result destroys
// the node. parent_ and scene_ keep their old values, so the caller must set them when it links
// the node again.
std::unique_ptr<SceneNode> SceneNode::Detach() {
  if (parent_) AdjustTransformListeners(parent_, -transformListeners_);
  auto& owner = parent_ ? parent_->children_ : scene_->roots;
  auto it =
      std::find_if(owner.begin(), owner.end(), [this](const auto& p) { return p.get() == this; });
  std::unique_ptr<SceneNode> self = std::move(*it);
  owner.erase(it);
  return self;
}

int SceneNode::SiblingIndex() const {
  const auto& owner = parent_ ? parent_->children_ : scene_->roots;
  for (std::size_t i = 0; i < owner.size(); ++i)
    if (owner[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneNode::SetSiblingIndex(int index) {
  auto& owner = parent_ ? parent_->children_ : scene_->roots;
  int from = SiblingIndex();
  int last = static_cast<int>(owner.size()) - 1;
  // Out-of-range values go to the nearest end: among four siblings, -5 becomes 0 and 9 becomes 3.
  int to = std::clamp(index, 0, last);
  if (from < 0 || from == to) return;
  SceneChanges::Mark();  // the drawing order follows the sibling order
  std::unique_ptr<SceneNode> self = std::move(owner[static_cast<std::size_t>(from)]);
  // The target is the final position, counted after removal. Moving A to 2 in A B C D leaves B C
  // D, and inserting at 2 gives B C A D.
  owner.erase(owner.begin() + from);
  owner.insert(owner.begin() + to, std::move(self));
  if (parent_) Lifecycle::NotifyChildrenChanged(parent_);
}

SceneNode* SceneNode::Root() {
  SceneNode* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

// Counts the node as its own child, which SetParent relies on.
bool SceneNode::IsChildOf(const SceneNode* ancestor) const {
  for (const SceneNode* n = this; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

// Follows names separated by slashes, inactive children included. At each level the first match by
// sibling order is taken and never reconsidered: for "Arm/Hand", a second "Arm" is not tried when
// the first has no "Hand". An empty path gives null.
SceneNode* SceneNode::FindChild(std::string_view path) const {
  const SceneNode* current = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    SceneNode* found = nullptr;
    for (const auto& child : current->children_)
      if (child->Name() == name) {
        found = child.get();
        break;
      }
    if (!found) return nullptr;
    current = found;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return current == this ? nullptr : const_cast<SceneNode*>(current);
}

// A node goes down with its ancestors, so a destruction pending on any of them counts.
bool SceneNode::IsBeingDestroyed() const {
  for (const SceneNode* n = this; n; n = n->parent_)
    if (n->IsDestroyPending() || n->IsDestroying()) return true;
  return false;
}

Component* SceneNode::AddComponent(const ClassInfo& cls) {
  const ClassInfo& component = ClassOf<Component>();
  if (!cls.IsSubclassOf(component) || cls.IsAbstract()) {
    Debug::LogError("Cannot add a component of class '" + cls.FullName() +
                        "': it is not a component class that can be created.",
                    this);
    return nullptr;
  }
  void* raw = cls.New();
  // New returns an untyped pointer to the full object; Upcast has to turn it into the Component
  // part before the cast, since the two addresses can differ.
  auto* c = static_cast<Component*>(cls.Upcast(raw, component));
  return Attach(std::unique_ptr<Component>(c));
}

Component* SceneNode::AddComponent(std::string_view className) {
  const ClassInfo* cls = ClassInfo::Find(className);
  if (!cls) {
    // A short name is enough when exactly one component class has it.
    const ClassInfo& component = ClassOf<Component>();
    for (const ClassInfo* c : ClassInfo::All())
      if (c->ShortName() == className && c->IsSubclassOf(component)) {
        // A second match makes the short name ambiguous. Clearing cls turns that into the error
        // below instead of picking whichever class is listed first.
        if (cls) {
          cls = nullptr;
          break;
        }
        cls = c;
      }
  }
  if (!cls) {
    Debug::LogError(
        "Cannot add component '" + std::string(className) + "': no component class has that name.",
        this);
    return nullptr;
  }
  return AddComponent(*cls);
}

// Takes ownership in every case: a refused component is freed on return. The result may be null,
// or the node's transform when a rect transform replaced the plain one, so callers must use it and
// not their old pointer.
Component* SceneNode::Attach(std::unique_ptr<Component> component, std::uint8_t frameHooks) {
  if (IsDestroyed()) return nullptr;
  if (auto* t = dynamic_cast<Transform*>(component.get())) {
    bool rect = dynamic_cast<RectTransform*>(t) != nullptr;
    // The one transform accepted is a rect transform on a node that has a plain one; it takes over
    // slot 0, so a node still has a single transform.
    if (rect && !GetRectTransform()) {
      std::unique_ptr<Transform> owned(static_cast<Transform*>(component.release()));
      ReplaceTransform(std::move(owned));
      return transform_;
    }
    Debug::LogError("Cannot add another transform to node '" + Name() + "'.", this);
    return nullptr;
  }
  Component* c = component.get();
  c->node_ = this;
  SceneChanges::Mark();
  components_.push_back(std::move(component));
  if (c->listensForTransform_) AdjustTransformListeners(this, 1);  // asked before it was added
  if (!c->isBehaviour_) return c;
  // Stored before the first sync, so the script's hooks are already known when Lifecycle handles
  // it.
  if (frameHooks != kUnknownFrameHooks)
    if (auto* script = dynamic_cast<Script*>(c)) {
      script->frameHooks_ = frameHooks;
      script->hooksKnown_ = true;
    }
  // On an inactive node the component waits; the subtree sync that follows activation picks it up.
  if (!activeInHierarchy_) return c;
  // A hook run by the sync may destroy the component, in which case null is returned.
  Ref<Component> ref(c);
  Lifecycle::SyncBehaviour(static_cast<Behaviour*>(c));
  return ref.Get();
}

// The order matters: the old transform must still exist for CopyTo and be marked destroyed before
// the last assignment frees it. transform_ is switched over before that, so it never points at
// freed memory.
void SceneNode::ReplaceTransform(std::unique_ptr<Transform> transform) {
  transform->node_ = this;
  transform_->CopyTo(*transform);
  transform_->MarkDestroyed();
  transform_ = transform.get();
  components_[0] = std::move(transform);
}

Component* SceneNode::ComponentAt(std::size_t index) const {
  return index < components_.size() ? components_[index].get() : nullptr;
}

// Returns the first match in component order. The transform sits in slot 0, so asking for a base
// class it shares gives the transform.
Component* SceneNode::GetComponent(const ClassInfo& cls) const {
  for (const auto& c : components_) {
    const ClassInfo* own = c->Class();
    if (own && own->IsSubclassOf(cls)) return c.get();
  }
  return nullptr;
}

// Searches depth first, the node itself before its children. Unless inactive nodes are included,
// an inactive node ends the search of its whole branch.
Component* SceneNode::GetComponentInChildren(const ClassInfo& cls, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (Component* c = GetComponent(cls)) return c;
  for (const auto& child : children_)
    if (Component* c = child->GetComponentInChildren(cls, includeInactive)) return c;
  return nullptr;
}

// Does not touch activity, though a root's activity depends on its scene; callers follow up with
// RecomputeActive where the scene can change.
void SceneNode::SetSceneRecursive(detail::SceneData* scene) {
  scene_ = scene;
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

// Works from the top down and reads the parent's stored flag, so the parent must be up to date. It
// only sets flags; callers compare the value before and after and call SyncSubtree to run hooks.
void SceneNode::RecomputeActive() {
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->Live());
  activeInHierarchy_ = activeSelf_ && parentActive && !IsDestroying();
  for (auto& child : children_) child->RecomputeActive();
}

// Frees the component on the spot; one that is not in this node's list is ignored.
void SceneNode::EraseComponent(Component* component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [component](const auto& p) { return p.get() == component; });
  if (it != components_.end()) components_.erase(it);
}

void SceneNode::DestroyNow() {
  Lifecycle::DestroyNode(this);
}

}  // namespace engine
