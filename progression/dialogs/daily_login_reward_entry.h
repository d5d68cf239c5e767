// One day of the daily-login calendar: its day label, up to two rewards (icon, amount, currency),
// and which of its states shows (claimed, counting down to the next day, claimable, locked).
// A claim asks the backend first and buys the acorn and consumable rewards only on its answer;
// the day counts as claimed once every reward went through (a failed purchase leaves the day
// claimable, and a later tap retries only what is still missing).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/art/art_lists.h"
#include "backend/gamedata/booster_data.h"
#include "backend/gamedata/progression_data.h"
#include "engine/core/routine.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class Image;
}
namespace Quarn {
class AdvancedText;
}

namespace Orlin::GameLogic {

class DailyLoginRewardEntry : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(DailyLoginRewardEntry);

  using Done = std::function<void(bool succeeded)>;
  static constexpr const char* kOfferIcons = "AssetBundles/offericons";
  static constexpr const char* kConsumableOfferIcons = "AssetBundles/consumableoffericons";

  engine::Ref<Quarn::AdvancedText> dayText;
  engine::Ref<engine::Image> firstRewardIcon, secondRewardIcon;
  engine::Ref<Quarn::AdvancedText> firstRewardAmountValue, secondRewardAmountValue;
  engine::Ref<engine::Image> firstRewardCurrencyIcon, secondRewardCurrencyIcon;
  engine::Ref<engine::Image> checkMarkIcon;
  engine::Ref<engine::SceneNode> claimedTextContainer, activeProgressBarContainer;
  engine::Ref<engine::Image> remainingTimeFillImage;
  engine::Ref<Quarn::AdvancedText> remainingTimeText;
  engine::Ref<engine::SceneNode> collectRewardContainer, lockedProgressBarContainer;
  engine::Ref<engine::SceneNode> collectRewardInteractableArea;
  engine::Ref<engine::Image> mysticalIcon;
  engine::Ref<engine::SceneNode> claimEcoRewardVfx, claimGoldenAcornRewardVfx, selectedVfx;
  std::string dayLocaKey = "MENU_DAILY_LOGIN_DAY_LABEL";

  // Takes the row and whether it is claimed, finds its consumable and fills the slots. A copy
  // taken again from the pool is set up anew for its new row.
  void Initialize(std::shared_ptr<const GameData::DailyLoginBonusData> rewardData, bool claimed);
  void SetupUI();
  void UpdateDisplayedContainers();
  // The countdown to the end of the game-clock day; at its end the containers follow.
  void HandleTimerTick();
  void Activate();

  // Claims the day when it is claimable (and no claim of it is under way): the backend's claim,
  // then each reward in order; on success the menu moves on and everything is saved at once.
  void TryClaimRewards(engine::SceneNode* clicked);
  // Grants reward `rewardIdx`; `done` hears whether it went through.
  void ClaimReward(int rewardIdx, Done done);
  void PlayClaimRewardVfx(int rewardIdx);
  // Buys `amount` copies of the consumable one after another; a failure stops the rest.
  void PurchaseConsumableAmount(int consumableId, int amount, Done done);
  engine::Routine GetRewardIconByIndex(Art::SpriteCallback result, int rewardIdx) const;
  double GetRewardAmountValueByIndex(int rewardIdx) const;
  std::shared_ptr<engine::Sprite> GetRewardCurrencyIcon(int rewardIdx) const;

  std::string DayText() const;
  int Day() const { return rewardData ? rewardData->Day : 0; }
  bool IsActive() const { return isActive; }
  bool IsClaimed() const { return isClaimed; }
  bool IsClaiming() const { return isClaiming; }
  // Its day is the day of the table's last row.
  bool IsLastDay() const;
  bool HasActiveCooldownTimer() const;
  // Active, not claimed and no cooldown.
  bool IsClaimable() const;
  const std::shared_ptr<const GameData::ConsumableData>& ConsumableReward() const {
    return consumableReward;
  }
  const std::shared_ptr<const GameData::ConsumableData>& GetConsumable() const {
    return consumableReward;
  }
  const std::shared_ptr<const GameData::DailyLoginBonusData>& RewardData() const {
    return rewardData;
  }

 protected:
  void OnDestroy() override;

 private:
  const GameData::DailyLoginRewardData* Reward(int rewardIdx) const;
  void SetupSlot(int rewardIdx);
  void GrantNext(std::size_t rewardIdx);
  void FinishClaim();
  void ScheduleMythicalReminder() const;

  std::shared_ptr<const GameData::DailyLoginBonusData> rewardData;
  bool isInitialized = false;
  bool isActive = false;
  bool isClaimed = false;
  std::shared_ptr<const GameData::ConsumableData> consumableReward;
  // A claim under way; the backend granted today's claim; what each reward still has to grant.
  bool isClaiming = false;
  bool claimGranted = false;
  std::vector<int> pendingGrants;
  std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::DailyLoginRewardEntry)
