/*
 * Keeps one pool per template name, holding a template and a stack of inactive copies parked under
 * the pool's node. Instantiate pops a copy or clones the template, places it and records it in
 * usedInstances; ReturnToPool notifies the node, deactivates it, resets it to the template's
 * placement and pushes it back. A node finds its pool again by its name alone, so copies carry the
 * template's name and must keep it. Both paths run hooks that may destroy the node, which is why a
 * Ref is checked after such steps.
 */
#include "foundation/pools/scene_node_pool.h"

#include <algorithm>

#include "engine/core/clone.h"
#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "foundation/utilities/quarn_tools.h"
#include "foundation/extensions/rect_transform_extension.h"
#include "foundation/extensions/scene_node_extension.h"

ORLIN_DEFINE_TYPE(Quarn::SceneNodePoolObject, engine::NoBase, "Quarn.SceneNodePoolObject")
ORLIN_DEFINE_TYPE(Quarn::SceneNodePool, Quarn::CachedSceneBehaviour, "Quarn.SceneNodePool")

namespace Quarn {

using engine::Ref;
using engine::SceneNode;

void SceneNodePoolObject::Reflect(engine::ClassBuilder<SceneNodePoolObject>& b) {
  // The free copies are runtime state only: OnAwake builds them from preAllocationCount.
  b.Field<&SceneNodePoolObject::archetype>("archetype")
      .Field<&SceneNodePoolObject::preAllocationCount>("preAllocationCount")
      .Field<&SceneNodePoolObject::freeInstances>("freeInstances",
                                                  engine::kNonSerialized | engine::kNotInScene);
}

void SceneNodePool::Reflect(engine::ClassBuilder<SceneNodePool>& b) {
  b.Field<&SceneNodePool::poolObjects>("poolObjects");
}

namespace {

bool Live(const SceneNode* node) {
  return node && !node->IsDestroyed();
}

// The template's rectangle layout onto a copy, when both have one.
void CopyRectLayout(SceneNode* copy, const SceneNode* archetype) {
  engine::RectTransform* to = copy->GetRectTransform();
  const engine::RectTransform* from = archetype->GetRectTransform();
  if (to && from) RectTransformExtension::ApplyFrom(to, from);
}

// A linear search by identity. ReturnToPool relies on it to keep a node from being stacked twice,
// which would hand one node to two takers.
bool InStack(const std::vector<Ref<SceneNode>>& stack, const SceneNode* node) {
  return std::any_of(stack.begin(), stack.end(),
                     [node](const Ref<SceneNode>& r) { return r.Get() == node; });
}

}  // namespace

std::unordered_map<std::int64_t, engine::Event<SceneNode*>>& SceneNodePool::delegates() {
  // Allocated once and never freed, so it can still be used while other statics are being
  // destroyed.
  static auto* map = new std::unordered_map<std::int64_t, engine::Event<SceneNode*>>();
  return *map;
}

std::shared_ptr<SceneNodePoolObject>& SceneNodePool::PoolFor(const std::string& name) {
  // Indexing adds an empty slot for an unknown name, so callers must expect null and fill it.
  return objectPool[name];
}

SceneNode* SceneNodePool::MakeFreeCopy(SceneNode* archetype) {
  SceneNode* copy = engine::Instantiate(archetype);
  copy->SetHideFlags(archetype->GetHideFlags());
  copy->SetParent(cachedSceneNode(), true);
  QuarnTools::SetActive(copy, false);
  // The name is the key by which ReturnToPool finds this pool again.
  copy->SetName(archetype->Name());
  return copy;
}

void SceneNodePool::DestroyFreeCopies(SceneNodePoolObject& pool, const SceneNode* keep) {
  // The copies of a replaced pool would otherwise stay parked under the pool for good. A node
  // that is a template (the old one, or the new one when a caller registers a free copy) stays.
  for (const Ref<SceneNode>& copy : pool.freeInstances)
    if (copy && copy != pool.archetype && copy != keep) engine::Object::Destroy(copy.Get());
  pool.freeInstances.clear();
}

// Drops configured entries without a template, then fills each remaining pool in list order. When
// two entries share a template name, the later one replaces the earlier and the earlier one's free
// copies are destroyed.
void SceneNodePool::OnAwake() {
  std::vector<std::shared_ptr<SceneNodePoolObject>> entries;
  for (const auto& entry : poolObjects)
    if (entry && entry->archetype) entries.push_back(entry);
  poolObjects = entries;
  for (const auto& entry : entries) {
    SceneNode* archetype = entry->archetype.Get();
    if (!archetype) continue;
    std::shared_ptr<SceneNodePoolObject>& slot = PoolFor(archetype->Name());
    if (slot && slot != entry) DestroyFreeCopies(*slot, archetype);
    slot = entry;
    // Copies are gathered outside the entry because Instantiate takes from its free list. With a
    // count of 3, pushing straight into that list would make the second pass pop the first copy
    // again, leaving one copy instead of three.
    std::vector<Ref<SceneNode>> stack;
    for (int i = 0; i < entry->preAllocationCount; ++i) {
      SceneNode* copy = Instantiate(archetype);
      if (!copy) break;
      copy->SetParent(cachedSceneNode(), true);
      QuarnTools::SetActive(copy, false);
      copy->SetName(archetype->Name());
      stack.emplace_back(copy);
    }
    entry->freeInstances = std::move(stack);
  }
}

SceneNode* SceneNodePool::Instantiate(SceneNode* archetype, SceneNode* parent,
                                      std::optional<glm::vec3> position,
                                      std::optional<glm::quat> rotation,
                                      std::optional<glm::vec3> localScale) {
  if (!Live(archetype)) return nullptr;
  SceneNodePool* pool = Instance();
  std::shared_ptr<SceneNodePoolObject>& slot = pool->PoolFor(archetype->Name());
  // The first template seen under a name becomes the pool's template. A different node of the same
  // name passed later gets copies of that first one.
  if (!slot) slot = std::make_shared<SceneNodePoolObject>(archetype);
  return Instantiate(std::string_view(archetype->Name()), parent, position, rotation, localScale);
}

SceneNode* SceneNodePool::Instantiate(std::string_view archetypeName, SceneNode* parent,
                                      std::optional<glm::vec3> position,
                                      std::optional<glm::quat> rotation,
                                      std::optional<glm::vec3> localScale) {
  SceneNodePool* pool = Instance();
  auto it = pool->objectPool.find(std::string(archetypeName));
  if (it == pool->objectPool.end() || !it->second) return nullptr;
  std::shared_ptr<SceneNodePoolObject> entry = it->second;
  SceneNode* archetype = entry->archetype.Get();

  SceneNode* copy = nullptr;
  // Entries whose node has been destroyed meanwhile read as null and are skipped: from [A, gone,
  // gone] both dead entries are popped and A is used.
  while (!entry->freeInstances.empty() && !copy) {
    copy = entry->freeInstances.back().Get();
    entry->freeInstances.pop_back();
  }

  if (copy) {
    // Reuse: enable hooks run on activation, before the placement; the creation and start
    // hooks, run again afterwards, see the final placement.
    Ref<SceneNode> ref(copy);
    copy->SetParent(parent, true);
    QuarnTools::SetActive(copy, true);
    // Activation runs hooks that may destroy the copy; the Ref then turns empty while the raw
    // pointer would dangle.
    if (!ref) return nullptr;
    engine::Transform* t = copy->GetTransform();
    // Values the caller leaves out come from the template, so nothing of the previous user's
    // placement remains. If the template is gone, the copy keeps what it has.
    if (localScale)
      t->SetLocalScale(*localScale);
    else if (archetype)
      t->SetLocalScale(archetype->GetTransform()->LocalScale());
    if (rotation)
      t->SetRotation(*rotation);
    else if (archetype)
      t->SetRotation(archetype->GetTransform()->Rotation());
    if (archetype) CopyRectLayout(copy, archetype);
    // Set after the rectangle layout, so that the requested world position has the last word.
    if (position)
      t->SetPosition(*position);
    else if (archetype)
      t->SetPosition(archetype->GetTransform()->Position());
    copy->BroadcastMessage("Awake", engine::SendMessageOptions::DontRequireReceiver);
    if (!ref) return nullptr;
    copy->BroadcastMessage("Start", engine::SendMessageOptions::DontRequireReceiver);
    if (!ref) return nullptr;
  } else {
    // A pool whose template is gone can still hand out its free copies, but cannot grow.
    if (!Live(archetype)) return nullptr;
    const engine::Transform* at = archetype->GetTransform();
    copy = engine::Instantiate(archetype, position.value_or(at->Position()),
                               rotation.value_or(at->Rotation()));
    if (!copy) return nullptr;
    // A handed-out copy is active like a reused one, also when the template is kept inactive;
    // its hooks run here, as for a clone of an active template.
    Ref<SceneNode> ref(copy);
    if (!copy->ActiveSelf()) QuarnTools::SetActive(copy, true);
    if (!ref) return nullptr;
    copy->SetHideFlags(archetype->GetHideFlags());
    copy->SetParent(parent, true);
    copy->GetTransform()->SetLocalScale(localScale.value_or(at->LocalScale()));
    copy->SetName(archetype->Name());
    CopyRectLayout(copy, archetype);
    // The position was already given to the clone for its hooks; it is set again because the new
    // parent and the rectangle layout may have moved the copy.
    copy->GetTransform()->SetPosition(position.value_or(at->Position()));
  }
  // Looked up again instead of reusing the earlier pointer, since hooks have run in between.
  pool = Instance();
  pool->usedInstances[copy->InstanceId()] = Ref<SceneNode>(copy);
  return copy;
}

// Replaces the pool of that name with a new one holding `count` free copies; a count of 0 or less
// gives an empty pool. Copies already handed out from the old pool are left alone, and on their
// return they join the new one, because the lookup goes by name.
std::shared_ptr<SceneNodePoolObject> SceneNodePool::RegisterObject(SceneNode* archetype,
                                                                   int count) {
  if (!Live(archetype)) return nullptr;
  SceneNodePool* pool = Instance();
  auto entry = std::make_shared<SceneNodePoolObject>(archetype);
  entry->preAllocationCount = count;
  for (int i = 0; i < count; ++i) entry->freeInstances.emplace_back(pool->MakeFreeCopy(archetype));
  std::shared_ptr<SceneNodePoolObject>& slot = pool->PoolFor(archetype->Name());
  // The template is passed as the node to keep, since it may itself be a free copy of the old
  // pool.
  if (slot) pool->DestroyFreeCopies(*slot, archetype);
  slot = entry;
  return entry;
}

// Returns true when the node ends up parked, and also when it was parked already. False means
// shutdown, a dead node, a node destroyed by a hook on the way, or a pool without a template.
bool SceneNodePool::ReturnToPool(SceneNode* node) {
  if (CachedSceneBehaviour::IsApplicationShuttingDown()) return false;
  if (!Live(node)) return false;
  SceneNodePool* pool = Instance();
  std::shared_ptr<SceneNodePoolObject>& slot = pool->PoolFor(node->Name());
  // A node of an unknown name founds a pool with itself as template and is then parked in it like
  // a copy.
  if (!slot) slot = std::make_shared<SceneNodePoolObject>(node);
  std::shared_ptr<SceneNodePoolObject> entry = slot;

  Ref<SceneNode> ref(node);
  // Sent while the node is still active and before the callbacks, so components can mark
  // themselves as returned before deactivation triggers their disable hooks.
  node->BroadcastMessage("OnReturnedToPool", engine::SendMessageOptions::DontRequireReceiver);
  if (!ref) return false;
  auto callbacks = delegates().find(node->InstanceId());
  if (callbacks != delegates().end()) {
    // Invoked on a copy, because a callback may call RemoveOnReturned, which can erase this map
    // entry during the call.
    engine::Event<SceneNode*> snapshot = callbacks->second;
    snapshot.Invoke(node);
    if (!ref) return false;
  }
  QuarnTools::SetActive(node, false);
  if (!ref) return false;

  pool = Instance();
  SceneNode* archetype = entry->archetype.Get();
  if (archetype) {
    // Reparenting comes before the placement, so the world rotation and position set below hold
    // under the pool's node.
    node->SetParent(pool->cachedSceneNode(), true);
    engine::Transform* t = node->GetTransform();
    const engine::Transform* at = archetype->GetTransform();
    t->SetLocalScale(at->LocalScale());
    t->SetRotation(at->Rotation());
    t->SetPosition(at->Position());
    node->SetName(archetype->Name());
    SceneNodeExtension::ForEachComponent<engine::RigidBody>(node, [](engine::RigidBody* body) {
      // Bodies driven by physics would otherwise carry their old motion into the next use.
      if (body->IsKinematic()) return;
      body->SetVelocity(glm::vec3(0.0f));
      body->SetAngularVelocity(glm::vec3(0.0f));
    });
    if (!InStack(entry->freeInstances, node)) {
      entry->freeInstances.emplace_back(node);
      pool->usedInstances.erase(node->InstanceId());
    }
    return true;
  }
  // Without its template the node cannot be reset, so it is logged and destroyed instead of
  // parked.
  engine::Debug::LogError("Tried to return SceneNode to pool without archetype: " + node->Name(),
                          node);
  engine::Object::Destroy(node);
  return false;
}

// Forgets only the used record. A destroyed node's entry in a free list stays until Instantiate
// skips it.
void SceneNodePool::RemoveFromPool(SceneNode* node) {
  if (!node) return;
  if (SceneNodePool* pool = SceneBehaviourSingleton<SceneNodePool>::Instance())
    pool->usedInstances.erase(node->InstanceId());
}

engine::EventHandle SceneNodePool::RegisterOnReturned(SceneNode* node, ReturnedCallback callback) {
  if (!node) return {};
  // Callbacks belong to the node's instance id and stay registered after a return, so they fire on
  // each later one until removed.
  return delegates()[node->InstanceId()].Add(std::move(callback));
}

void SceneNodePool::RemoveOnReturned(SceneNode* node, engine::EventHandle handle) {
  if (!node) return;
  auto it = delegates().find(node->InstanceId());
  if (it == delegates().end()) return;
  it->second.Remove(handle);
  // Empty events are erased because HasOnReturned only tests whether an entry exists.
  if (it->second.Empty()) delegates().erase(it);
}

bool SceneNodePool::HasOnReturned(const SceneNode* node) {
  return node && delegates().count(node->InstanceId()) != 0;
}

bool SceneNodePool::Contains(SceneNode* node) {
  if (!Live(node)) return false;
  std::shared_ptr<SceneNodePoolObject>& slot = Instance()->PoolFor(node->Name());
  // Asking about an unknown name has a side effect: it creates a pool with this node as template.
  // FindPool looks without creating one.
  if (!slot) slot = std::make_shared<SceneNodePoolObject>(node);
  return InStack(slot->freeInstances, node);
}

std::shared_ptr<SceneNodePoolObject> SceneNodePool::FindPool(std::string_view archetypeName) {
  SceneNodePool* pool = SceneBehaviourSingleton<SceneNodePool>::Instance();
  if (!pool) return nullptr;
  auto it = pool->objectPool.find(std::string(archetypeName));
  return it == pool->objectPool.end() ? nullptr : it->second;
}

bool SceneNodePool::IsUsed(const SceneNode* node) {
  SceneNodePool* pool = SceneBehaviourSingleton<SceneNodePool>::Instance();
  return pool && node && pool->usedInstances.count(node->InstanceId()) != 0;
}

void SceneNodePool::OnDestroy() {
  if (!CachedSceneBehaviour::IsApplicationShuttingDown()) {
    // Collected first, because destroying a node runs hooks such as PoolParticleSystem::OnDestroy,
    // which calls RemoveFromPool and would change usedInstances during the loop.
    std::vector<Ref<SceneNode>> doomed;
    for (const auto& [name, entry] : objectPool)
      if (entry)
        for (const Ref<SceneNode>& copy : entry->freeInstances) doomed.push_back(copy);
    for (const auto& [id, node] : usedInstances) doomed.push_back(node);
    for (const Ref<SceneNode>& node : doomed) QuarnTools::DestroyImmediate(node.Get());
  }
  AutoCreatedSceneBehaviourSingleton<SceneNodePool>::OnDestroy();
}

}  // namespace Quarn
