// The script on a visiting animal's scene object: runs the visit. On every tick of the visit
// (the one-second tracker, or a faster routine while the visit-speed booster runs) the animal
// adds its boosted eco points to the item's store; it plays its leave animation near the end and
// ends the visit when its time is up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/events/reset_event.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Animator;
class SceneNode;
}  // namespace engine

namespace Orlin::GameLogic {

class AnimalRecord;
class ItemRecord;
class SocketRecord;

class AnimalController : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(AnimalController);

  // The visit at that socket ended (raised before the visitor is removed).
  static inline Quarn::ResetEvent<SocketRecord*> OnAnimalVisitEnded;
  // (the visitor, seconds left) on every tick that leaves 0 or more.
  static inline Quarn::ResetEvent<AnimalRecord*, float> OnAnimalVisitTick;

  // Starts the visit of the socket's item's visitor.
  void Initialize(const std::shared_ptr<SocketRecord>& socket);
  // One tick of the visit.
  void HandleVisitTimer();
  void PlayAnimalSfx();
  void PlayAnimalVfx();
  // The mole's visit reward value while it runs, else 0.
  static int GetBoosterVisitMultiplier();
  // The animal-production booster's and the mole's production reward's factors, added.
  static float GetEcoGenBoosterMultiplier();

  float RemainingVisitTime() const { return remainingVisitTime; }
  double EcoPoints() const { return ecoPoints; }
  bool InFastMode() const { return static_cast<bool>(boostedTickRoutine); }
  const std::shared_ptr<AnimalRecord>& Animal() const { return animalRecord; }

 protected:
  void OnDisable() override;

 private:
  void CountVisit();
  void CatchUpGlobalTicks(long long scheduledTick);
  void UseGlobalTick();
  void UseFastTick();
  void StopTicking();
  engine::Routine FastTick(float interval);
  void HandleUpgrade(AnimalRecord* record);
  void HandleBoosterActivated(GameData::BoosterType type);
  void HandleBoosterDeactivated(GameData::BoosterType type);
  void Unsubscribe();

  engine::Ref<engine::Animator> animator;
  std::string leaveTriggerName;
  std::vector<Audio::SoundEffect> animalSfx;
  Audio::SoundEffect animalEntrySfx = Audio::SoundEffect::ANIMAL_ENTRY;
  engine::Ref<engine::SceneNode> animalVfx;
  engine::Ref<engine::SceneNode> upgradeEffect;
  float pointsInterval = 1;
  double ecoPoints = 10;
  float visitTime = 30;

  std::shared_ptr<AnimalRecord> animalRecord;
  std::shared_ptr<ItemRecord> itemRecord;
  std::shared_ptr<SocketRecord> socketRecord;
  float remainingVisitTime = 0;
  float timeToPlayLeave = 0;
  bool leaveTriggered = false;
  // The global one-second tick while the visit runs on it (not while boosted).
  engine::Subscription globalTick_;
  engine::Subscriptions subscriptions_;
  engine::RoutineHandle boostedTickRoutine;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::AnimalController)
