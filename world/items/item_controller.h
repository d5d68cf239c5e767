// The script on a placed item's scene object: the anchors where visiting animals and the close-up
// camera stand, per animal size, and the item's animator.
#pragma once

#include <string_view>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class Animator;
}

namespace Orlin::GameLogic {

struct AnimalTransformData {
  ORLIN_REFLECT(AnimalTransformData);
  GameData::AnimalEnum::AnimalSize animalSize = GameData::AnimalEnum::AnimalSize::Micro;
  engine::Ref<engine::Transform> transform;
};

struct OldAnimalTransformData {
  ORLIN_REFLECT(OldAnimalTransformData);
  GameData::AnimalEnum::AnimalSize animalSize = GameData::AnimalEnum::AnimalSize::Micro;
  GameData::AnimalEnum::AnimalType type = GameData::AnimalEnum::AnimalType::Insect;
  engine::Ref<engine::Transform> transform;
};

class ItemController : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ItemController);
  using AnimalSize = GameData::AnimalEnum::AnimalSize;

  // The anchor of the first entry of that size; the item's own transform when none matches.
  engine::Transform* GetAnimalTransformBySize(AnimalSize size);
  engine::Transform* GetCameraTransformBySize(AnimalSize size);
  // The first anchor of that type (the size is not compared); the own transform without one.
  engine::Transform* GetAnimalTransformByType(GameData::AnimalEnum::AnimalType type,
                                              AnimalSize size);
  // Sets the trigger on the item's animator when it has one.
  void TriggerAnimation(std::string_view triggerName);

 protected:
  void OnCachedAwake() override;

 private:
  engine::Transform* BySize(const std::vector<AnimalTransformData>& list, AnimalSize size);

  std::vector<AnimalTransformData> animalTransforms;
  std::vector<AnimalTransformData> cameraTransforms;
  std::vector<AnimalTransformData> zenModeCameraTransforms;
  std::vector<OldAnimalTransformData> transformDatas;
  engine::Animator* animator = nullptr;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::AnimalTransformData)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::OldAnimalTransformData)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::ItemController)
