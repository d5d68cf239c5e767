/*
 * Turns a request to play an effect, by name or by definition, into a player on a pooled node, and
 * keeps the counts that hold definitions to their limits. A name is first resolved through an
 * index; after that both ways share one path: make sure the template exists, check the limit, take
 * a copy, count it, hook up the player's events and start it last. Those events lead back to
 * RemoveEffectInstance, which undoes the count, while the completion callback sends the node back
 * to the pool.
 */
#include "ui_framework/effects/effect_manager.h"

#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/core/transform.h"
#include "foundation/pools/scene_node_pool.h"
#include "platform/core/engine_reset_static.h"

ORLIN_DEFINE_TYPE(Quarn::EffectManager, engine::DataAsset, "Quarn.Effects.EffectManager")

namespace Quarn {

void EffectManager::Reflect(engine::ClassBuilder<EffectManager>& b) {
  b.Field<&EffectManager::effects>("effects").Field<&EffectManager::debug>("debug");
}

namespace {
EngineResetStatic<std::shared_ptr<EffectManager>>& Held() {
  static EngineResetStatic<std::shared_ptr<EffectManager>> held;
  return held;
}
}  // namespace

EffectManager& EffectManager::Instance() {
  // A reference to the held slot itself, so the assignments below are kept for later calls.
  std::shared_ptr<EffectManager>& held = *Held();
  if (!held) {
    held = engine::Resources::Load<EffectManager>(resourceName);
    // Without the asset an empty manager takes its place: plays by name then return null, while
    // plays by definition still work.
    if (!held) held = std::make_shared<EffectManager>();
    held->Initialize();
  }
  return *held;
}

void EffectManager::SetInstance(std::shared_ptr<EffectManager> manager) {
  *Held() = std::move(manager);
}

void EffectManager::Initialize() {
  // Called again on each play, so it must cost nothing while the template is alive.
  if (defaultArchetype) return;
  engine::SceneNode* node = engine::SceneNode::Create("_EffectManager");
  engine::Object::DontDestroyOnLoad(node);
  node->SetHideFlags(debug ? engine::HideFlags::NotEditable
                           : engine::HideFlags::NotEditable | engine::HideFlags::HideInHierarchy);
  root = engine::Ref<engine::SceneNode>(node);
  engine::SceneNode* archetype = engine::SceneNode::Create("_EffectInstance", node);
  archetype->SetActive(false);  // a template: only its copies play
  archetype->AddComponent<EffectComponent>();
  SceneNodePool::RegisterObject(archetype, 32);
  defaultArchetype = engine::Ref<engine::SceneNode>(archetype);
}

bool EffectManager::TryGetAsset(std::string_view name, std::shared_ptr<EffectSettings>& settings) {
  // The index is built at the first lookup and then kept: definitions added to `effects` or
  // renamed after that are not found by their new name.
  if (!lookup) {
    lookup.emplace();
    for (const auto& e : effects)
      if (e) (*lookup)[e->Name()] = e;  // a later one of the same name wins
  }
  auto it = lookup->find(std::string(name));
  settings = it == lookup->end() ? nullptr : it->second;
  return settings != nullptr;
}

EffectComponent* EffectManager::Play(std::string_view effectName, engine::SceneNode* parent,
                                     std::optional<glm::vec3> worldPosition,
                                     std::optional<glm::quat> worldRotation,
                                     std::optional<glm::vec3> localScale) {
  std::shared_ptr<EffectSettings> settings;
  if (!TryGetAsset(effectName, settings)) return nullptr;
  return Play(settings, parent, worldPosition, worldRotation, localScale);
}

EffectComponent* EffectManager::Play(const std::shared_ptr<EffectSettings>& settings,
                                     engine::SceneNode* parent,
                                     std::optional<glm::vec3> worldPosition,
                                     std::optional<glm::quat> worldRotation,
                                     std::optional<glm::vec3> localScale) {
  // Needed here too, since a manager given to SetInstance has not been through Initialize.
  Initialize();
  if (!settings) return nullptr;
  const int count = PlaybackCount(settings.get());
  // A limit of 0 or less means no limit. With a limit of 2, a request at count 1 goes on and one
  // at count 2 gets null.
  if (settings->maxSimultaneousPlaybacks > 0 && count >= settings->maxSimultaneousPlaybacks)
    return nullptr;
  engine::SceneNode* under = parent ? parent : root.Get();
  engine::SceneNode* node = SceneNodePool::Instantiate(defaultArchetype.Get(), under, worldPosition,
                                                       worldRotation, localScale);
  if (!node) return nullptr;
  engine::Transform* t = node->GetTransform();
  // A pooled copy may still have the transform of its last use, so whatever the caller left out
  // goes back to neutral.
  if (!worldPosition) t->SetLocalPosition(glm::vec3(0.0f));
  if (!worldRotation) t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (!localScale) t->SetLocalScale(glm::vec3(1.0f));
  node->SetActive(true);  // copies made on demand come from the inactive template
  auto* player = node->GetComponent<EffectComponent>();
  if (!player) return nullptr;

  // Count, list entry and event handlers come before the start, so a playback that ends inside
  // Play already finds everything to undo.
  ++playbackCounter[settings.get()];
  activeEffects.emplace_back(player);
  // A player can outlive the manager; once the weak pointer has expired, `this` must not be
  // touched.
  auto remove = [this, alive = std::weak_ptr<bool>(alive_)](EffectComponent* p) {
    if (!alive.expired()) RemoveEffectInstance(p);
  };
  player->OnRecycled.Add(remove);
  player->OnStopped.Add(remove);
  player->OnDestroyed.Add(remove);
  // The callback may run long after this call, so it holds a Ref it can test instead of a bare
  // pointer.
  engine::Ref<engine::SceneNode> handle(node);
  player->Play(settings, [handle](EffectComponent*) {
    if (handle) SceneNodePool::ReturnToPool(handle.Get());
  });
  return player;
}

void EffectManager::RemoveEffectInstance(EffectComponent* component) {
  auto it = std::find_if(activeEffects.begin(), activeEffects.end(),
                         [component](const auto& ref) { return ref.Get() == component; });
  // One playback can raise more than one of the three events. The first removes the entry and
  // later ones stop here, so the count drops once.
  if (it == activeEffects.end()) return;
  activeEffects.erase(it);
  if (!component->CurrentEffectSettings()) return;
  // The count is found through the definition the player holds, so the player must still hold it
  // when it raises its event.
  auto counter = playbackCounter.find(component->CurrentEffectSettings().get());
  if (counter != playbackCounter.end() && counter->second > 0) --counter->second;
}

int EffectManager::PlaybackCount(const EffectSettings* settings) const {
  auto it = playbackCounter.find(settings);
  return it == playbackCounter.end() ? 0 : it->second;
}

}  // namespace Quarn
