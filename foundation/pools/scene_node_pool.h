// The pool of scene-node copies, keyed by the name of their template (archetype). A free copy
// is an inactive child of the pool's node; a handed-out copy is wherever its user put it.
// Reused copies get their scripts' creation and start hooks again (as messages), and every
// return broadcasts "OnReturnedToPool". Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/event.h"
#include "engine/core/scene_node.h"
#include "foundation/core/auto_created_scene_behaviour_singleton.h"

namespace Quarn {

// One pool: its template, how many copies to make up front, and the free copies (last in,
// first out).
class SceneNodePoolObject {
 public:
  SceneNodePoolObject() = default;
  explicit SceneNodePoolObject(engine::SceneNode* archetype_) : archetype(archetype_) {}

  engine::Ref<engine::SceneNode> archetype;
  std::int32_t preAllocationCount = 1;
  std::vector<engine::Ref<engine::SceneNode>> freeInstances;

  ORLIN_REFLECT(SceneNodePoolObject);
};

class SceneNodePool : public AutoCreatedSceneBehaviourSingleton<SceneNodePool> {
 public:
  using ReturnedCallback = std::function<void(engine::SceneNode*)>;

  SceneNodePool() = default;

  // A copy of `archetype` (a free one, else a new clone), under `parent` (keeping its world
  // placement; none: a scene root), with the given world position and rotation and local scale
  // (each the template's when not given). A template whose name has no pool gets an empty one.
  // Null when the template is not live. The pool keeps the copy (a Ref<> holds it past a frame).
  static engine::SceneNode* Instantiate(engine::SceneNode* archetype,
                                        engine::SceneNode* parent = nullptr,
                                        std::optional<glm::vec3> position = std::nullopt,
                                        std::optional<glm::quat> rotation = std::nullopt,
                                        std::optional<glm::vec3> localScale = std::nullopt);
  // The same by template name; null when the name has no pool.
  static engine::SceneNode* Instantiate(std::string_view archetypeName,
                                        engine::SceneNode* parent = nullptr,
                                        std::optional<glm::vec3> position = std::nullopt,
                                        std::optional<glm::quat> rotation = std::nullopt,
                                        std::optional<glm::vec3> localScale = std::nullopt);

  // A new pool of `count` free copies for the template's name. A pool that name had is
  // replaced and its free copies destroyed. Null when the template is not live.
  static std::shared_ptr<SceneNodePoolObject> RegisterObject(engine::SceneNode* archetype,
                                                             int count = 1);

  // Takes a copy back: broadcasts "OnReturnedToPool", runs the node's return callbacks,
  // deactivates it, resets its placement and name from the template and zeroes the velocities
  // of its non-kinematic bodies. A node whose name has no pool becomes the template of a new
  // one. False while the application shuts down, for a node that is not live, and when the
  // template has been destroyed (the node is then destroyed, with an error).
  static bool ReturnToPool(engine::SceneNode* node);
  // Forgets a handed-out copy, so that the pool's teardown leaves it alone.
  static void RemoveFromPool(engine::SceneNode* node);

  // Callbacks run with the node each time that node is returned. A node's entry goes when its
  // last callback is removed.
  static engine::EventHandle RegisterOnReturned(engine::SceneNode* node, ReturnedCallback callback);
  static void RemoveOnReturned(engine::SceneNode* node, engine::EventHandle handle);
  template <class C>
  static void RegisterOnReturned(engine::SceneNode* node, C* obj,
                                 void (C::*member)(engine::SceneNode*)) {
    delegates()[node->InstanceId()].Add(obj, member);
  }
  template <class C>
  static void RemoveOnReturned(engine::SceneNode* node, C* obj,
                               void (C::*member)(engine::SceneNode*)) {
    auto it = delegates().find(node->InstanceId());
    if (it == delegates().end()) return;
    it->second.Remove(obj, member);
    if (it->second.Empty()) delegates().erase(it);
  }
  static bool HasOnReturned(const engine::SceneNode* node);

  // Whether a live node is among the free copies of the pool of its name (a name without a
  // pool first gets an empty one with the node as template).
  static bool Contains(engine::SceneNode* node);

  // Called by the scene loader before each load; nothing to do.
  static void PreSceneLoad() {}

  // Read access for tools and tests.
  static std::shared_ptr<SceneNodePoolObject> FindPool(std::string_view archetypeName);
  static bool IsUsed(const engine::SceneNode* node);

  // Templates with pre-allocation counts, set in scene data on a scene-placed pool.
  std::vector<std::shared_ptr<SceneNodePoolObject>> poolObjects;

  ORLIN_REFLECT(SceneNodePool);

 protected:
  void OnAwake() override;
  void OnDestroy() override;

 private:
  static std::unordered_map<std::int64_t, engine::Event<engine::SceneNode*>>& delegates();
  std::shared_ptr<SceneNodePoolObject>& PoolFor(const std::string& name);
  // A clone of the template, parked inactive under the pool's node.
  engine::SceneNode* MakeFreeCopy(engine::SceneNode* archetype);
  void DestroyFreeCopies(SceneNodePoolObject& pool, const engine::SceneNode* keep);

  std::unordered_map<std::string, std::shared_ptr<SceneNodePoolObject>> objectPool;
  std::unordered_map<std::int64_t, engine::Ref<engine::SceneNode>> usedInstances;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::SceneNodePoolObject)
ORLIN_DECLARE_TYPE(Quarn::SceneNodePool)
