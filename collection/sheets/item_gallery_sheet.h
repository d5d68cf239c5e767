// What the item detail views show below the item: the data sheet with its capacity line (the
// value and the gain of the next level) and the row of animals the item attracts, each card with
// its chance now and how the next item level changes it, or the item level that unlocks it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class HorizontalLayoutGroup;
class Image;
class ScrollRect;
class SceneNode;
class Text;
class Transform;
}  // namespace engine
namespace Orlin::GameData {
class AnimalData;
class ItemData;
}  // namespace Orlin::GameData
namespace Orlin::GameLogic {
class AnimalRecord;
class ItemRecord;
}  // namespace Orlin::GameLogic

namespace Orlin::UI {

// One value line; every element is optional.
class ItemGalleryDataSheetEntry : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ItemGalleryDataSheetEntry);

  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::Image> valueIcon;
  engine::Ref<engine::Text> valueDiff;
  engine::Ref<engine::SceneNode> diffContainer;
  engine::Ref<engine::HorizontalLayoutGroup> valueLayout, diffLayout;

  // The value text, shown only when there is a value.
  void SetValue(const std::optional<std::string>& value);
  void SetValueIconActive(bool active);
  // The difference, its container shown only when there is one.
  void SetValueDiff(const std::optional<std::string>& diff);
  void Refresh();
  engine::Routine WaitAndRefresh();
};

class ItemGalleryDataSheet : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ItemGalleryDataSheet);

  engine::Ref<ItemGalleryDataSheetEntry> capacityEntry;

  // Fills the sheet (nothing for none).
  void SetRecord(std::shared_ptr<GameLogic::ItemRecord> record);
  static void SetEntryData(ItemGalleryDataSheetEntry* entry,
                           const std::optional<std::string>& value, bool valueIconActive,
                           const std::optional<std::string>& valueDiff);

 protected:
  void OnCachedEnable() override;

 private:
  std::shared_ptr<GameLogic::ItemRecord> record;
};

class ItemGalleryAnimalCard : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ItemGalleryAnimalCard);

  engine::Ref<engine::Image> lockedFrame, icon;
  engine::Ref<engine::Text> percentageText, changepercentageText;
  engine::Ref<engine::Image> frame, background;
  engine::Ref<engine::Text> currentLevel, maxLevel;
  engine::Ref<engine::Image> categoryIcon;
  engine::Color positiveChangeColor{0.3f, 0.8f, 0.3f, 1.0f};
  engine::Color negativeChangeColor{0.9f, 0.3f, 0.3f, 1.0f};

  bool ItemUpgradable = false;
  // The item whose chances the card shows (set before the animal).
  std::shared_ptr<GameData::ItemData> Data;

  void SetSettings(std::shared_ptr<GameData::AnimalData> animal);
  void SetupCard();
  // The item level from which the item attracts this animal; 0 when no group names it.
  int UnlockingLevel() const;
  // The animal's chance at the item's level, or the next level.
  float CurrentProbabilityOfAnimal(int species, bool nextLevel) const;
  // The chance as "25%"; with `diff` the change ("+5%" / "-5%", coloured) on the change text.
  std::string GetLocaForProbability(float probability, bool diff);
  void ColorizeCard();

 protected:
  void OnCachedEnable() override;

 private:
  std::shared_ptr<GameLogic::ItemRecord> ItemRecord() const;

  std::shared_ptr<GameLogic::AnimalRecord> record;
  std::shared_ptr<GameData::AnimalData> settings;
};

class ItemGalleryAnimalRow : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ItemGalleryAnimalRow);

  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::Transform> cardParent;
  engine::Ref<engine::SceneNode> card;

  bool ItemUpgradable = false;

  // Rebuilds the row for the item.
  void SetData(std::shared_ptr<GameData::ItemData> item);
  void SetupRow();
  void CleanListTransform();
  int CardCount() const;

 private:
  std::shared_ptr<GameData::ItemData> data;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::ItemGalleryDataSheetEntry)
ORLIN_DECLARE_TYPE(Orlin::UI::ItemGalleryDataSheet)
ORLIN_DECLARE_TYPE(Orlin::UI::ItemGalleryAnimalCard)
ORLIN_DECLARE_TYPE(Orlin::UI::ItemGalleryAnimalRow)
