// One row of the consumables menu: a consumable the socket's item accepts, with its name, what it
// does and for how long, how many the player owns, its price, and the buttons to buy one (the
// shop's confirmation) and use one. Using consumes a unit on the backend; only once the backend
// confirms does the consumable start on the item the row was used on, and only then do the tasks
// and achievements count the use. While this consumable runs on the item the row shows its
// countdown.
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/services/backend/backend_types.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class Button;
class Image;
class SceneNode;
}  // namespace engine
namespace Quarn {
class AdvancedText;
}
namespace Orlin::GameData {
class ConsumableData;
}
namespace Orlin::GameLogic {
class ActiveConsumable;
class ItemRecord;
class SocketController;
}  // namespace Orlin::GameLogic

namespace Orlin::UI {

class ConsumableView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ConsumableView);

  engine::Ref<Quarn::AdvancedText> consumableName, consumableDescription;
  engine::Ref<engine::Image> consumableIcon;
  engine::Ref<Quarn::AdvancedText> ownedConsumableAmount, effectName, effectValue,
      effectDurationValue;
  engine::Ref<engine::Image> remainingTimeFilling;
  engine::Ref<Quarn::AdvancedText> remainingTimeValue;
  engine::Ref<engine::Button> useButton;
  engine::Ref<Quarn::AdvancedText> costAmount;
  engine::Ref<engine::Button> buyButton;
  engine::Ref<engine::SceneNode> activeConsumableOverlay, useConsumableTextContainer,
      activeConsumableTextContainer;
  std::string ecoGenLocaKey = "MENU_CONSUMABLES_ECOGEN_LABEL";

  // "5 min", "4:59 min", "4:05 min", "0:30 min": the minutes part and, when there are any, the
  // seconds (hours are not shown).
  static std::string RemainingTimeText(int seconds);
  // "x2", "x1.5": the boost as a factor.
  static std::string EffectValueText(int boostPercentage);
  // "5 min", "1.5 min": the full duration in minutes.
  static std::string DurationText(int seconds);

  // Binds the row (a second call before Shutdown does nothing).
  void Initialize(std::shared_ptr<GameData::ConsumableData> consumableData,
                  engine::services::StoreItem offerData,
                  GameLogic::SocketController* currentSocketController);
  void Shutdown();
  void UpdateView();
  void UpdateActiveConsumableUiFeedback(bool isThisConsumableActive);
  void RefreshLayout();
  // Uses one unit on the socket's current item; also run by the replacement confirmation.
  void UseConsumable();

  std::string ConsumableName() const;
  std::string ConsumableDescription() const;
  int OwnedConsumableAmount() const;
  std::string EffectName() const;
  int EffectValue() const;
  int EffectDurationValue() const;
  int CostAmount() const;

  void HandleBuyButtonClickedEvent();
  void HandleUseButtonClickedEvent();
  void HandleConsumableUpdatedEvent(const engine::services::ItemInstance& updatedItemInstance);
  void HandleConsumableActivation(GameLogic::ActiveConsumable* activeConsumable,
                                  int socketActivatedOnId);
  void HandleActiveConsumableTick(int remainingTimeInSeconds);
  void HandleActiveConsumableExpired(GameLogic::ActiveConsumable* expiredConsumable);
  void HandleActiveConsumableDeactivation(GameLogic::ActiveConsumable* deactivatedConsumable);
  // The backend's answer to a use: the row's own texts and buttons (the item and the progress
  // are applied whether or not the row still exists).
  void OnItemConsumedSuccess(const engine::services::ConsumeResult& result);
  void OnItemConsumedError(const engine::services::BackendError& error);

  const std::shared_ptr<GameData::ConsumableData>& Data() const { return consumableData; }
  const engine::services::StoreItem& Offer() const { return offerData; }
  bool IsInitialized() const { return isInitialized; }

 protected:
  void OnCachedEnable() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<GameLogic::ItemRecord> CurrentItem() const;
  int Id() const;
  bool IsThisRunning(const GameLogic::ActiveConsumable* consumable) const;
  void Bind(GameLogic::ActiveConsumable* consumable);
  void Unbind();
  engine::Routine WaitAndRefreshLayout();

  std::shared_ptr<GameData::ConsumableData> consumableData;
  engine::services::StoreItem offerData;
  engine::Ref<GameLogic::SocketController> currentSocketController;
  bool isInitialized = false;
  // The item and running consumable this row listens to.
  std::shared_ptr<GameLogic::ItemRecord> boundItem;
  GameLogic::ActiveConsumable* boundConsumable = nullptr;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::ConsumableView)
