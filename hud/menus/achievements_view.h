// The achievements tab of the quests menu: a header and one row per achievement record, claimable
// ones first, built anew (one row a frame) each time the tab is shown. A row shows the headline,
// the description of the level being worked on, its progress bar or claim button, the level's
// golden acorns and the stars of the levels claimed; it listens to the achievement manager only
// while it is enabled.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "world/audio/sound_effect.h"

namespace engine {
class SceneNode;
}
namespace Quarn {
class AdvancedText;
}
namespace Orlin::Tutorial {
class TutorialStepComponent;
}

namespace Orlin::GameData {
class LevelData;
}
namespace Orlin::GameLogic {
class AchievementRecord;
}

namespace Orlin::UI {

class AchievementRewardStar;
class AchievementRewardView;
class ProgressBar;

class AchievementView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(AchievementView);

  engine::Ref<AchievementRewardView> rewardView;
  engine::Ref<AchievementRewardStar> arrow;
  engine::Ref<Quarn::AdvancedText> header, contentText;
  engine::Ref<engine::SceneNode> doneText;
  engine::Ref<ProgressBar> progressBar;
  engine::Ref<engine::SceneNode> claimButton, claimButtonVisualization;
  engine::Ref<engine::SceneNode> goldenAcornRewardUiVfx;

  const std::shared_ptr<GameLogic::AchievementRecord>& Record() const { return record; }
  // Binds the record and shows it (no claim effect).
  void SetRecord(std::shared_ptr<GameLogic::AchievementRecord> value);
  void UpdateText();
  void UpdateProgressBar();
  void UpdateRewardView(bool tryPlayClaimEffect);
  // The description of `level` with its amount and names filled in.
  void Localize(const GameData::LevelData& level);
  bool IsMultiTargetAchievement() const;
  void OnProgressChanged(double current, double max);
  // Claims a reached level once: the click handler stays off until the manager's answer.
  void OnClaimClicked(engine::SceneNode* clicked);
  void OnRewardClaimed(int id);
  void OnAchievementUpdated(int id);
  // Whether a click on the claim button would send a claim now.
  bool ClaimBound() const { return claimClick.Active(); }

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  void BindClaim();
  void Refresh(bool tryPlayClaimEffect);
  bool Reached() const;

  std::shared_ptr<GameLogic::AchievementRecord> record;
  engine::Subscriptions subscriptions_;
  engine::Subscription claimClick;
};

class AchievementsView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(AchievementsView);
  // Activated whenever the tab is enabled.
  engine::Ref<Tutorial::TutorialStepComponent> tutorialStep;

  engine::Ref<engine::SceneNode> content;
  engine::Ref<engine::SceneNode> achievementHeader;
  engine::Ref<AchievementView> achievementView;
  Audio::SoundEffect buttonSfx = Audio::SoundEffect::TOGGLE;

  // Takes the header and every row off the list (back to the pool for the next build).
  void Clear();
  // Claimable first, then by progress (highest first), finished ones before equal others.
  static std::vector<std::shared_ptr<GameLogic::AchievementRecord>> GetSortedAchievements();
  const std::vector<engine::Ref<AchievementView>>& Entries() const { return achievementEntries; }
  // False while the rows are still being made.
  bool Built() const { return built; }

 protected:
  void OnCachedEnable() override;

 private:
  engine::Routine CreateAchievementSlots();
  void RefreshLayout();

  std::vector<engine::Ref<AchievementView>> achievementEntries;
  engine::Ref<engine::SceneNode> headerNode;
  bool built = false;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::AchievementView)
ORLIN_DECLARE_TYPE(Orlin::UI::AchievementsView)
