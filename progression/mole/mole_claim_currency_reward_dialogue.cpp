/*
 * Pays an instant mole reward when the player taps the claim button. The mole manager's activation
 * event hands in a reward; the two instant types open the dialog, which keeps the reward and draws
 * its amount and icons from it. The tap pays from that same stored reward: eco points are added on
 * the client and saved, while golden acorns go through a server function whose success starts a
 * shop purchase at price 0. The claimed flag, cleared by each Show, limits a showing to one
 * payment.
 */
#include "progression/mole/mole_claim_currency_reward_dialogue.h"

#include <nlohmann/json.hpp>

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/hub/backend_manager.h"
#include "backend/modules/ports/service_ports.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/graphics/image.h"
#include "progression/mole/mole_reward_amounts.h"
#include "shop/shop_module.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/mole/mole_manager.h"
#include "world/player/local_player.h"
#include "world/time/orlin_time_manager.h"

ORLIN_CLASS(Orlin::UI::MoleClaimCurrencyRewardDialogue, "Orlin.UI.MoleClaimCurrencyRewardDialogue")

namespace Orlin::UI {

using GameData::MoleRewardsType;

void MoleClaimCurrencyRewardDialogue::Reflect(
    engine::ClassBuilder<MoleClaimCurrencyRewardDialogue>& b) {
  ReflectGameDialog(b);
  ORLIN_FIELDS(b, claimRewardButton, claimRewardSfx, claimRewardButtonSprite,
               ecoRewardClaimButtonSprite, goldenAcornRewardClaimButtonSprite, smallCurrencyIcon,
               rewardAmount, largeCurrencyIcon, claimEcoRewardEffect, claimGoldenAcornRewardEffect,
               largeEcoCurrencyIconName, largeGoldenAcornCurrencyIconName)
}

void MoleClaimCurrencyRewardDialogue::OnAwake() {
  AbstractDialog::OnAwake();
  // Wired once: wiring at every showing would pay a claim once per showing so far.
  if (claimRewardButton)
    Quarn::WidgetEventListener::Get(claimRewardButton.Get())
        ->onPointerClick.Add(
            [this](engine::SceneNode* n) { HandleClaimRewardButtonClickEvent(n); });
  // The handler captures a bare this, so the token is kept in activated_ and reset in OnDestroy.
  activated_ = GameLogic::MoleManager::Instance().OnMoleBoosterActivated.Subscribe(
      [this](RewardPtr reward) { HandleMoleBoosterActivated(reward); });
}

void MoleClaimCurrencyRewardDialogue::OnDestroy() {
  activated_.Reset();
  // The answer to an acorn claim is bound to this token through WhileAlive, so dropping it ends
  // that binding with the dialog.
  lifetime_.reset();
  AbstractDialog::OnDestroy();
}

void MoleClaimCurrencyRewardDialogue::HandleMoleBoosterActivated(const RewardPtr& reward) {
  // A null reward and the other reward types open nothing here.
  if (reward && (reward->Type == MoleRewardsType::InstantEco ||
                 reward->Type == MoleRewardsType::InstantGoldenAcorns))
    Show(reward);
}

void MoleClaimCurrencyRewardDialogue::Show(const RewardPtr& moleRewardToDisplay) {
  // The reward is stored before UpdateView, which reads it. Clearing claimed arms the button
  // again, even when the same reward is shown a second time.
  displayedMoleReward = moleRewardToDisplay;
  claimed = false;
  // The large icon's sprite is loaded by a routine; until it arrives the icon stays off, so the
  // picture of an earlier reward is not seen beside the new amount.
  if (largeCurrencyIcon) largeCurrencyIcon->SetEnabled(false);
  UpdateView();
  ShowInternal(nullptr, nullptr);
}

// Computed anew at each call from the current tree or the shop catalogue, not stored. The acorn
// count is widened to double so that both currencies share one return type.
double MoleClaimCurrencyRewardDialogue::RewardAmount() const {
  if (!displayedMoleReward) return 0;
  if (displayedMoleReward->Type == MoleRewardsType::InstantEco)
    return InstantEcoAmount(*displayedMoleReward);
  return static_cast<double>(InstantGoldenAcornsAmount(*displayedMoleReward));
}

void MoleClaimCurrencyRewardDialogue::UpdateView() {
  if (!displayedMoleReward) return;
  const bool eco = displayedMoleReward->Type == MoleRewardsType::InstantEco;
  Utilities* art = Utilities::Instance();
  // Type 0 is the eco icon and 1 the golden acorn icon, the same pair
  // MoleRewardDialogue::GetBoosterCurrencyIcon passes.
  if (smallCurrencyIcon && art)
    smallCurrencyIcon->SetSprite(art->GetCurrencyIconByType(eco ? 0 : 1));
  // Acorns are cast to an integer first, because std::to_string on the double 5 would print
  // 5.000000.
  if (rewardAmount)
    rewardAmount->SetText(eco ? CurrencyUtilities::CurrencyToString(RewardAmount())
                              : std::to_string(static_cast<std::int64_t>(RewardAmount())));
  if (art && largeCurrencyIcon) {
    // The callback holds its own Ref to the image instead of this, and tests it again when the
    // sprite arrives.
    engine::Ref<engine::Image> large = largeCurrencyIcon;
    art->StartRoutine(Utilities::GetOfferIconById(
        [large](const engine::AssetPtr<engine::Sprite>& sprite) {
          if (!large || !sprite) return;
          large->SetSprite(sprite);
          large->SetEnabled(true);
        },
        eco ? largeEcoCurrencyIconName : largeGoldenAcornCurrencyIconName,
        "AssetBundles/offericons"));
  }
  if (claimRewardButtonSprite)
    claimRewardButtonSprite->SetSprite(eco ? ecoRewardClaimButtonSprite.Shared()
                                           : goldenAcornRewardClaimButtonSprite.Shared());
}

void MoleClaimCurrencyRewardDialogue::HandleClaimRewardButtonClickEvent(engine::SceneNode*) {
  if (claimed || !displayedMoleReward) return;
  // Set before anything is paid, so a second tap returns above even while the server has yet to
  // answer. A refused acorn claim leaves it set until the next Show.
  claimed = true;
  const bool eco = displayedMoleReward->Type == MoleRewardsType::InstantEco;
  if (eco)
    GrantInstantEcoBooster(*displayedMoleReward);
  else
    GrantInstantGoldenAcornsBooster(*displayedMoleReward);
  // Effect and sound answer the tap itself; for acorns they do not wait for the server.
  engine::SceneNode* effect = eco ? claimEcoRewardEffect.Get() : claimGoldenAcornRewardEffect.Get();
  if (Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
      menus && effect && claimRewardButton)
    menus->PlayUiVfx(effect, claimRewardButton->GetTransform()->Position());
  if (auto* audio = Audio::OrlinAudioManager::Instance()) audio->PlaySoundEffect(claimRewardSfx);
}

void MoleClaimCurrencyRewardDialogue::GrantInstantEcoBooster(
    const GameData::MoleRewardsData& reward) {
  // Comes from the same function as the label. A RewardValue of 20 with 10,000 points required
  // adds 2,000.
  GameLogic::LocalPlayer::Instance().AddEcoPoints(InstantEcoAmount(reward));
  // A reward paid for with a video: on disk at once.
  GameLogic::SaveAndCommit(GameLogic::LocalPlayer::Instance());
}

void MoleClaimCurrencyRewardDialogue::GrantInstantGoldenAcornsBooster(
    const GameData::MoleRewardsData& reward) {
  const auto& backend = Backend::BackendServices::Current().backend;
  if (!backend) {
    engine::Debug::LogError("MoleClaimCurrencyRewardDialogue: no backend for the acorn claim");
    return;
  }
  // For acorns RewardValue is a tier number: 1 gives "reward_tier_1". InstantGoldenAcornsAmount
  // looks up the same id, so the amount shown and the item bought come from one catalogue entry.
  const std::string itemId = "reward_tier_" + std::to_string(reward.RewardValue);
  // Captures nothing of the dialog, so the copy in the error callback below, which is not bound to
  // lifetime_, can run after the dialog is gone.
  const auto refused = [](const std::string& why) {
    engine::Debug::LogError("The mole's acorn reward was not granted: " + why);
  };
  // The server records the claim (once per mole cooldown) and only then hands the tier out at
  // price 0; the acorns it grants are the balance's.
  backend->ExecuteFunction(
      Backend::Function(kClaimFunction, nlohmann::json{{"rewardId", reward.ID}}),
      Backend::WhileAlive(lifetime_,
                          [itemId, refused](const engine::services::FunctionResult& answer) {
                            // A refusal can come as answer.error or as an "error" key inside the
                            // function's result; both must stop here, ahead of the purchase. A
                            // failed call takes the separate error callback.
                            if (answer.error) return refused(answer.error->message);
                            if (answer.result && answer.result->contains("error"))
                              return refused(answer.result->at("error").dump());
                            auto* hub = Backend::BackendManager::Instance();
                            if (!hub) return refused("no backend hub");
                            hub->Shop().Purchase(itemId, Shop::ShopModule::kHardCurrency, 0,
                                                 Shop::PurchaseType::MoleReward, nullptr, nullptr);
                          }),
      [refused](const engine::services::BackendError& error) { refused(error.Report()); });
}

}  // namespace Orlin::UI
