// The shop's booster page: one card per global booster (buy and level it up with eco points,
// start it, reset its cooldown by a rewarded video) and one card per consumable of the store,
// which opens the consumable purchase dialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/services/backend/backend_types.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class Button;
class Image;
class SceneNode;
class Text;
class Transform;
}  // namespace engine
namespace Quarn {
class AdvancedText;
}
namespace Orlin::Tutorial {
class TutorialStepComponent;
}

namespace Orlin::GameData {
class BoosterLevels;
class ConsumableData;
}  // namespace Orlin::GameData
namespace Orlin::GameLogic {
class BoosterRecord;
}
namespace Orlin::UI {
class UISyncTextCounter;
class UITextCounterElement;
}  // namespace Orlin::UI

namespace Orlin::Shop {

// A span of seconds as the booster cards write it: 300 reads "5 min", 90 "1:30 min", 45 "45 s"
// ("0:45 min" with minutes forced), 3600 "1 h", -60 with its sign "-1 min". Only the hours,
// minutes and seconds of the span are read (whole days are dropped); nothing to write reads "0".
std::string BoosterDuration(int seconds, bool withSign = false, bool minutesForced = false);

class ShopBoosterEntry : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ShopBoosterEntry);

  engine::Ref<engine::Text> nameText, descriptionText, maxLevelText, effectNameText, costText,
      upgradeButtonLabel;
  engine::Ref<engine::Image> icon, cooldownFillImage;
  engine::Ref<Quarn::AdvancedText> levelText, currentEffectValueText, upgradedEffectValueText,
      currentDurationText, upgradedDurationText, currentCooldownText, upgradedCooldownText;
  engine::Ref<engine::SceneNode> ecoPointIcon, upgradedValueContainer, upgradedDurationContainer,
      upgradedCooldownContainer, maxLevelContainer, instantBoosterVfx;
  std::vector<engine::Ref<engine::Text>> currentCooldownDuration;
  engine::Ref<engine::Button> upgradeButton, useButton, resetCooldownButton;
  engine::Ref<UI::UISyncTextCounter> syncTextCounter;
  engine::Ref<UI::UITextCounterElement> levelCounter, effectCounter, durationCounter,
      cooldownCounter;
  std::string noDurationLocaKey = "MENU_SHOP_BOOSTER_NO_DURATION_LABEL";
  std::string upgradeButtonLabelLocaKey = "BUTTON_UPGRADE_LABEL";
  std::string buyButtonLabelLocaKey = "BUTTON_BUY_LABEL";

  // Sets the card up for the record; a second call does nothing.
  void Initialize(std::shared_ptr<GameLogic::BoosterRecord> record);
  void UpdateView();
  void HandleBoosterTick();
  void TryPurchaseLevelUp();
  void OnUseClicked();
  void OnResetCooldownClicked();
  void HandleBoosterValueTextsUpdated();

  const std::shared_ptr<GameLogic::BoosterRecord>& Record() const { return record; }
  bool IsCountingUp() const { return countingUp; }
  // The eco points a level-up (or the purchase) costs now.
  double CostAmount() const;
  // A row's effect: its value, for the instant booster that share of the next tree step.
  double EffectValue(const GameData::BoosterLevels& row) const;

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  const GameData::BoosterLevels* CurrentRow() const;
  const GameData::BoosterLevels* UpgradedRow() const;
  bool IsBought() const;
  bool IsAtTop() const;
  bool IsInstant() const;
  void UpdateUpgradeButton();
  void FinishCountUp();

  std::shared_ptr<GameLogic::BoosterRecord> record;
  std::string effectPrefix = "+";
  std::string effectSuffix = "%";
  bool isInitialized = false;
  bool countingUp = false;
  std::vector<UI::UITextCounterElement*> counterElements;
  engine::Subscriptions subscriptions_;
};

class ShopConsumableOffer : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ShopConsumableOffer);

  engine::Ref<engine::Text> nameText, descriptionText, ownedAmountText, effectNameText,
      effectValueText, durationText, costText;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Button> buyButton;
  std::string ecoGenLocaKey = "MENU_CONSUMABLES_ECOGEN_LABEL";

  void Initialize(engine::services::StoreItem item);
  void RefreshOwnedConsumableAmount();
  void UpdateConsumableOffer(const engine::services::ItemInstance& instance);
  void OnBuyClicked();
  const engine::services::StoreItem& OfferData() const { return offerData; }

 protected:
  void OnDestroy() override;

 private:
  void Draw();

  engine::services::StoreItem offerData;
  std::shared_ptr<GameData::ConsumableData> consumableData;
  int consumableId = 0;
  engine::Subscriptions subscriptions_;
};

class ShopBoosterView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ShopBoosterView);
  // Activated in order once the page is built.
  std::vector<engine::Ref<Tutorial::TutorialStepComponent>> tutorialSteps;

  engine::Ref<engine::SceneNode> boosterBlueprint, consumableOfferBlueprint;
  engine::Ref<engine::Transform> boosterContainer, consumableOfferContainer;

  const std::vector<engine::Ref<ShopBoosterEntry>>& BoosterEntries() const {
    return instantiatedBoosterEntries;
  }
  const std::vector<engine::Ref<ShopConsumableOffer>>& ConsumableOffers() const {
    return instantiatedConsumableOffers;
  }

 protected:
  void OnCachedEnable() override;
  void OnDestroy() override;

 private:
  bool isInitialized = false;
  std::vector<engine::Ref<ShopBoosterEntry>> instantiatedBoosterEntries;
  std::vector<engine::Ref<ShopConsumableOffer>> instantiatedConsumableOffers;
  engine::Subscriptions subscriptions_;
};

}  // namespace Orlin::Shop

ORLIN_DECLARE_TYPE(Orlin::Shop::ShopBoosterEntry)
ORLIN_DECLARE_TYPE(Orlin::Shop::ShopConsumableOffer)
ORLIN_DECLARE_TYPE(Orlin::Shop::ShopBoosterView)
