// The fireflies around the tree: from the feature-unlock tree level on one appears at the next
// free anchor of the tree every `TimeSpanToSpawnNextFirefly` seconds of game time, up to
// `MaxActiveFireFlies`. A tap collects it and frees its place (it goes to the back of the
// queue); each collection moves the HUD's progress toward the bonus of the tree's level, and
// the collection that reaches `FirefliesCountToTrigerBonus` opens the reward dialog. The counts
// live in the player record, so a restart brings back as many fireflies (at the first anchors).
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/any_asset.h"
#include "engine/assets/archetype.h"
#include "engine/core/object.h"
#include "foundation/core/abstract_singleton.h"
#include "foundation/jobs/time_tracker.h"

namespace engine {
class ParticleSystem;
class SceneNode;
class Transform;
}  // namespace engine
namespace Orlin::GameData {
class FirefliesBonusData;
}

namespace Orlin::GameLogic {

class IFireflyProgressDisplay;
class IFirefliesRewardDialogue;

// A free place for a firefly: world position and rotation, local scale.
struct FireflySpawnPoint {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

class FirefliesManager : public Quarn::AbstractSingleton<FirefliesManager> {
 public:
  static constexpr const char* kCollectedFlagKey = "FireFliesCollected";
  static constexpr const char* kCollectEffectName = "fx_firefly_twirl";
  static constexpr const char* kEmptyQueueError =
      "couldn't find transforms to spawn a firefly. This shouldn't happen! Check settings!";

  ~FirefliesManager() override;

  // The world build's step after the items: the free places from the tree's firefly anchors,
  // the fireflies of the last save back at the first of them, and the spawn timer. Nothing
  // while the feature is locked or once initialized.
  void Initialize();
  // The world's teardown: the timer stops and every firefly goes back to the pool; the counts
  // stay in the player record.
  void ShutDown();
  static bool IsInitialized() { return isInitialized; }

  // A firefly at the front place of the queue, counted in the record when `countInRecord`.
  // With no free place nothing is taken or counted (logged).
  void SpawnFirefly(bool countInRecord);
  // The firefly at that transform was tapped: its place is free again, the effect plays and
  // the counts, the achievement, the task and the progress or the reward dialog follow.
  void CollectFirefly(engine::Transform* fireflyTransform);
  // The collect effect at that world position.
  void PlayCollectEffect(const glm::vec3& position);

  // The bonus of the current tree's level (0 without data).
  double CurrentReward() const;

  // The screens register themselves here.
  void SetProgressDisplay(IFireflyProgressDisplay* display) { progressDisplay = display; }
  IFireflyProgressDisplay* ProgressDisplay() const { return progressDisplay; }
  void SetRewardDialogue(IFirefliesRewardDialogue* dialogue) { rewardDialogue = dialogue; }
  IFirefliesRewardDialogue* RewardDialogue() const { return rewardDialogue; }

  const std::deque<FireflySpawnPoint>& SpawnTransforms() const { return spawnTransforms; }
  // The fireflies in the world, in the order they appeared.
  std::vector<engine::SceneNode*> ActiveFireflies() const;
  const std::shared_ptr<GameData::FirefliesBonusData>& BonusData() const { return bonusData; }
  Quarn::TimeTracker* SpawnTimer() const { return fireFlySpawnTimer.get(); }

 private:
  friend class Quarn::AbstractSingleton<FirefliesManager>;
  FirefliesManager() = default;

  bool LoadOnce();
  // The pool's template made from the firefly archetype (kept inactive); none without one.
  engine::SceneNode* FireflyTemplate();
  void FindCollectEffect();
  void HandleSpawnTimerTick();

  static inline bool isInitialized = false;
  std::unique_ptr<Quarn::TimeTracker> fireFlySpawnTimer;
  engine::AssetPtr<engine::Archetype> fireFlyCachedArchetype;
  engine::Ref<engine::SceneNode> fireflyTemplate;
  std::deque<FireflySpawnPoint> spawnTransforms;
  IFireflyProgressDisplay* progressDisplay = nullptr;
  IFirefliesRewardDialogue* rewardDialogue = nullptr;
  std::shared_ptr<GameData::FirefliesBonusData> bonusData;
  engine::Ref<engine::SceneNode> fireflyCollectFXObject;
  engine::Ref<engine::ParticleSystem> fireFlyCollectVfx;
  std::vector<engine::Ref<engine::SceneNode>> spawnedFireflies;
};

}  // namespace Orlin::GameLogic
