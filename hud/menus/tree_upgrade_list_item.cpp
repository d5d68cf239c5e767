/*
 * Turns an upgrade state into what a row shows and animates the move between states. SetState
 * decides label, sprite, marker, lock and fill; the fill routines use the bar's own fill amount as
 * their progress and end in SetState, which sets the exact final value before the caller's
 * callback runs. Since SetState is virtual, that last step also refreshes the frames and icon of a
 * habitat row. Such a row needs its item before SetState, because the state change is what starts
 * the icon load.
 */
#include "hud/menus/tree_upgrade_list_item.h"

#include <string>

#include "backend/gamedata/item_data.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/jobs/tasklet.h"

ORLIN_CLASS(Orlin::UI::AbstractTreeUpgradeListItem, "Orlin.UI.AbstractTreeUpgradeListItem")
ORLIN_CLASS(Orlin::UI::BasicTreeUpgradeListItem, "Orlin.UI.BasicTreeUpgradeListItem")
ORLIN_CLASS(Orlin::UI::UnlockSocketTreeUpgradeListItem, "Orlin.UI.UnlockSocketTreeUpgradeListItem")
ORLIN_CLASS(Orlin::UI::UnlockHabitatTreeUpgradeListItem,
            "Orlin.UI.UnlockHabitatTreeUpgradeListItem")
ORLIN_CLASS(Orlin::UI::CompleteTreeUpgradeListItem, "Orlin.UI.CompleteTreeUpgradeListItem")

