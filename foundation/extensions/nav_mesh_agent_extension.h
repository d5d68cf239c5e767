// The turning rate of a navigation agent towards its desired velocity.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/transform.h"

namespace Quarn {

class NavMeshAgentExtension {
 public:
  // Radians per second (signed about `up`) to turn `forward` onto `desiredVelocity`; 0 for a
  // zero desired velocity.
  static float GetAnglularVelocity(const glm::vec3& forward, const glm::vec3& up,
                                   const glm::vec3& desiredVelocity);
  static float GetWeightedAngularVelocity(const glm::vec3& forward, const glm::vec3& up,
                                          const glm::vec3& desiredVelocity, float responseTime) {
    return GetAnglularVelocity(forward, up, desiredVelocity) / responseTime;
  }
  // For agent components with DesiredVelocity() and the usual transform.
  template <class Agent>
  static float GetAnglularVelocity(const Agent& agent) {
    const engine::Transform* t = agent.GetTransform();
    return GetAnglularVelocity(t->Forward(), t->Up(), agent.DesiredVelocity());
  }
  template <class Agent>
  static float GetWeightedAngularVelocity(const Agent& agent, float responseTime) {
    return GetAnglularVelocity(agent) / responseTime;
  }
};

}  // namespace Quarn
