// Position, rotation and scale of a scene node, local to its parent, and the world pose that
// follows from the parent chain. Every node has exactly one (a Transform or a RectTransform) as
// its first component; it cannot be removed. The hierarchy itself lives on the node; the
// hierarchy calls here forward to it.
//
// The world pose is cached: each change of a local pose marks the subtree's caches out of date
// (stopping at caches already out of date) and the next world query recomputes only the chain
// up to the first cache still valid. ChangeCount() counts the changes of the world pose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() = default;

  // Local pose (relative to the parent).
  const glm::vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Changed();
  }
  const glm::quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    Changed();
  }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Changed();
  }
  // Euler angles in degrees (x, y, z), applied z, then x, then y.
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World pose.
  glm::vec3 Position() const { return glm::vec3(World().matrix[3]); }
  void SetPosition(const glm::vec3& p);
  glm::quat Rotation() const { return World().rotation; }
  void SetRotation(const glm::quat& q);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  // The world scale as far as it can be told apart from rotation (exact without skew).
  glm::vec3 LossyScale() const { return World().scale; }
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

  // Matrices: local-to-parent, local-to-world and its inverse.
  glm::mat4 LocalMatrix() const;
  const glm::mat4& LocalToWorldMatrix() const { return World().matrix; }
  glm::mat4 WorldToLocalMatrix() const;

  // Points get position, rotation and scale; directions rotation only; vectors rotation and
  // scale.
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  glm::vec3 TransformVector(const glm::vec3& v) const;
  glm::vec3 InverseTransformVector(const glm::vec3& v) const;

  // Moves by `delta`, in world space or (relativeToSelf) in local axes.
  void Translate(const glm::vec3& delta, bool relativeToSelf = true);
  // Rotates by Euler angles in degrees, about the local or the world axes.
  void Rotate(const glm::vec3& eulerDegrees, bool relativeToSelf = true);
  // Turns so that Forward points at `target`.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  // Hierarchy.
  Transform* Parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t ChildCount() const;
  Transform* GetChild(std::size_t index) const;
  Transform* Find(std::string_view path) const;
  Transform* Root() const;
  bool IsChildOf(const Transform* ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // Counts the changes of the world pose (its own local pose or an ancestor's, or a new
  // parent); compare two readings to see whether it moved in between.
  std::uint64_t ChangeCount() const { return changeCount_; }
  // Set by every change of the world pose; cleared only by the code that watches it.
  bool HasChanged() const { return hasChanged_; }
  void SetHasChanged(bool changed) { hasChanged_ = changed; }

  // True for a RectTransform: a type test without a cast, on the hot paths.
  bool IsRect() const { return isRect_; }

  // The local pose was written by address (scene data, clone, a stream): brings the cached
  // world pose up to date.
  void FieldsWritten() override;

  ORLIN_REFLECT(Transform);

 protected:
  // Copies the local pose (and, in RectTransform, the rectangle data) into another transform.
  virtual void CopyTo(Transform& other) const;
  // Marks the world pose of this transform and its subtree out of date.
  void Changed();

 private:
  friend class SceneNode;
  friend class Cloner;
  friend class Component;

  struct WorldPose {
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };
  const WorldPose& World() const {
    if (worldDirty_) Recompute();
    return world_;
  }
  void Recompute() const;
  static void MarkSubtree(SceneNode* node, std::vector<Component*>& listeners);

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable WorldPose world_;
  mutable bool worldDirty_ = true;
  bool hasChanged_ = true;

 protected:
  bool isRect_ = false;  // set by RectTransform

 private:
  std::uint64_t changeCount_ = 0;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Transform)
