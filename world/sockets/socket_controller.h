// The tappable scene object of one socket: shows its item's store as a fill bar and the empty,
// placed and full looks, harvests the store on a tap at or above the configured mark and opens
// the placement or close-up menu otherwise.
#pragma once

#include <memory>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "world/audio/sound_effect.h"
#include "world/scene/abstract_clickable_scene_behaviour.h"

namespace engine {
class Animator;
class SceneNode;
}  // namespace engine

namespace Orlin::GameLogic {

class ItemRecord;
class SocketRecord;

class SocketController : public AbstractClickableSceneBehaviour {
 public:
  ORLIN_REFLECT(SocketController);

  static constexpr float kDoubleClickTime = 0.2f;

  // Attaches to the record's callbacks and shows the look of what it holds.
  void Initialize(std::shared_ptr<SocketRecord> record);
  // Stores the visiting animal's camera anchor; moves there when this socket's menu is open.
  void UpdateAnimalCameraTransform(engine::Transform* transform);
  void MoveCamera(bool moveInstantly);

  float DoubleClickTime() const override { return kDoubleClickTime; }
  void HandleClickEvent(const engine::PointerEventData& eventData) override;
  void HandleDoubleClickEvent(const engine::PointerEventData&) override {}

  // Looks.
  void ActivateItemFX();
  void ResetFX(bool hidePlacedLook);
  void OnCollectFX();
  void ActivateFullFX();
  void UpdateFillAmount(float value);
  void SetEcoProgressBarActive(bool active);
  void ActivateConsumableFX(bool active);
  void ActivatePromt(bool active);

  const std::shared_ptr<SocketRecord>& GetSocketRecord() const { return socketRecord; }
  engine::Transform* ItemTransform();
  engine::Transform* AnimalCameraTransform() const { return animalCameraTransform.Get(); }
  bool ClickAllowed() const { return clickAllowed; }
  float FillAmount() const { return fillAmount; }
  bool IsItemPlacementMenuActive() const;
  bool IsCloseUpMenuActive() const;
  bool ShouldCameraMove() const;

 protected:
  void OnCachedAwake() override;
  void OnDestroy() override;

 private:
  void Harvest();
  void HandleAutoCollect();
  void HandleEcoUpdate(SocketRecord* socket);
  void HandleItemRemoved(SocketRecord* socket);
  void HandleItemUpgradeEvent(ItemRecord* item);
  // The fill bar hides while zen mode is on.
  void HandleZenModeToggledEvent(bool active);
  void Detach();
  void PlayCollectSfx();
  static void SetNodeActive(const engine::Ref<engine::SceneNode>& node, bool active);

  engine::Ref<engine::Transform> cameraTransform;
  // The empty and the placed looks (each turning with the camera).
  engine::Ref<engine::SceneNode> constraintBase;
  engine::Ref<engine::SceneNode> constraintPlaced;
  engine::Ref<engine::Animator> placedAnimator;
  engine::Ref<engine::SceneNode> ecoProgressBarContainer;
  // Scaled along x by the fill (0 empty, 1 full).
  engine::Ref<engine::Transform> fillMask;
  engine::Ref<engine::SceneNode> tabHere;
  engine::Ref<engine::SceneNode> activeConsumableVfx;
  engine::Ref<engine::Transform> itemTransform;
  engine::Ref<engine::SceneNode> ecoUICollectVfx;
  engine::Ref<engine::SceneNode> ecoCollectVfx;
  engine::Ref<engine::SceneNode> ecoFullVfx;
  Audio::SoundEffect collectSocketSfx = Audio::SoundEffect::COLLECT_SOCKET;

  std::shared_ptr<SocketRecord> socketRecord;
  engine::Ref<engine::Transform> animalCameraTransform;
  engine::Ref<engine::Transform> zenModeCameraTransform;
  engine::EventHandle consumableOnHandle;
  engine::EventHandle consumableOffHandle;
  bool clickAllowed = true;
  float fillAmount = 0;
  bool awake = false;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::SocketController)
