// The habitat tab of the gallery: the items by socket type (root, ground, trunk, treetop), locked
// below the tree level their sockets ask for, counted as collected once the tree allows them, and
// a detail view in which the player buys an item or upgrades a bought one, reads its capacity and
// the animals it attracts; browsing skips the items the tree does not allow yet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "collection/collection_ui.h"
#include "collection/gallery/gallery_views.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/events/reset_event.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Image;
class SceneNode;
class Sprite;
class Text;
class Toggle;
class ToggleGroup;
class Transform;
}  // namespace engine
namespace Quarn {
class AdvancedText;
}
namespace Orlin::GameData {
class ItemData;
}
namespace Orlin::GameLogic {
class ItemRecord;
}

namespace Orlin::Tutorial {
class TutorialStepComponent;
}

namespace Orlin::UI {

class ItemGalleryAnimalRow;
class ItemGalleryCard;
class ItemGalleryCategoryView;
class ItemGalleryDataSheet;
class ItemGalleryDetailView;
class UISyncTextCounter;
class UITextCounterElement;
class UpgradeButton;

// The current tree's level (0 without a tree).
int CurrentTreeLevel();

class ItemGalleryMenu : public GalleryPage<ItemGalleryCategoryView, ItemGalleryDetailView> {
 public:
  ORLIN_REFLECT(ItemGalleryMenu);

  // Started every time the page is enabled.
  engine::Ref<Tutorial::TutorialStepComponent> tutorialStep;

  // Builds the category bar once.
  void Init();

 protected:
  void OnCachedEnable() override;
  void OnCachedAwake() override { Init(); }
};

class ItemGalleryCardData {
 public:
  std::shared_ptr<GameData::ItemData> Data;
  int RequiredTreeLevel = -1;
};

class ItemGalleryCategoryView : public GalleryCategoryView {
 public:
  ORLIN_REFLECT(ItemGalleryCategoryView);
  using ItemType = GameData::ItemEnum::ItemType;

  Audio::SoundEffect showItemCardSfx = Audio::SoundEffect::INFORMATION_PANEL;
  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;
  engine::Ref<ItemGalleryCard> card;

  ItemType Type() const { return type; }
  void SetType(ItemType value);
  void SetTypeField(ItemType value) { type = value; }
  void SetDetailView(ItemGalleryDetailView* view);

  void Setup();
  void UpdateCollected();
  void UpdateView();
  void CleanListTransform();
  // Bound in the scene to the toggle's change; also run when the view is enabled.
  void ToggleValueChanged(bool change);
  void HandleNotifierChanged(const std::string& targetType);
  void OnCardClicked(int index, std::shared_ptr<GameData::ItemData> data);

  const std::vector<std::shared_ptr<GameData::ItemData>>& ItemSettings() const {
    return itemSettings;
  }

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  void UpdateBadge();

  ItemType type = ItemType::Root;
  engine::Ref<ItemGalleryDetailView> detailView;
  std::vector<std::shared_ptr<GameData::ItemData>> itemSettings;
};

class ItemGalleryCard : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ItemGalleryCard);

  // (the card's place in its category, the item) when an allowed card is tapped.
  static inline Quarn::ResetEvent<int, std::shared_ptr<GameData::ItemData>> OnCardClicked;

  engine::Ref<engine::SceneNode> lockedContainer, unlockedContainer, notBoughtContainer;
  engine::Ref<engine::Image> background, icon;
  engine::Ref<Quarn::AdvancedText> currentLevel, maxLevel, notBoughtCurrentLevel, notBoughtMaxLevel;
  engine::Ref<engine::SceneNode> notifier;

  int Index = 0;

  const ItemGalleryCardData& CardData() const { return cardData; }
  // Sets the card's item and runs SetupCard.
  void SetCardData(ItemGalleryCardData data);
  void SetupCard();
  // Bound in the scene to the card's click.
  void ToggleView();
  void OnUpgrade(GameLogic::ItemRecord* changed);
  bool Locked() const;

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<GameLogic::ItemRecord> record;
  ItemGalleryCardData cardData;
  engine::Subscriptions subscriptions_;
};

class ItemGalleryDetailView : public GalleryDetailView {
 public:
  ORLIN_REFLECT(ItemGalleryDetailView);

  engine::Ref<engine::Text> nameText, descriptionText;
  engine::Ref<engine::Image> background, icon;
  engine::Ref<Quarn::AdvancedText> currentLevel, maxLevel;
  engine::Ref<engine::Image> categoryIcon;
  engine::Ref<UpgradeButton> upgradeButton, buyButton;
  engine::Ref<engine::SceneNode> closeButton;
  engine::Ref<ItemGalleryDataSheet> dataSheet;
  engine::Ref<ItemGalleryAnimalRow> animalRow;
  engine::Ref<engine::SceneNode> unlockedContainer, lockedContainer;
  engine::Ref<UISyncTextCounter> syncTextCounter;
  engine::Ref<UITextCounterElement> levelTextCounterElement, capacityTextCounterElement;

  // Browses this list (stores its length) and shows entry CurrentIndex.
  void SetItemCategoryData(std::vector<std::shared_ptr<GameData::ItemData>> list);
  // Browsing goes past the items the tree does not allow yet.
  void UpdateView(const std::string& direction) override;
  void OnBuyItem(double costs);
  void OnUpgradeItem(double costs);
  void HandleEcoPointsChangedEvent(double oldEcoPointsValue, double ecoPoints);
  void UpdateViewOverTime();
  void HandleItemValueTextsUpdated();

  const std::shared_ptr<GameData::ItemData>& CurrentData() const { return currentData; }
  bool IsCountingUp() const { return countUp.Running(); }

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDisable() override;
  bool Shown(int index) const override;

 private:
  // The bought item's next level exists and the tree allows it.
  bool NextLevelAllowed() const;
  // The upgrade's price (bought) or the item's (not bought); a level below the highest.
  double CurrentCost() const;
  bool Payable(double ecoPoints) const;

  std::shared_ptr<GameLogic::ItemRecord> currentRecord;
  std::shared_ptr<GameData::ItemData> currentData;
  std::vector<std::shared_ptr<GameData::ItemData>> itemCategoryData;
  std::vector<UITextCounterElement*> textCounterElements;
  Collection::CountUp countUp;
  engine::Subscriptions subscriptions_, enabledSubscriptions_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::ItemGalleryMenu)
ORLIN_DECLARE_TYPE(Orlin::UI::ItemGalleryCategoryView)
ORLIN_DECLARE_TYPE(Orlin::UI::ItemGalleryCard)
ORLIN_DECLARE_TYPE(Orlin::UI::ItemGalleryDetailView)
