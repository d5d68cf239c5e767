// Cloning of scene nodes. A clone copies the node and its whole subtree: names, activity,
// layers, tags, hide flags, transforms and every component with its registered fields (fields
// marked kNotInScene excepted). Engine-object references that point into the cloned subtree are
// re-pointed to the matching clone; references outside it are kept. Plain objects held by
// std::shared_ptr fields are copied deeply. Components whose class is not registered cannot be
// copied: they are left out with an error. The clone's scripts run their creation and enable hooks
// once the clone is placed, when it is active in the hierarchy.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/scene_node.h"

namespace engine {

// The clone, owned by the scene until destroyed; its root is named like the original + "(Clone)".
// Without parent the clone is a root of the active scene (or of the scene being built). With
// `instantiateInWorldSpace` the clone keeps the original's world pose, otherwise its local pose
// is kept relative to the new parent.
SceneNode* Instantiate(const SceneNode* original, SceneNode* parent = nullptr,
                       bool instantiateInWorldSpace = false);
// The clone placed at a world position and rotation (under `parent` when given).
SceneNode* Instantiate(const SceneNode* original, const glm::vec3& position,
                       const glm::quat& rotation, SceneNode* parent = nullptr);

// Clones the component's node and returns the clone's matching component.
Component* InstantiateComponent(const Component* original, SceneNode* parent,
                                bool instantiateInWorldSpace);
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original,
                                                        SceneNode* parent = nullptr,
                                                        bool instantiateInWorldSpace = false) {
  return static_cast<T*>(InstantiateComponent(original, parent, instantiateInWorldSpace));
}

}  // namespace engine
