// The item detail dialog: one habitat item with its name, description, level, data sheet and
// the animals it attracts, and its three eco-point actions: buy, upgrade and (opened from the
// placement menu) place into the chosen socket.
#pragma once

#include <memory>
#include <vector>

#include "collection/collection_ui.h"
#include "collection/detail/overview_dialogue.h"
#include "engine/core/object.h"
#include "hud/abstract_dialog.h"
#include "hud/hud.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Button;
class Image;
class SceneNode;
class Text;
}  // namespace engine
namespace Quarn {
class AdvancedText;
}
namespace Orlin::GameData {
class ItemData;
}
namespace Orlin::GameLogic {
class ItemRecord;
class SocketController;
}  // namespace Orlin::GameLogic

namespace Orlin::UI {

class ItemGalleryAnimalRow;
class ItemGalleryDataSheet;
class UISyncTextCounter;
class UITextCounterElement;
class UpgradeButton;

class ItemDetailDialogue : public AbstractDialog<ItemDetailDialogue> {
 public:
  ORLIN_REFLECT(ItemDetailDialogue);

  // The flag the tutorial reads once an item was placed through the dialog.
  static constexpr const char* kItemSwappedKey = "ItemSwapped";

  Audio::SoundEffect showDialogueSfx = Audio::SoundEffect::INFORMATION_PANEL;
  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;
  Audio::SoundEffect placeItemSfx = Audio::SoundEffect::PLACE_ITEM;
  engine::Ref<engine::Text> nameText, descriptionText;
  engine::Ref<engine::Image> background, icon, categoryIcon;
  engine::Ref<Quarn::AdvancedText> currentLevel, maxLevel;
  engine::Ref<UpgradeButton> upgradeButton, buyButton;
  engine::Ref<engine::Button> placeButton;
  engine::Ref<ItemGalleryDataSheet> dataSheet;
  engine::Ref<ItemGalleryAnimalRow> animalRow;
  engine::Ref<engine::SceneNode> unlockedContainer, lockedContainer;
  engine::Ref<UISyncTextCounter> syncTextCounter;
  engine::Ref<UITextCounterElement> levelTextCounterElement, capacityTextCounterElement;

  // Opens the dialog on the item; `socketController` is the socket to place into (none from the
  // close-up).
  void Show(std::shared_ptr<GameLogic::ItemRecord> itemRecord,
            GameLogic::SocketController* socketController, bool openedForItemPlace);
  void UpdateView();
  void UpdateViewOverTime();
  // The tree level of the first socket group that lists the sort; -1 when none does.
  static int GetRequiredTreeLevelByItemSort(int sort);
  static void SetButtonInteractableState(engine::Button* button, bool isInteractable);
  static void SetUpgradeButtonInteractableState(UpgradeButton* button, bool isInteractable);

  void OnBuyItem(double costs);
  void OnUpgradeItem(double costs);
  void OnPlaceButtonClick();
  void OnCloseClicked();
  void HandleEcoPointsChangedEvent(double oldEcoPointsValue, double ecoPoints);
  void HandleItemValueTextsUpdated();

  // The close button and the blocker close as the back button does.
  void HandleCloseButtonClickedEvent(engine::SceneNode* node) override;
  void HandleBlockerClickedEvent(engine::SceneNode* node) override;

  const std::shared_ptr<GameLogic::ItemRecord>& CurrentRecord() const { return currentRecord; }
  bool OpenedForItemPlace() const { return openedForItemPlace; }
  bool IsCountingUp() const { return countUp.Running(); }

 protected:
  void OnAwake() override;
  void OnCachedEnable() override;
  void OnDisable() override;
  void UpdateDataInternal() override {}

 private:
  std::shared_ptr<GameLogic::ItemRecord> currentRecord;
  std::shared_ptr<GameData::ItemData> currentData;
  engine::Ref<GameLogic::SocketController> currentSocketController;
  bool openedForItemPlace = false;
  std::vector<UITextCounterElement*> textCounterElements;
  // This dialog's entry on the HUD's back-button stack while it is shown.
  HUD::CloseActionId closeAction = 0;
  Collection::CountUp countUp;
};

// A second, minimal item dialog that nothing opens.
class ItemOverviewDialogue : public OverviewDialogue<ItemOverviewDialogue, GameLogic::ItemRecord> {
 public:
  ORLIN_REFLECT(ItemOverviewDialogue);

  const std::shared_ptr<GameLogic::ItemRecord>& ItemRecord() const { return ShownRecord(); }
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::ItemDetailDialogue)
ORLIN_DECLARE_TYPE(Orlin::UI::ItemOverviewDialogue)
