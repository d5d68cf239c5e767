/*
 * Draws an achievement's claimed levels as stars and its current reward as a number. The view
 * picks one of two star holders by comparing the level with MaxLevel, and the holder passes done
 * states and effects on to its stars. Levels count from 1 and name the level being worked on, so
 * the claimed ones are those below it. The maximum has to be set before the level, and the level
 * before a claim effect is played.
 */
#include "hud/menus/achievement_reward_view.h"

#include <string>

#include "engine/anim/animation.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/graphics/image.h"
#include "ui_framework/text/advanced_text.h"

ORLIN_CLASS(Orlin::UI::AchievementRewardStar, "Orlin.UI.AchievementRewardStar")
ORLIN_CLASS(Orlin::UI::AchievementRewardStarHolder, "Orlin.UI.AchievementRewardStarHolder")
ORLIN_CLASS(Orlin::UI::AchievementRewardView, "Orlin.UI.AchievementRewardView")

namespace Orlin::UI {

namespace {

// Takes a node or a component: a component is shown or hidden through its node, and an empty
// reference is skipped.
template <class T>
void SetShown(const engine::Ref<T>& target, bool shown) {
  if (!target) return;
  if constexpr (std::is_same_v<T, engine::SceneNode>)
    target->SetActive(shown);
  else
    target->Node()->SetActive(shown);
}

}  // namespace

// ---- star ---------------------------------------------------------------------------------

void AchievementRewardStar::Reflect(engine::ClassBuilder<AchievementRewardStar>& b) {
  ORLIN_FIELDS(b, iconRef, whiteStar, goldenStar, levelUpParticleSystemContainer)
  ORLIN_PRIVATE_FIELDS(b, done)
}

void AchievementRewardStar::SetDone(bool value) {
  done = value;
  UpdateStar();
}

void AchievementRewardStar::UpdateStar() {
  if (iconRef) iconRef->SetSprite(done ? goldenStar : whiteStar);
}

void AchievementRewardStar::PlayLevelUpEffect() {
  if (auto* animation = Node()->GetComponent<engine::Animation>()) animation->Play();
  if (levelUpParticleSystemContainer) levelUpParticleSystemContainer->SetActive(true);
}

// Called on enable as well, so a star hidden in the middle of its effect comes back at rest:
// animation at its start, scale 1, particles off.
void AchievementRewardStar::ResetLevelUpEffect() {
  if (auto* animation = Node()->GetComponent<engine::Animation>()) {
    animation->Stop();
    animation->Rewind();
  }
  cachedTransform()->SetLocalScale(glm::vec3(1.0f));
  if (levelUpParticleSystemContainer) levelUpParticleSystemContainer->SetActive(false);
}

// ---- star holder --------------------------------------------------------------------------

void AchievementRewardStarHolder::Reflect(engine::ClassBuilder<AchievementRewardStarHolder>& b){
    ORLIN_FIELDS(b, stars, bigStar) ORLIN_PRIVATE_FIELDS(b, bigStarActive, currentLevel, maxLevel)}

AchievementRewardStar* AchievementRewardStarHolder::Star(int level) const {
  // Levels are 1-based: with three stars, 1 to 3 map to indices 0 to 2, while 0 and 4 give
  // nullptr, which callers test for.
  if (level < 1 || level > static_cast<int>(stars.size())) return nullptr;
  return stars[static_cast<std::size_t>(level - 1)].Get();
}

void AchievementRewardStarHolder::SetBigStarActive(bool value) {
  bigStarActive = value;
  SetShown(bigStar, value);
  // Only as many small stars as the achievement has levels.
  for (int level = 1; level <= static_cast<int>(stars.size()); ++level)
    SetShown(stars[static_cast<std::size_t>(level - 1)], !value && level <= maxLevel);
}

void AchievementRewardStarHolder::SetMaxLevel(int level) {
  maxLevel = level;
  // Decides between the big star and the small ones, so it must run before SetCurrentLevel, which
  // branches on that choice.
  SetBigStarActive(level == 1);
}

void AchievementRewardStarHolder::SetCurrentLevel(int level) {
  currentLevel = level;
  if (bigStarActive) {
    // The big star stands for a single level, so it is claimed once the current level has moved on
    // to 2.
    if (bigStar) bigStar->SetDone(level > 1);
    return;
  }
  // A reused row starts from another record: every star is set, not only the claimed ones.
  for (int i = 1; i <= static_cast<int>(stars.size()); ++i)
    if (AchievementRewardStar* star = Star(i)) star->SetDone(i < level);
}

void AchievementRewardStarHolder::PlayClaimEffect(bool playEffectForAllStars) {
  if (bigStarActive) {
    if (bigStar) bigStar->PlayLevelUpEffect();
    return;
  }
  if (!playEffectForAllStars) {
    // The level has already advanced when the effect plays: at current level 3 the star just
    // claimed is number 2. At level 1 this asks for star 0 and nothing plays.
    if (AchievementRewardStar* star = Star(currentLevel - 1)) star->PlayLevelUpEffect();
    return;
  }
  for (int i = 1; i < currentLevel; ++i)
    if (AchievementRewardStar* star = Star(i)) star->PlayLevelUpEffect();
}

// ---- reward view --------------------------------------------------------------------------

void AchievementRewardView::Reflect(engine::ClassBuilder<AchievementRewardView>& b) {
  ORLIN_FIELDS(b, progressStarHolder, doneStarHolder, progressRewardHolder, currentReward)
  ORLIN_PRIVATE_FIELDS(b, currentLevel)
}

void AchievementRewardView::SetCurrentLevel(int level) {
  currentLevel = level;
  // With MaxLevel 3, level 3 is still in progress and level 4 means everything is claimed.
  const bool finished = level > MaxLevel;
  AchievementRewardStarHolder* shown = (finished ? doneStarHolder : progressStarHolder).Get();
  SetShown(finished ? progressStarHolder : doneStarHolder, false);
  SetShown(progressRewardHolder, !finished);
  if (!finished && currentReward) currentReward->SetText(std::to_string(Reward));
  if (!shown) return;
  shown->SetMaxLevel(MaxLevel);
  shown->SetCurrentLevel(level);
  // Shown before any PlayClaimEffect call: stars reset their effect when enabled, so an effect
  // started earlier would be undone here.
  shown->Node()->SetActive(true);
}

void AchievementRewardView::PlayClaimEffect() {
  if (currentLevel > MaxLevel) {
    if (doneStarHolder) doneStarHolder->PlayClaimEffect(true);
  } else if (progressStarHolder) {
    progressStarHolder->PlayClaimEffect(false);
  }
}

}  // namespace Orlin::UI
