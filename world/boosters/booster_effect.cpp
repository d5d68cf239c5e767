/*
 * Switches a scene node on and off with the booster of one type. Initialize joins the manager's
 * start and end events and takes over the current state; the handlers then pass on events of their
 * own type, and OnDestroy leaves the events again.
 */
#include "world/boosters/booster_effect.h"

#include "engine/core/scene_node.h"
#include "world/boosters/booster_manager.h"

ORLIN_CLASS(Orlin::GameLogic::BoosterEffect, "Orlin.GameLogic.BoosterEffect")

namespace Orlin::GameLogic {

void BoosterEffect::Reflect(engine::ClassBuilder<BoosterEffect>& b) {
  ORLIN_PRIVATE_FIELDS(b, boosterEffectType, boosterEffectObject)
}

void BoosterEffect::Initialize() {
  if (isInitialized) return;
  // Guards the subscriptions: a second call would otherwise add the handlers again.
  isInitialized = true;
  BoosterManager& manager = BoosterManager::Instance();
  manager.OnBoosterActivated.Add(this, &BoosterEffect::HandleActivated);
  manager.OnBoosterDeactivated.Add(this, &BoosterEffect::HandleDeactivated);
  // A booster already running sent its start event before this object listened, so the state is
  // asked for once.
  SetEffectActiveState(manager.IsBoosterActive(boosterEffectType));
}

void BoosterEffect::OnDestroy() {
  // The manager outlives the world's objects: a destroyed effect must leave its events.
  if (!isInitialized || !BoosterManager::Exists()) return;
  BoosterManager& manager = BoosterManager::Instance();
  manager.OnBoosterActivated.Remove(this, &BoosterEffect::HandleActivated);
  manager.OnBoosterDeactivated.Remove(this, &BoosterEffect::HandleDeactivated);
}

void BoosterEffect::SetEffectActiveState(bool active) {
  // An effect without a node still follows the events but has nothing to switch.
  if (!boosterEffectObject) return;
  boosterEffectObject->SetActive(!active);
  boosterEffectObject->SetActive(active);
}

void BoosterEffect::HandleActivated(GameData::BoosterType type) {
  if (type == boosterEffectType) SetEffectActiveState(true);
}

void BoosterEffect::HandleDeactivated(GameData::BoosterType type) {
  if (type == boosterEffectType) SetEffectActiveState(false);
}

}  // namespace Orlin::GameLogic
