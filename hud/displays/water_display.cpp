/*
 * Draws the water bar from the current tree's water level and the step data of its level. A level
 * upgrade re-reads everything through UpdateLevel, while a water change only moves the fill, plays
 * the drop effect and informs the onboarding. Both end in UpdateAnimator. Tree and step are looked
 * up anew in each method and may be null, in which case the bar shows as empty.
 */
#include "hud/displays/water_display.h"

#include <cmath>

#include "backend/gamedata/tree_data.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/rect_transform.h"
#include "engine/ui/graphics/image.h"
#include "tutorial/onboarding/on_boarding_manager.h"
#include "tutorial/steps/tutorial_steps.h"
#include "world/managers/progress_managers.h"
#include "world/trees/tree_record.h"

ORLIN_CLASS(Orlin::UI::WaterDisplay, "Orlin.UI.WaterDisplay")

namespace Orlin::UI {

void WaterDisplay::Reflect(engine::ClassBuilder<WaterDisplay>& b){
    ORLIN_FIELDS(b, fillImage, firstMark, secondMark, waterDropAnim, waterbarAnimator,
                 fullBarAnimationParameterName, emptyBarAnimationParameterName, wateringStep)}

GameLogic::TreeRecord* WaterDisplay::Tree() {
  // The pointer is borrowed from the tree manager's shared one: use it within the call and do not
  // store it.
  return GameLogic::TreeManager::Instance().CurrentTree().get();
}

float WaterDisplay::FillOf(double water, double capacity) {
  // Water 30 of capacity 120 gives 0.25. The result is not limited to 1, so 30 with capacity 0
  // gives 30.
  const double fill = water / (capacity == 0 ? 1 : capacity);
  // Infinite or not-a-number input would otherwise reach the image; it becomes an empty bar.
  return std::isfinite(fill) ? static_cast<float>(fill) : 0.0f;
}

const GameData::UpdateSteps* WaterDisplay::CurrentTreeData() {
  const GameLogic::TreeRecord* tree = Tree();
  return tree ? tree->GetCurrentTreeData() : nullptr;
}

double WaterDisplay::Capacity() const {
  const GameData::UpdateSteps* currentTreeData = CurrentTreeData();
  const double capacity = currentTreeData ? currentTreeData->WaterCapacity : 0;
  // Never 0, because UpdateLevel divides the mark positions by it.
  return capacity == 0 ? 1 : capacity;
}

void WaterDisplay::OnCachedAwake() {
  subscriptions_.Add(GameLogic::TreeRecord::OnTreeLevelUpgraded.Subscribe(
      this, &WaterDisplay::HandleTreeLevelUpgraded));
  subscriptions_.Add(GameLogic::TreeRecord::OnTreeWaterLevelChanged.Subscribe(
      this, &WaterDisplay::HandleWaterLevelChanged));
  // Kept apart from the other subscriptions so that its handler can end it alone.
  introDone = Tutorial::IntroStep::IntroDone.Subscribe(this, &WaterDisplay::HandleIntroDone);
  fullBarAnimationParameter = engine::Animator::StringToHash(fullBarAnimationParameterName);
  emptyBarAnimationParameter = engine::Animator::StringToHash(emptyBarAnimationParameterName);
  // The width is read once, here, and must be known before UpdateLevel places the marks. Without
  // an image it stays 0 and both marks sit at x = 0.
  if (fillImage) imageWidth = fillImage->Node()->GetRectTransform()->RectSize().x;
  UpdateLevel();
}

void WaterDisplay::OnDestroy() {
  subscriptions_.Clear();
  introDone.Reset();
}

void WaterDisplay::HandleIntroDone() {
  // Unsubscribing first makes this a one-time step: a repeated intro event does not activate the
  // watering step again.
  introDone.Reset();
  if (wateringStep) wateringStep->Activate();
}

void WaterDisplay::TellOnboarding(bool waterAdded, float fill) {
  Tutorial::OnBoardingManager* onboarding = Tutorial::OnBoardingManager::Instance();
  if (!onboarding) return;
  if (waterAdded) {
    onboarding->Taped = true;
    onboarding->ZenModeTaped = true;
    onboarding->DailyLoginTaped = true;
    onboarding->FreeRewardsTaped = true;
  }
  const GameLogic::TreeRecord* tree = Tree();
  // The flags above are set regardless of these conditions. The finger is only handled up to and
  // including tree level 4, and not while the timer's tap is active.
  if (onboarding->TimerTapActive || !tree || tree->TreeLevel() > 4) return;
  // A full bar hides the finger and a dry one shows it; anything between leaves it as it is.
  if (fill >= 1)
    onboarding->SetFingerTapActive(false);
  else if (tree->WaterLevel() <= 0)
    onboarding->SetFingerTapActive(true);
}

void WaterDisplay::UpdateLevel() {
  // A HUD made before the tree shows an empty bar until the tree's first change.
  auto* tree = Tree();
  const GameData::UpdateSteps* currentTreeData = CurrentTreeData();
  const double capacity = Capacity();
  if (fillImage) fillImage->SetFillAmount(FillOf(tree ? tree->WaterLevel() : 0, capacity));
  // A mark at level 30 of capacity 120 on a bar 200 wide lands at 30 / 120 * 200 = 50. Only x is
  // changed, y stays as laid out.
  auto place = [&](engine::RectTransform* mark, double level) {
    if (!mark) return;
    glm::vec2 at = mark->AnchoredPosition();
    at.x = static_cast<float>(level / capacity * imageWidth);
    mark->SetAnchoredPosition(at);
  };
  place(firstMark.Get(), currentTreeData ? currentTreeData->MinWaterLevel : 0);
  place(secondMark.Get(), currentTreeData ? currentTreeData->PerfectWaterLevel : 0);
  UpdateAnimator();
}

void WaterDisplay::HandleWaterLevelChanged(bool waterAdded) {
  auto* tree = Tree();
  if (!tree) return;
  const float fill = FillOf(tree->WaterLevel(), Capacity());
  if (fillImage) fillImage->SetFillAmount(fill);
  if (waterAdded && waterDropAnim) {
    // Stopped first so that a drop still playing starts over with each new watering.
    waterDropAnim->Stop();
    waterDropAnim->Play();
  }
  TellOnboarding(waterAdded, fill);
  UpdateAnimator();
}

void WaterDisplay::UpdateAnimator() {
  if (!waterbarAnimator) return;
  auto* tree = Tree();
  const double water = tree ? tree->WaterLevel() : 0;
  const GameData::UpdateSteps* currentTreeData = CurrentTreeData();
  const double perfect = currentTreeData ? currentTreeData->PerfectWaterLevel : 0;
  // Without a tree both water and perfect are 0 and the comparison alone would report a full bar,
  // hence the test on tree. The bar then counts as empty only.
  waterbarAnimator->SetBool(fullBarAnimationParameter, tree && water >= perfect);
  waterbarAnimator->SetBool(emptyBarAnimationParameter, water <= 0);
}

}  // namespace Orlin::UI
