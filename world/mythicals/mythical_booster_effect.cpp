/*
 * Keeps an effect node switched on or off in step with the mythical manager, by subscribing to its
 * two events once on awake, applying the current state and dropping the subscriptions on
 * destruction.
 */
#include "world/mythicals/mythical_booster_effect.h"

#include "engine/core/scene_node.h"
#include "world/mythicals/mythical_manager.h"

ORLIN_CLASS(Orlin::GameLogic::MythicalBoosterEffect, "Orlin.GameLogic.MythicalBoosterEffect")

namespace Orlin::GameLogic {

void MythicalBoosterEffect::Reflect(engine::ClassBuilder<MythicalBoosterEffect>& b) {
  ORLIN_FIELDS(b, boosterEffectObject)
}

void MythicalBoosterEffect::OnCachedAwake() {
  Initialize();
}

void MythicalBoosterEffect::Initialize() {
  if (isInitialized) return;
  isInitialized = true;
  MythicalManager& mythicals = MythicalManager::Instance();
  // Tokens: a destroyed effect leaves the manager's events.
  subscriptions_.Add(mythicals.OnMythicalActivated.Subscribe([this] { SetEffectActive(true); }));
  subscriptions_.Add(mythicals.OnMythicalDeactivated.Subscribe([this] { SetEffectActive(false); }));
  const auto& current = mythicals.CurrentMythicalRecord();
  // An activation from before the subscription is not seen as an event, so the state is read here
  // once; no current record counts as off.
  SetEffectActive(current && current->CurrentlyActive());
}

void MythicalBoosterEffect::OnDestroy() {
  subscriptions_.Clear();
}

void MythicalBoosterEffect::SetEffectActive(bool active) {
  engine::SceneNode* effect = boosterEffectObject.Get();
  if (!effect) return;
  effect->SetActive(!active);
  effect->SetActive(active);
}

}  // namespace Orlin::GameLogic
