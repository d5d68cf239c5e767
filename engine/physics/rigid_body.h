// Physics state of scene nodes: bodies (kinematic flag, velocities) and colliders (enabled
// flag), in 3D and 2D. The simulation steps them in the fixed step once it is plugged in. The
// shapes (colliders.h) answer the ray and point queries (physics.h).
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/render/geometry.h"

namespace engine {

struct RaycastHit;

class RigidBody final : public Component {
 public:
  RigidBody() = default;
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool v) { isKinematic_ = v; }
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool v) { useGravity_ = v; }
  float Mass() const { return mass_; }
  void SetMass(float m) { mass_ = m; }
  const glm::vec3& Velocity() const { return velocity_; }
  void SetVelocity(const glm::vec3& v) { velocity_ = v; }
  const glm::vec3& AngularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const glm::vec3& v) { angularVelocity_ = v; }
  ORLIN_REFLECT(RigidBody);

 private:
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float mass_ = 1.0f;
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
};

class Collider : public Behaviour {
 public:
  Collider() = default;
  ~Collider() override;
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool v) { isTrigger_ = v; }
  // The point where `ray` enters the shape within `maxDistance`; a ray that starts inside the
  // shape does not hit it, and a collider without a shape is never hit.
  virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;
  // The colliders enabled on active nodes, in the order they went live.
  static const std::vector<Collider*>& Live();
  ORLIN_REFLECT(Collider);

 protected:
  void OnEnable() final;
  void OnDisable() final;

 private:
  bool isTrigger_ = false;
};

class RigidBody2D final : public Component {
 public:
  RigidBody2D() = default;
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool v) { isKinematic_ = v; }
  const glm::vec2& Velocity() const { return velocity_; }
  void SetVelocity(const glm::vec2& v) { velocity_ = v; }
  float AngularVelocity() const { return angularVelocity_; }  // degrees per second
  void SetAngularVelocity(float v) { angularVelocity_ = v; }
  ORLIN_REFLECT(RigidBody2D);

 private:
  bool isKinematic_ = false;
  glm::vec2 velocity_{0.0f};
  float angularVelocity_ = 0.0f;
};

class Collider2D : public Behaviour {
 public:
  Collider2D() = default;
  ~Collider2D() override;
  // Whether the world point (x, y) lies in the shape; a collider without a shape holds none.
  virtual bool OverlapPoint(const glm::vec2& point) const;
  static const std::vector<Collider2D*>& Live();
  ORLIN_REFLECT(Collider2D);

 protected:
  void OnEnable() final;
  void OnDisable() final;
};

// One hit of a 3D ray cast; an empty hit has no collider and every field zero.
struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Ref<Collider> collider;
};

struct RaycastHit2D {
  glm::vec2 point{0.0f};
  glm::vec2 normal{0.0f};
  float distance = 0.0f;
  float fraction = 0.0f;
  Ref<Collider2D> collider;
  explicit operator bool() const { return static_cast<bool>(collider); }
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::RigidBody)
ORLIN_DECLARE_TYPE(engine::Collider)
ORLIN_DECLARE_TYPE(engine::RigidBody2D)
ORLIN_DECLARE_TYPE(engine::Collider2D)
