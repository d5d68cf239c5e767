// The script on the tree's scene object: once per second it turns the tree's water into eco
// points and drains or refills the water; a tap waters the tree, which answers with its water
// effect, the watering sound and, when its animator has the "water" trigger, a short squash of
// its model. It carries the anchors the camera, the sockets and the visitors are placed from, and
// plays the level-up effect.
#pragma once

#include <memory>
#include <vector>

#include "backend/gamedata/item_data.h"
#include "engine/assets/archetype.h"
#include "engine/core/asset_ref.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "world/audio/sound_effect.h"
#include "world/scene/abstract_clickable_scene_behaviour.h"

namespace Orlin::GameData {
class UpdateSteps;
}

namespace Orlin::GameLogic {

class TreeRecord;

// One socket place on a tree model: where the socket object stands, the socket's row as
// authored (its name finds the game-data row) and the socket object's template.
struct SocketTransformData {
  ORLIN_REFLECT(SocketTransformData);

  engine::Ref<engine::Transform> transform;
  GameData::SocketData settings;
  engine::AssetRef<const engine::Archetype> socketArchetype;
};

class TreeController : public AbstractClickableSceneBehaviour {
 public:
  ORLIN_REFLECT(TreeController);

  // The trigger of the tree's animator a watering tap sets.
  static constexpr const char* kWateredTrigger = "water";

  // Stores the record and its step in force; a tree above level 0 starts producing.
  void Initialize(std::shared_ptr<TreeRecord> record);
  // The one-second production step.
  void HandleTreeTimer();
  // The watering tap.
  void HandleClickEvent(const engine::PointerEventData& eventData) override;
  // Plays the level-up effect; gives the HUD and input back after its wait (at once without).
  void OnTreeUpgradeEffect();

  engine::Transform* BaseCameraTransform() const { return baseCameraTransform.Get(); }
  engine::Transform* LookAtTransform() const { return lookAtTransform.Get(); }
  const std::vector<SocketTransformData>& SocketTransforms() const { return socketTransforms; }
  const std::vector<engine::Ref<engine::Transform>>& FireflyTransforms() const {
    return fireflyTransforms;
  }
  engine::Transform* MoleSpawnTransform() const { return moleSpawnTransform.Get(); }
  engine::Transform* MythicalTransform() const { return mythicalTransform.Get(); }
  const std::shared_ptr<TreeRecord>& Record() const { return treeRecord; }
  float UpgradeEffectWaitDurationInSeconds() const { return upgradeEffectWaitDurationInSeconds; }

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  static void GiveInputBack();

  engine::Ref<engine::Transform> baseCameraTransform;
  engine::Ref<engine::Transform> lookAtTransform;
  std::vector<SocketTransformData> socketTransforms;
  std::vector<engine::Ref<engine::Transform>> fireflyTransforms;
  engine::Ref<engine::Transform> moleSpawnTransform;
  engine::Ref<engine::Transform> mythicalTransform;
  // The effects are scene nodes: activating one plays its particles.
  engine::Ref<engine::SceneNode> waterEffect;
  Audio::SoundEffect wateringSfx = Audio::SoundEffect::WATERING;
  engine::Ref<engine::SceneNode> upgradeEffect;
  float upgradeEffectWaitDurationInSeconds = 2;

  std::shared_ptr<TreeRecord> treeRecord;
  const GameData::UpdateSteps* currentTreeData = nullptr;
  // The one-second tick of the global tracker, while the tree grows.
  engine::Subscription treeTimer_;
  engine::RoutineHandle upgradeRoutine;
};

// The larger tap area around the tree: a tap waters the current tree.
class TreeWateringArea : public AbstractClickableSceneBehaviour {
 public:
  ORLIN_REFLECT(TreeWateringArea);
  void HandleClickEvent(const engine::PointerEventData& eventData) override;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::SocketTransformData)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::TreeController)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::TreeWateringArea)
