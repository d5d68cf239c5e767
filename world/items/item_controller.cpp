/*
 * Resolves an animal size or type to an anchor on a placed item and fires triggers on the item's
 * animator. The lookups take the first usable entry of a list and fall back to the item's own
 * transform, so an item without anchors still gives a place to stand. Animal and camera lookups by
 * size share BySize and differ only in the list they pass.
 */
#include "world/items/item_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_node.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::AnimalTransformData, engine::NoBase,
                  "Orlin.GameLogic.Items.AnimalTransformData")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::OldAnimalTransformData, engine::NoBase,
                  "Orlin.GameLogic.Items.OldAnimalTransformData")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::ItemController, Quarn::CachedSceneBehaviour,
                  "Orlin.GameLogic.Items.ItemController")

namespace Orlin::GameLogic {

void AnimalTransformData::Reflect(engine::ClassBuilder<AnimalTransformData>& b) {
  ORLIN_FIELDS(b, animalSize, transform)
}

void OldAnimalTransformData::Reflect(engine::ClassBuilder<OldAnimalTransformData>& b) {
  ORLIN_FIELDS(b, animalSize, type, transform)
}

void ItemController::Reflect(engine::ClassBuilder<ItemController>& b) {
  ORLIN_PRIVATE_FIELDS(b, animalTransforms, cameraTransforms, zenModeCameraTransforms,
                       transformDatas)
}

void ItemController::OnCachedAwake() {
  animator = Node()->GetComponent<engine::Animator>();
}

engine::Transform* ItemController::BySize(const std::vector<AnimalTransformData>& list,
                                          AnimalSize size) {
  // An entry with an unset transform is passed over, so a later one of the same size can still
  // match.
  for (const auto& entry : list)
    if (entry.animalSize == size && entry.transform) return entry.transform.Get();
  return cachedTransform();
}

engine::Transform* ItemController::GetAnimalTransformBySize(AnimalSize size) {
  return BySize(animalTransforms, size);
}

engine::Transform* ItemController::GetCameraTransformBySize(AnimalSize size) {
  return BySize(cameraTransforms, size);
}

engine::Transform* ItemController::GetAnimalTransformByType(GameData::AnimalEnum::AnimalType type,
                                                            AnimalSize) {
  // The entries hold a size as well, but it plays no part: of two entries with the same type, the
  // first with a transform wins.
  for (const auto& entry : transformDatas)
    if (entry.type == type && entry.transform) return entry.transform.Get();
  return cachedTransform();
}

void ItemController::TriggerAnimation(std::string_view triggerName) {
  // Looked up again while null, which covers a call before awake and an animator added later.
  // Without one, the trigger is dropped.
  if (!animator) animator = Node()->GetComponent<engine::Animator>();
  if (animator) animator->SetTrigger(triggerName);
}

}  // namespace Orlin::GameLogic
