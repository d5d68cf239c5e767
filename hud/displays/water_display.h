// The HUD's water bar: the tree's water against the capacity of its current level, with marks
// at the minimum and the perfect level, a drop effect when water is added and the animator's
// full and empty states.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class Animation;
class Animator;
class Image;
class RectTransform;
}  // namespace engine
namespace Orlin::GameData {
class UpdateSteps;
}
namespace Orlin::GameLogic {
class TreeRecord;
}

namespace Orlin::Tutorial {
class TutorialStepComponent;
}

namespace Orlin::UI {

class WaterDisplay : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(WaterDisplay);

  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::RectTransform> firstMark;
  engine::Ref<engine::RectTransform> secondMark;
  engine::Ref<engine::Animation> waterDropAnim;
  engine::Ref<engine::Animator> waterbarAnimator;
  std::string fullBarAnimationParameterName = "isFull";
  std::string emptyBarAnimationParameterName = "isEmpty";
  // Activated when the tutorial's intro has been paged through.
  engine::Ref<Tutorial::TutorialStepComponent> wateringStep;

  // Re-reads the current level's step, the fill and the marks.
  void UpdateLevel();
  // The fill after a water change; a drop effect when water was added.
  void HandleWaterLevelChanged(bool waterAdded);
  // The bar's fill of a water level: water / capacity, a capacity of 0 counting as 1.
  static float FillOf(double water, double capacity);

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override { UpdateAnimator(); }
  void OnDestroy() override;

 private:
  void HandleTreeLevelUpgraded(int) { UpdateLevel(); }
  void HandleIntroDone();
  // Watering tells the onboarding; a dry bar of a young tree shows its tap finger.
  void TellOnboarding(bool waterAdded, float fill);
  void UpdateAnimator();
  double Capacity() const;
  static GameLogic::TreeRecord* Tree();

  float imageWidth = 0;
  // The current tree's step in force, read afresh each time: a world rebuild replaces the tree's
  // records, so a step kept from before would point into freed rows.
  static const GameData::UpdateSteps* CurrentTreeData();
  int fullBarAnimationParameter = 0;
  int emptyBarAnimationParameter = 0;
  engine::Subscriptions subscriptions_;
  engine::Subscription introDone;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::WaterDisplay)