namespace Orlin::UI {

namespace {
void Show(const engine::Ref<engine::SceneNode>& node, bool shown) {
  if (node) node->SetActive(shown);
}
}  // namespace

void AbstractTreeUpgradeListItem::Reflect(engine::ClassBuilder<AbstractTreeUpgradeListItem>& b) {
  ORLIN_FIELDS(b, levelLabel, ecoGenLabel, activeBG, inactiveBG, nextUpgradeBG, background,
               progressFillImage, currentLevelMarker, lockIcon, lockClosed, lockOpen,
               upgradeEffectAnimators, delayForUpgradeAnimations, state)
}
void BasicTreeUpgradeListItem::Reflect(engine::ClassBuilder<BasicTreeUpgradeListItem>&) {}
void UnlockSocketTreeUpgradeListItem::Reflect(
    engine::ClassBuilder<UnlockSocketTreeUpgradeListItem>&) {}
void UnlockHabitatTreeUpgradeListItem::Reflect(
    engine::ClassBuilder<UnlockHabitatTreeUpgradeListItem>& b) {
  ORLIN_FIELDS(b, animalTypeImages, itemImage, listItemBackground, activeItemFrame,
               inactiveItemFrame)
}
void CompleteTreeUpgradeListItem::Reflect(engine::ClassBuilder<CompleteTreeUpgradeListItem>&) {}

void AbstractTreeUpgradeListItem::SetData(const std::string& ecoProductionString, int level) {
  if (ecoGenLabel) ecoGenLabel->SetText(ecoProductionString);
  if (levelLabel) levelLabel->SetText(std::to_string(level));
}

// A row without a progress image counts as full, so both fill loops end before their first step
// and the row goes straight to its final state and callback.
float AbstractTreeUpgradeListItem::Fill() const {
  return progressFillImage ? progressFillImage->FillAmount() : 1.0f;
}

void AbstractTreeUpgradeListItem::SetFill(float value) {
  if (progressFillImage) progressFillImage->SetFillAmount(value);
}

// Hides the lock and the marker first and lets the switch show them again, so nothing stays behind
// from the previous state. The defaults set before the switch (label shown, active sprite, full
// bar) are the look of Active and Current; the other cases override them.
void AbstractTreeUpgradeListItem::SetState(UpgradeState value) {
  state = value;
  if (levelLabel) levelLabel->Node()->SetActive(false);
  Show(lockIcon, false);
  Show(currentLevelMarker, false);
  bool labelShown = true;
  const engine::AssetRef<engine::Sprite>* sprite = &activeBG;
  float fill = 1;
  switch (value) {
    case UpgradeState::Active:
      break;
    case UpgradeState::Inactive:
      sprite = &inactiveBG;
      fill = 0;
      break;
    case UpgradeState::Current:
      Show(currentLevelMarker, true);
      break;
    case UpgradeState::NextUpgrade:
      sprite = &nextUpgradeBG;
      fill = kNextUpgradeFill;
      break;
    // A running and a finished countdown look alike on the base row. The stored state still tells
    // them apart, and the menu reads it to decide whether a click pays or finishes.
    case UpgradeState::UpgradeInProgress:
    case UpgradeState::UpgradeReady:
      labelShown = false;
      sprite = &nextUpgradeBG;
      fill = kLockFill;
      Show(lockIcon, true);
      break;
  }
  if (levelLabel) levelLabel->Node()->SetActive(labelShown);
  if (background) background->SetSprite(*sprite);
  SetFill(fill);
}

void AbstractTreeUpgradeListItem::FillProgressToLock(Callback onComplete) {
  StartRoutine(FillRoutineToLock(std::move(onComplete)));
}

void AbstractTreeUpgradeListItem::FillProgress(Callback onComplete) {
  StartRoutine(FillRoutine(std::move(onComplete)));
}

// The bar moves by frames, not by time. From the 0.02 of NextUpgrade it takes 32 steps to pass
// 0.65, ending near 0.66, and SetState then puts it at 0.65. Until then GetState still returns the
// old state.
engine::Routine AbstractTreeUpgradeListItem::FillRoutineToLock(Callback onComplete) {
  while (Fill() < kLockFill) {
    SetFill(Fill() + kFillStep);
    co_await engine::WaitForEndOfFrame{};
  }
  SetState(UpgradeState::UpgradeInProgress);
  if (onComplete) onComplete();
}

// From the lock at 0.65 this takes 18 steps, the last one aiming at 1.01 before SetState sets 1.
// The row is already Current when the callback runs, so the caller has only the neighbouring rows
// to correct.
engine::Routine AbstractTreeUpgradeListItem::FillRoutine(Callback onComplete) {
  while (Fill() < 1.0f) {
    SetFill(Fill() + kFillStep);
    co_await engine::WaitForEndOfFrame{};
  }
  SetState(UpgradeState::Current);
  if (onComplete) onComplete();
}

void AbstractTreeUpgradeListItem::PlayUpgradeAnimations(Callback onComplete) {
  if (upgradeEffectAnimators.empty()) {
    if (onComplete) onComplete();
    return;
  }
  StartRoutine(PlayAllAnimationsAsync(&upgradeEffectAnimators, std::move(onComplete)));
}

engine::Routine AbstractTreeUpgradeListItem::PlayAllAnimationsAsync(
    std::vector<engine::Ref<engine::Animator>>* animations, Callback onComplete) {
  while (!animations->empty()) {
    if (engine::Animator* animator = animations->front().Get()) animator->SetTrigger("CountUp");
    co_await engine::WaitForSeconds{delayForUpgradeAnimations};
    animations->erase(animations->begin());
  }
  if (onComplete) onComplete();
}

// Hides the base SetData, which is not virtual: a caller holding a base pointer has to cast to
// this type to pass the item.
void UnlockHabitatTreeUpgradeListItem::SetData(
    const std::string& ecoGenString, int level, std::shared_ptr<GameData::ItemData> itemData,
    const std::vector<std::shared_ptr<engine::Sprite>>& unlockedAnimalTypes) {
  AbstractTreeUpgradeListItem::SetData(ecoGenString, level);
  data = std::move(itemData);
  if (unlockedAnimalTypes.size() > animalTypeImages.size()) {
    engine::Debug::LogError("TreeUpgradeListItem: the row shows " +
                                std::to_string(animalTypeImages.size()) + " of " +
                                std::to_string(unlockedAnimalTypes.size()) + " animal types",
                            this);
  }
  // Stops at the shorter list: five types and three images fill three images. With fewer types
  // than images, the remaining images are left untouched.
  for (std::size_t i = 0; i < unlockedAnimalTypes.size() && i < animalTypeImages.size(); ++i) {
    engine::Image* image = animalTypeImages[i].Get();
    if (!image) continue;
    image->Node()->SetActive(true);
    image->SetSprite(unlockedAnimalTypes[i]);
  }
}

void UnlockHabitatTreeUpgradeListItem::SetState(UpgradeState value) {
  AbstractTreeUpgradeListItem::SetState(value);
  // The image stays off until LoadIcon delivers, so a row without an item, or whose sprite comes
  // back empty, shows no icon instead of an outdated one.
  if (itemImage) itemImage->SetEnabled(false);
  Show(currentLevelMarker, false);
  // A running or ready upgrade does not count as reached: it keeps the inactive frame and the dark
  // icon.
  const bool reached = value == UpgradeState::Active || value == UpgradeState::Current;
  if (listItemBackground) {
    listItemBackground->SetSprite(reached                           ? activeBG
                                  : value == UpgradeState::Inactive ? inactiveBG
                                                                    : nextUpgradeBG);
  }
  Show(activeItemFrame, reached);
  Show(inactiveItemFrame, !reached);
  if (value == UpgradeState::Current) Show(currentLevelMarker, true);
  LoadIcon(!reached);
}

void UnlockHabitatTreeUpgradeListItem::LoadIcon(bool dark) {
  if (!data) return;
  // The load outlives an inactive row: it runs on its own and checks the image still exists.
  engine::Ref<engine::Image> target = itemImage;
  auto deliver = [target](const engine::AssetPtr<engine::Sprite>& sprite) {
    engine::Image* image = target.Get();
    if (!image || !sprite) return;
    image->SetSprite(sprite);
    image->SetEnabled(true);
  };
  Quarn::Tasklet::Create(dark ? data->GetIconDark(deliver) : data->GetIcon(deliver));
}

}  // namespace Orlin::UI
