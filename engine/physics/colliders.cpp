/*
 * Tests rays against boxes and spheres and points against 2D boxes and circles, using the shape's
 * fields and the pose its node has at the time of the call. Boxes take the query into local space,
 * where their sides line up with the axes. Spheres and circles go the other way, with a
 * world-space centre and a scaled radius, so they stay round under uneven scale. The ray tests
 * need a direction of unit length, which Physics supplies, and write to the hit only when they
 * return true, leaving its collider to the caller.
 */
#include "engine/physics/colliders.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"

ORLIN_DEFINE_TYPE(engine::BoxCollider, engine::Collider, "Engine.BoxCollider")
ORLIN_DEFINE_TYPE(engine::SphereCollider, engine::Collider, "Engine.SphereCollider")
ORLIN_DEFINE_TYPE(engine::BoxCollider2D, engine::Collider2D, "Engine.BoxCollider2D")
ORLIN_DEFINE_TYPE(engine::CircleCollider2D, engine::Collider2D, "Engine.CircleCollider2D")

namespace engine {

void BoxCollider::Reflect(ClassBuilder<BoxCollider>& b) {
  b.Field<&BoxCollider::center_>("m_Center").Field<&BoxCollider::size_>("m_Size");
}
void SphereCollider::Reflect(ClassBuilder<SphereCollider>& b) {
  b.Field<&SphereCollider::center_>("m_Center").Field<&SphereCollider::radius_>("m_Radius");
}
void BoxCollider2D::Reflect(ClassBuilder<BoxCollider2D>& b) {
  b.Field<&BoxCollider2D::offset_>("m_Offset").Field<&BoxCollider2D::size_>("m_Size");
}
void CircleCollider2D::Reflect(ClassBuilder<CircleCollider2D>& b) {
  b.Field<&CircleCollider2D::offset_>("m_Offset").Field<&CircleCollider2D::radius_>("m_Radius");
}

namespace {
// NaN and infinity fail the first test, so they become 0 just as negatives do: 3 stays 3, while -2
// gives 0.
float Extent(float v) {
  return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

template <int L>
bool Finite(const glm::vec<L, float>& v) {
  for (int i = 0; i < L; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

float MaxAbs(const glm::vec3& v, int components) {
  float m = 0.0f;
  for (int i = 0; i < components; ++i) m = std::max(m, std::abs(v[i]));
  return m;
}

// The world point (x, y) in the node's local space, on the node's own depth.
bool ToLocal2D(const Transform& t, const glm::vec2& point, glm::vec2& local) {
  // Borrowing the node's z makes the depth offset between the point and the node vanish before the
  // matrix is applied.
  const glm::vec3 p(t.WorldToLocalMatrix() * glm::vec4(point, t.Position().z, 1.0f));
  local = glm::vec2(p);
  return Finite(local);
}
}  // namespace

void BoxCollider::SetSize(const glm::vec3& s) {
  size_ = {Extent(s.x), Extent(s.y), Extent(s.z)};
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const Transform& t = *Node()->GetTransform();
  const glm::mat4 toLocal = t.WorldToLocalMatrix();
  const glm::vec3 o(toLocal * glm::vec4(ray.origin, 1.0f));
  const glm::vec3 d(toLocal * glm::vec4(ray.direction, 0.0f));
  if (!Finite(o) || !Finite(d)) return false;  // a node scaled to nothing
  // Slabs: the local ray keeps the world ray's parameter, so t is the world distance.
  const glm::vec3 mn = center_ - size_ * 0.5f, mx = center_ + size_ * 0.5f;
  float enter = -INFINITY, leave = INFINITY;
  int enterAxis = -1;
  float enterSign = 0.0f;
  for (int a = 0; a < 3; ++a) {
    if (d[a] == 0.0f) {
      // Parallel to this pair of faces, the ray can only be ruled out by its origin; dividing by
      // d[a] would give infinity or NaN.
      if (o[a] < mn[a] || o[a] > mx[a]) return false;
      continue;
    }
    float t0 = (mn[a] - o[a]) / d[a], t1 = (mx[a] - o[a]) / d[a];
    float sign = -1.0f;  // entering through the min face
    if (t0 > t1) {
      std::swap(t0, t1);
      sign = 1.0f;
    }
    // Being strict, the test lets the lower axis supply the normal when a ray enters exactly on an
    // edge.
    if (t0 > enter) {
      enter = t0;
      enterAxis = a;
      enterSign = sign;
    }
    leave = std::min(leave, t1);
  }
  // A negative enter means the origin is inside or past the box. With z faces at -1 and 1, a local
  // origin at z -10 heading up enters at 9 and leaves at 11, but an origin at 0 enters at -1 and
  // misses.
  if (enterAxis < 0 || enter > leave || enter < 0.0f || enter > maxDistance) return false;
  glm::vec3 localNormal(0.0f);
  localNormal[enterAxis] = enterSign;
  hit.distance = enter;
  hit.point = ray.GetPoint(enter);
  // Normals need the inverse transpose of the local-to-world matrix to stay perpendicular under
  // uneven scale, and toLocal already is that inverse.
  hit.normal = glm::normalize(glm::vec3(glm::transpose(toLocal) * glm::vec4(localNormal, 0.0f)));
  return true;
}

void SphereCollider::SetRadius(float r) {
  radius_ = Extent(r);
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const Transform& t = *Node()->GetTransform();
  const glm::vec3 c(t.LocalToWorldMatrix() * glm::vec4(center_, 1.0f));
  const float r = radius_ * MaxAbs(t.LossyScale(), 3);
  const glm::vec3 oc = ray.origin - c;
  const float b = glm::dot(oc, ray.direction);
  const float q = glm::dot(oc, oc) - r * r;
  if (q < 0.0f) return false;  // starts inside
  // With a unit direction the hit solves t² + 2bt + q = 0, so the nearer root is -b - sqrt(b² -
  // q).
  const float disc = b * b - q;
  // The negated comparison also turns away NaN, which a plain disc < 0 would let through.
  if (!(disc >= 0.0f) || r <= 0.0f) return false;
  const float dist = -b - std::sqrt(disc);
  if (dist < 0.0f || dist > maxDistance) return false;
  hit.distance = dist;
  hit.point = ray.GetPoint(dist);
  hit.normal = glm::normalize(hit.point - c);
  return true;
}

void BoxCollider2D::SetSize(const glm::vec2& s) {
  size_ = {Extent(s.x), Extent(s.y)};
}

bool BoxCollider2D::OverlapPoint(const glm::vec2& point) const {
  glm::vec2 p;
  if (!ToLocal2D(*Node()->GetTransform(), point, p)) return false;
  // Taking the absolute value folds the four quadrants into one; points on the border count as
  // inside.
  const glm::vec2 off = glm::abs(p - offset_);
  return off.x <= size_.x * 0.5f && off.y <= size_.y * 0.5f;
}

void CircleCollider2D::SetRadius(float r) {
  radius_ = Extent(r);
}

bool CircleCollider2D::OverlapPoint(const glm::vec2& point) const {
  const Transform& t = *Node()->GetTransform();
  const glm::vec2 c(t.LocalToWorldMatrix() * glm::vec4(offset_, 0.0f, 1.0f));
  // Only the x and y scales matter here: radius 1 under scale (3, 1, 1) becomes 3.
  const float r = radius_ * MaxAbs(t.LossyScale(), 2);
  const glm::vec2 d = point - c;
  return Finite(d) && glm::dot(d, d) <= r * r;
}

}  // namespace engine
