// Collider shapes in their node's local space (the node's scale and rotation apply): boxes and
// spheres in 3D, boxes and circles in 2D (the world's x-y plane at the node's depth). Live
// colliders (enabled on an active node) take part in the ray and point queries.
#pragma once

#include <glm/glm.hpp>

#include "engine/physics/rigid_body.h"
#include "engine/render/geometry.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& c) { center_ = c; }
  const glm::vec3& Size() const { return size_; }
  // Negative or non-finite components count as zero.
  void SetSize(const glm::vec3& s);
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  ORLIN_REFLECT(BoxCollider);

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
 public:
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& c) { center_ = c; }
  float Radius() const { return radius_; }
  void SetRadius(float r);
  // Scaled by the largest of the node's scale components.
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  ORLIN_REFLECT(SphereCollider);

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
};

class BoxCollider2D final : public Collider2D {
 public:
  const glm::vec2& Offset() const { return offset_; }
  void SetOffset(const glm::vec2& o) { offset_ = o; }
  const glm::vec2& Size() const { return size_; }
  void SetSize(const glm::vec2& s);
  bool OverlapPoint(const glm::vec2& point) const override;
  ORLIN_REFLECT(BoxCollider2D);

 private:
  glm::vec2 offset_{0.0f};
  glm::vec2 size_{1.0f};
};

class CircleCollider2D final : public Collider2D {
 public:
  const glm::vec2& Offset() const { return offset_; }
  void SetOffset(const glm::vec2& o) { offset_ = o; }
  float Radius() const { return radius_; }
  void SetRadius(float r);
  bool OverlapPoint(const glm::vec2& point) const override;
  ORLIN_REFLECT(CircleCollider2D);

 private:
  glm::vec2 offset_{0.0f};
  float radius_ = 0.5f;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::BoxCollider)
ORLIN_DECLARE_TYPE(engine::SphereCollider)
ORLIN_DECLARE_TYPE(engine::BoxCollider2D)
ORLIN_DECLARE_TYPE(engine::CircleCollider2D)
