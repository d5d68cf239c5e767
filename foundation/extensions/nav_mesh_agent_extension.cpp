/*
 * Measures the signed angle between two directions, in radians.
 */
#include "foundation/extensions/nav_mesh_agent_extension.h"

#include <algorithm>
#include <cmath>

namespace Quarn {

float NavMeshAgentExtension::GetAnglularVelocity(const glm::vec3& forward, const glm::vec3& up,
                                                 const glm::vec3& desiredVelocity) {
  if (desiredVelocity == glm::vec3(0.0f)) return 0.0f;
  const float denom =
      std::sqrt(glm::dot(forward, forward) * glm::dot(desiredVelocity, desiredVelocity));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would give NaN.
  const float cosine = std::clamp(glm::dot(forward, desiredVelocity) / denom, -1.0f, 1.0f);
  const float degrees = glm::degrees(std::acos(cosine));
  // Forward +Z, desired +X and up +Y give +90 degrees; exactly opposite directions count as
  // positive.
  const float sign = glm::dot(glm::cross(forward, desiredVelocity), up) >= 0.0f ? 1.0f : -1.0f;
  return degrees * sign * 0.017453292f;
}

}  // namespace Quarn
