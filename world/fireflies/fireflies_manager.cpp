/*
 * Keeps a queue of free places and a list of placed fireflies in step with the count in the player
 * record. Initialize fills the queue from the tree's anchors, restores the recorded fireflies and
 * starts the timer, whose ticks call SpawnFirefly while the count is below the limit. Spawning
 * takes the front place, and CollectFirefly puts one back, lowers the count and reports the
 * progress. ShutDown empties the world but leaves the record, so the next Initialize can restore
 * from it.
 */
#include "world/fireflies/fireflies_manager.h"

#include <algorithm>
#include <utility>

#include "backend/gamedata/game_data_enums.h"
#include "backend/gamedata/i_game_data_module.h"
#include "backend/gamedata/progression_data.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/runtime/date_time.h"
#include "foundation/extensions/scene_node_extension.h"
#include "foundation/jobs/time_tracker.h"
#include "foundation/pools/scene_node_pool.h"
#include "foundation/serialization/stash_manager.h"
#include "progression/progression_seams.h"
#include "world/fireflies/firefly_screens.h"
#include "world/player/local_player.h"
#include "world/player/player_record.h"
#include "world/trees/tree_controller.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

namespace Orlin::GameLogic {

namespace {

constexpr int kFirefliesAchievementTarget = 2;

PlayerRecord* Record() {
  return LocalPlayer::Instance().Record().get();
}

}  // namespace

FirefliesManager::~FirefliesManager() {
  fireFlySpawnTimer.reset();
  // The flag is static and outlives the instance: left set, it would make Initialize of a later
  // instance return at once.
  isInitialized = false;
}

// Fetches just what is still missing, so it can be called again. Only the bonus row is required; a
// missing archetype or effect does not make it fail.
bool FirefliesManager::LoadOnce() {
  if (!bonusData) {
    auto* hub = Backend::BackendManager::Instance();
    const auto* rows = hub ? &hub->GameData().FirefliesBonusDatas() : nullptr;
    if (!rows || rows->empty() || !rows->front()) {
      engine::Debug::LogError("FirefliesManager: the FirefliesBonus table has no row");
      return false;
    }
    bonusData = rows->front();
  }
  if (!fireFlyCachedArchetype)
    fireFlyCachedArchetype = GameData::FirefliesBonusData::GetArchetype();
  // Found again when the scene holding it was replaced.
  if (!fireflyCollectFXObject) FindCollectEffect();
  return true;
}

void FirefliesManager::FindCollectEffect() {
  // The break leaves only the loop over the roots; the outer condition then ends the search
  // through the scenes.
  for (int i = 0; i < engine::SceneManager::SceneCount() && !fireflyCollectFXObject; ++i)
    for (engine::SceneNode* root : engine::SceneManager::GetSceneAt(i).GetRootNodes()) {
      engine::SceneNode* found =
          root->Name() == kCollectEffectName
              ? root
              : Quarn::SceneNodeExtension::FindChildWithName(root, kCollectEffectName);
      if (!found) continue;
      fireflyCollectFXObject = found;
      fireFlyCollectVfx = found->GetComponent<engine::ParticleSystem>();
      break;
    }
}

engine::SceneNode* FirefliesManager::FireflyTemplate() {
  if (fireflyTemplate) return fireflyTemplate.Get();
  if (!fireFlyCachedArchetype) return nullptr;
  engine::SceneNode* node = fireFlyCachedArchetype->Instantiate();
  if (!node) return nullptr;
  node->SetActive(false);
  fireflyTemplate = node;
  return node;
}

void FirefliesManager::Initialize() {
  if (isInitialized) return;
  // A locked feature, a missing record or missing data leaves isInitialized false, so a later call
  // tries again.
  if (!FeatureLockerManager::Instance().IsFeatureUnlocked(FeatureLockType::TREE_LEVEL)) return;
  PlayerRecord* record = Record();
  if (!record || !LoadOnce()) return;

  spawnTransforms.clear();
  if (TreeController* tree = TreeManager::Instance().CurrentTreeController())
    for (const auto& anchor : tree->FireflyTransforms())
      if (const engine::Transform* t = anchor.Get())
        spawnTransforms.push_back({t->Position(), t->Rotation(), t->LocalScale()});

  // A stored count the tree has no places for (a changed model, an edited save) would spawn
  // nothing for the extra ones and never let the timer add any.
  const int places = static_cast<int>(spawnTransforms.size());
  const int stored = record->ActiveFirefliesInWorld();
  // With 5 places, a stored 7 becomes 5 and a negative count becomes 0.
  const int restored = std::clamp(stored, 0, places);
  if (restored != stored) {
    engine::Debug::LogWarning("FirefliesManager: " + std::to_string(stored) +
                              " fireflies stored for " + std::to_string(places) + " places");
    record->SetActiveFirefliesInWorld(restored);
  }
  // These are already in the record: counting them again would turn a stored 3 into 6.
  for (int i = 0; i < restored; ++i) SpawnFirefly(false);

  // The interval is at least 1, even when the row holds zero or a negative number.
  if (!fireFlySpawnTimer) {
    // Runs on the game's scaled time: moving the device clock neither spawns nor holds one.
    fireFlySpawnTimer = std::make_unique<Quarn::TimeTracker>(
        engine::DateTime::Now(), std::max(1, bonusData->TimeSpanToSpawnNextFirefly));
    fireFlySpawnTimer->OnTimerInterval.Add(this, &FirefliesManager::HandleSpawnTimerTick);
  }
  isInitialized = true;
}

void FirefliesManager::ShutDown() {
  if (!isInitialized) return;
  if (fireFlySpawnTimer) {
    fireFlySpawnTimer->Dispose();
    fireFlySpawnTimer.reset();
  }
  const auto spawned = std::move(spawnedFireflies);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  spawnedFireflies.clear();
  for (const auto& node : spawned)
    if (node) Quarn::SceneNodePool::ReturnToPool(node.Get());
  isInitialized = false;
}

void FirefliesManager::HandleSpawnTimerTick() {
  PlayerRecord* record = Record();
  if (!record || !bonusData) return;
  // The record's count includes restored fireflies. At the limit the timer keeps running, and its
  // ticks do nothing until a collection lowers the count.
  if (record->ActiveFirefliesInWorld() < bonusData->MaxActiveFireFlies) SpawnFirefly(true);
}

void FirefliesManager::SpawnFirefly(bool countInRecord) {
  PlayerRecord* record = Record();
  if (!record) return;
  if (spawnTransforms.empty()) {
    // Counting it anyway would leave a firefly in the record that is nowhere in the world.
    engine::Debug::LogError(kEmptyQueueError);
    return;
  }
  engine::SceneNode* templ = FireflyTemplate();
  if (!templ) {
    engine::Debug::LogError(
        "FirefliesManager: the firefly template \"FireflyArchetype\" is missing");
    return;
  }
  const FireflySpawnPoint point = spawnTransforms.front();
  engine::SceneNode* node = Quarn::SceneNodePool::Instantiate(templ, nullptr, point.position,
                                                              point.rotation, point.scale);
  if (!node) return;
  // A new copy of the parked (inactive) template starts inactive too.
  if (!node->ActiveSelf()) node->SetActive(true);
  // The place is taken and counted only once the node exists, so a failed spawn leaves the queue
  // and the record unchanged.
  spawnTransforms.pop_front();
  if (countInRecord) record->SetActiveFirefliesInWorld(record->ActiveFirefliesInWorld() + 1);
  spawnedFireflies.emplace_back(node);
}

void FirefliesManager::CollectFirefly(engine::Transform* fireflyTransform) {
  PlayerRecord* record = Record();
  if (!fireflyTransform || !record || !bonusData) return;
  engine::SceneNode* node = fireflyTransform->Node();
  const auto it = std::find_if(spawnedFireflies.begin(), spawnedFireflies.end(),
                               [node](const auto& n) { return n.Get() == node; });
  // Only a firefly this manager placed: a stray tap cannot count twice.
  if (it == spawnedFireflies.end()) return;
  spawnedFireflies.erase(it);

  // The place is rebuilt from the firefly's transform as it is now, in the same form Initialize
  // stored it: world position and rotation, local scale.
  spawnTransforms.push_back(
      {fireflyTransform->Position(), fireflyTransform->Rotation(), fireflyTransform->LocalScale()});
  PlayCollectEffect(fireflyTransform->Position());
  record->SetActiveFirefliesInWorld(std::max(0, record->ActiveFirefliesInWorld() - 1));
  record->SetCollectedFireflies(record->CollectedFireflies() + 1);
  AchievementManager::Instance().Track(GameData::AchievementType::Collect,
                                       kFirefliesAchievementTarget, 1);
  const double reward = CurrentReward();
  const int trigger = bonusData->FirefliesCountToTrigerBonus;
  // With a trigger of 5, collections 1 to 4 show progress and the fifth sets the flag and opens
  // the dialog. The count is not reset here, so a further collection at 6 takes the dialog branch
  // again. The flag is stored even when no dialog is registered.
  if (record->CollectedFireflies() < trigger) {
    if (progressDisplay) progressDisplay->Show(record->CollectedFireflies(), trigger, reward);
  } else {
    Quarn::StashManager::SetBool(kCollectedFlagKey, true);
    if (rewardDialogue) rewardDialogue->Show(reward, trigger);
  }
  // Runs after either branch, so the collection that earns the bonus counts for the task too.
  TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::CollectFireflies, 1);
}

void FirefliesManager::PlayCollectEffect(const glm::vec3& position) {
  if (!fireflyCollectFXObject) FindCollectEffect();
  // The effect is one shared node, moved before it plays. If none is found, nothing happens.
  if (engine::SceneNode* fx = fireflyCollectFXObject.Get())
    fx->GetTransform()->SetPosition(position);
  if (engine::ParticleSystem* vfx = fireFlyCollectVfx.Get()) vfx->Play();
}

double FirefliesManager::CurrentReward() const {
  const auto& tree = TreeManager::Instance().CurrentTree();
  // Without a current tree the bonus is looked up for level 0.
  return bonusData ? bonusData->GetBonusForTreeLevel(tree ? tree->TreeLevel() : 0) : 0;
}

std::vector<engine::SceneNode*> FirefliesManager::ActiveFireflies() const {
  std::vector<engine::SceneNode*> out;
  // Nodes destroyed elsewhere are skipped, so the result can be shorter than the list.
  for (const auto& node : spawnedFireflies)
    if (node) out.push_back(node.Get());
  return out;
}

}  // namespace Orlin::GameLogic
