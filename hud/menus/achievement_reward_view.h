// The reward part of an achievement row: the golden acorns of the level being worked on and the
// stars of the levels claimed (one star per level, or one big star for a one-level
// achievement), switched to the done holder once every level is claimed.
#pragma once

#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class Image;
class SceneNode;
class Sprite;
}  // namespace engine
namespace Quarn {
class AdvancedText;
}

namespace Orlin::UI {

// One star: white until its level is claimed, golden after; its node's animation (when it has
// one) is its level-up effect.
class AchievementRewardStar : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(AchievementRewardStar);

  engine::Ref<engine::Image> iconRef;
  engine::AssetRef<engine::Sprite> whiteStar, goldenStar;
  engine::Ref<engine::SceneNode> levelUpParticleSystemContainer;

  bool Done() const { return done; }
  void SetDone(bool value);
  void UpdateStar();
  void PlayLevelUpEffect();
  void ResetLevelUpEffect();

 protected:
  void OnCachedEnable() override { ResetLevelUpEffect(); }

 private:
  bool done = false;
};

class AchievementRewardStarHolder : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(AchievementRewardStarHolder);

  std::vector<engine::Ref<AchievementRewardStar>> stars;
  engine::Ref<AchievementRewardStar> bigStar;

  bool BigStarActive() const { return bigStarActive; }
  void SetBigStarActive(bool value);
  int CurrentLevel() const { return currentLevel; }
  // Stars 1 to level - 1 turn golden (the big star from level 2 on).
  void SetCurrentLevel(int level);
  int MaxLevel() const { return maxLevel; }
  void SetMaxLevel(int level);
  // The effect of the star just claimed, of every claimed star, or of the big star.
  void PlayClaimEffect(bool playEffectForAllStars);

 private:
  AchievementRewardStar* Star(int level) const;

  bool bigStarActive = false;
  int currentLevel = 0;
  int maxLevel = 0;
};

class AchievementRewardView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(AchievementRewardView);

  engine::Ref<AchievementRewardStarHolder> progressStarHolder, doneStarHolder;
  engine::Ref<engine::SceneNode> progressRewardHolder;
  engine::Ref<Quarn::AdvancedText> currentReward;

  // Golden acorns of the current level, and the achievement's number of levels: set before
  // the level.
  int Reward = 0;
  int MaxLevel = 0;

  int CurrentLevel() const { return currentLevel; }
  // Shows the progress holder with the reward, or the done holder past the last level.
  void SetCurrentLevel(int level);
  void PlayClaimEffect();

 private:
  int currentLevel = 0;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::AchievementRewardStar)
ORLIN_DECLARE_TYPE(Orlin::UI::AchievementRewardStarHolder)
ORLIN_DECLARE_TYPE(Orlin::UI::AchievementRewardView)
