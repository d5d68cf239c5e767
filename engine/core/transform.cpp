/*
 * Turns local position, rotation and scale into a cached world pose, and world-space requests back
 * into local values. Setters write the local fields and then call Changed, which marks the
 * subtree's caches stale and notifies listening components. The next read of a world value
 * recomputes what it needs through the parents. Calls about parents, children and sibling order go
 * to the scene node.
 */
#include "engine/core/transform.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/lifecycle.h"
#include "engine/core/scene_changes.h"
#include "engine/core/scene_node.h"

ORLIN_DEFINE_TYPE(engine::Transform, engine::Component, "Engine.Transform")

namespace engine {

void Transform::Reflect(ClassBuilder<Transform>& b) {
  b.Private<&Transform::localPosition_>("localPosition")
      .Private<&Transform::localRotation_>("localRotation")
      .Private<&Transform::localScale_>("localScale");
}

namespace {

// Rotation about z, then x, then y (degrees).
glm::quat FromEuler(const glm::vec3& degrees) {
  glm::vec3 r = glm::radians(degrees);
  // In a quaternion product the rightmost factor acts first, so z stands last.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

float Wrap360(float degrees) {
  // fmod keeps the sign of its input: -450 gives -90, which the next step turns into 270.
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // An angle a hair below zero would otherwise read as almost a full turn; -0.00005 gives 0.
  if (d >= 359.9999f) d = 0.0f;
  return d;
}

glm::vec3 ToEuler(const glm::quat& q) {
  float y = 0, x = 0, z = 0;
  // Splits the rotation in the order FromEuler multiplies. The angles describe the same rotation
  // but may differ from those set: (100, 0, 0) reads back as about (80, 180, 180).
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
  return glm::vec3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}

}  // namespace

glm::vec3 Transform::LocalEulerAngles() const {
  return ToEuler(localRotation_);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  localRotation_ = FromEuler(degrees);
  Changed();
}

void Transform::Recompute() const {
  Transform* parent = Parent();
  if (parent) {
    const WorldPose& p = parent->World();
    world_.matrix = p.matrix * LocalMatrix();
    // Rotation and scale are carried beside the matrix because a rotated child of an unevenly
    // scaled parent has skew, from which they cannot be read back directly. Normalizing keeps
    // rounding errors from growing down the chain.
    world_.rotation = glm::normalize(p.rotation * localRotation_);
    world_.scale = p.scale * localScale_;
  } else {
    world_.matrix = LocalMatrix();
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  }
  // The parent's cache was made valid above, so a recompute never leaves a valid cache below a
  // stale one. MarkSubtree's early stop depends on this.
  worldDirty_ = false;
}

void Transform::MarkSubtree(SceneNode* node, std::vector<Component*>& listeners) {
  // The early return below needs transformListeners_ to cover this node and its whole subtree; a
  // listener left out of the count could miss a change.
  Transform* t = node->transform_;
  // A cache already out of date has its whole subtree out of date; only listeners below need
  // the walk to go on.
  if (t->worldDirty_ && node->transformListeners_ == 0) return;
  t->worldDirty_ = true;
  t->hasChanged_ = true;
  ++t->changeCount_;
  if (node->transformListeners_ != 0)
    for (const auto& c : node->components_)
      if (c->listensForTransform_) listeners.push_back(c.get());
  for (const auto& child : node->children_) MarkSubtree(child.get(), listeners);
}

void Transform::Changed() {
  SceneNode* node = Node();
  // A pose in the UI (a rectangle, or a plain node inside one) changes UI draw lists.
  const SceneNode* parent = node ? node->Parent() : nullptr;
  if (isRect_ || (parent && parent->GetTransform()->IsRect()))
    SceneChanges::Mark();
  else
    SceneChanges::MarkWorld();
  // Without a node there is no subtree to mark and no listener to call, so just this cache goes
  // stale.
  if (!node) {
    worldDirty_ = true;
    return;
  }
  // Listeners run once the whole subtree is marked (they may read any pose in it).
  std::vector<Component*> listeners;
  MarkSubtree(node, listeners);
  if (listeners.empty()) return;
  // A listener may destroy another one still in the list, so each is held as a Ref and resolved
  // right before its call.
  std::vector<Ref<Component>> alive(listeners.begin(), listeners.end());
  for (const auto& ref : alive)
    if (Component* c = ref.Get()) Lifecycle::NotifyTransformChanged(c);
}

void Transform::FieldsWritten() {
  Changed();
}

void Transform::SetPosition(const glm::vec3& p) {
  Transform* parent = Parent();
  // The parent's inverse matrix undoes its scale as well: under an unrotated parent at x = 10 with
  // scale 2, world x = 14 becomes local x = 2.
  localPosition_ = parent ? parent->InverseTransformPoint(p) : p;
  Changed();
}

void Transform::SetRotation(const glm::quat& q) {
  Transform* parent = Parent();
  // World rotation is parent times local, so the parent's inverse has to stand on the left.
  localRotation_ = glm::normalize(parent ? glm::inverse(parent->Rotation()) * q : q);
  Changed();
}

glm::vec3 Transform::EulerAngles() const {
  return ToEuler(Rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
  SetRotation(FromEuler(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  // Changed runs twice, so listeners are first called with the new position and the old rotation.
  SetPosition(p);
  SetRotation(q);
}

glm::mat4 Transform::LocalMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

glm::mat4 Transform::WorldToLocalMatrix() const {
  // Computed anew on each call, and meaningful only if no scale along the parent chain is zero.
  return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
  return Rotation() * d;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
  return glm::inverse(Rotation()) * d;
}

glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
  // With w = 0 the matrix's translation drops out.
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(v, 0.0f));
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(v, 0.0f));
}

void Transform::Translate(const glm::vec3& delta, bool relativeToSelf) {
  // The delta is turned but not scaled: (0, 0, 2) moves two world units along Forward whatever the
  // scale.
  SetPosition(Position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool relativeToSelf) {
  glm::quat q = FromEuler(eulerDegrees);
  // A factor on the right turns about the transform's own axes, one on the left about the world's.
  if (relativeToSelf)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * Rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 direction = target - Position();
  // A target at the own position gives no direction to normalize, so the rotation is kept.
  if (glm::length(direction) < 1e-6f) return;
  // The left-handed variant points +z at the target, matching Forward.
  SetRotation(glm::quatLookAtLH(glm::normalize(direction), worldUp));
}

Transform* Transform::Parent() const {
  SceneNode* p = Node() ? Node()->Parent() : nullptr;
  return p ? p->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  Node()->SetParent(parent ? parent->Node() : nullptr, worldPositionStays);
}

std::size_t Transform::ChildCount() const {
  return Node()->ChildCount();
}

Transform* Transform::GetChild(std::size_t index) const {
  SceneNode* child = Node()->Child(index);
  return child ? child->GetTransform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  SceneNode* child = Node()->FindChild(path);
  return child ? child->GetTransform() : nullptr;
}

Transform* Transform::Root() const {
  return Node()->Root()->GetTransform();
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  return ancestor && Node()->IsChildOf(ancestor->Node());
}

int Transform::GetSiblingIndex() const {
  return Node()->SiblingIndex();
}

void Transform::SetSiblingIndex(int index) {
  Node()->SetSiblingIndex(index);
}

void Transform::SetAsLastSibling() {
  // Far above a real child count yet within int; the node has to take it as the last place.
  Node()->SetSiblingIndex(static_cast<int>(1u << 30));
}

void Transform::CopyTo(Transform& other) const {
  // Written directly, not through the setters, so that Changed runs once with all three in place.
  other.localPosition_ = localPosition_;
  other.localRotation_ = localRotation_;
  other.localScale_ = localScale_;
  other.Changed();
}

}  // namespace engine
