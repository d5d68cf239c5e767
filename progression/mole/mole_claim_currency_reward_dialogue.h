// The small dialog that pays an instant mole reward: eco points, or the golden acorns of a reward
// tier, which the server grants against a claim it limits to one per mole cooldown. Opens when
// such a reward starts; the claim pays once per showing, the close button hides it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backend/gamedata/booster_data.h"
#include "engine/core/event.h"
#include "engine/render/sprite.h"
#include "hud/abstract_dialog.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Image;
}
namespace Quarn {
class AdvancedText;
}

namespace Orlin::UI {

class MoleClaimCurrencyRewardDialogue : public AbstractDialog<MoleClaimCurrencyRewardDialogue> {
 public:
  ORLIN_REFLECT(MoleClaimCurrencyRewardDialogue);

  using RewardPtr = std::shared_ptr<GameData::MoleRewardsData>;
  // The server function that records an acorn claim of the mole.
  static constexpr const char* kClaimFunction = "ClaimMoleReward";

  engine::Ref<engine::SceneNode> claimRewardButton;
  Audio::SoundEffect claimRewardSfx = Audio::SoundEffect::BUTTON;
  engine::Ref<engine::Image> claimRewardButtonSprite;
  engine::AssetRef<engine::Sprite> ecoRewardClaimButtonSprite;
  engine::AssetRef<engine::Sprite> goldenAcornRewardClaimButtonSprite;
  engine::Ref<engine::Image> smallCurrencyIcon;
  engine::Ref<Quarn::AdvancedText> rewardAmount;
  engine::Ref<engine::Image> largeCurrencyIcon;
  engine::Ref<engine::SceneNode> claimEcoRewardEffect;
  engine::Ref<engine::SceneNode> claimGoldenAcornRewardEffect;
  std::string largeEcoCurrencyIconName = "ECO_2_OfferIcon";
  std::string largeGoldenAcornCurrencyIconName = "HC_3_OfferIcon";

  // Shows the reward's amount and currency.
  void Show(const RewardPtr& moleRewardToDisplay);
  void UpdateView();
  // Pays the shown reward, once per showing.
  void HandleClaimRewardButtonClickEvent(engine::SceneNode* node);
  void GrantInstantEcoBooster(const GameData::MoleRewardsData& reward);
  // Asks the server for the claim; when it grants it, takes the tier's acorns at price 0.
  void GrantInstantGoldenAcornsBooster(const GameData::MoleRewardsData& reward);

  engine::Image* SmallCurrencyIcon() const { return smallCurrencyIcon.Get(); }
  double RewardAmount() const;
  engine::Image* ClaimRewardButtonSprite() const { return claimRewardButtonSprite.Get(); }
  const RewardPtr& DisplayedMoleReward() const { return displayedMoleReward; }
  bool Claimed() const { return claimed; }

 protected:
  void OnAwake() override;
  void OnDestroy() override;
  void UpdateDataInternal() override {}

 private:
  void HandleMoleBoosterActivated(const RewardPtr& reward);

  RewardPtr displayedMoleReward;
  bool claimed = false;
  engine::Subscription activated_;
  std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::MoleClaimCurrencyRewardDialogue)
