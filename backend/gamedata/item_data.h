// Rows of the Items and Sockets tables.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/game_data_enums.h"
#include "engine/core/type_registry.h"

namespace Orlin::GameData {

// One item level.
class ItemLevelData {
 public:
  ORLIN_REFLECT(ItemLevelData);

  int Level = 0;
  double Capacity = 0;
  double UpgradeCosts = 0;
  int RequiredTreeLevel = 0;
  double OfflineEcoPointsPerSecond = 0;
};

// An animal of a group with its relative weight.
class AnimalProbabilityData {
 public:
  ORLIN_REFLECT(AnimalProbabilityData);

  AnimalEnum::AnimalSpecies Species = AnimalEnum::AnimalSpecies::None;
  float Probability = 0;
};

// The animals an item attracts from an item level on.
class ItemAnimalData {
 public:
  ORLIN_REFLECT(ItemAnimalData);

  int RequiredItemLevel = 0;
  std::vector<AnimalProbabilityData> Animals;
};

class ItemData {
 public:
  ORLIN_REFLECT(ItemData);

  using AnimalLookup =
      std::function<std::shared_ptr<AnimalData>(AnimalEnum::AnimalSpecies species)>;

  std::string Name;
  bool Active = false;
  ItemEnum::ItemSort Sort = ItemEnum::ItemSort::None;
  ItemEnum::ItemType Type = ItemEnum::ItemType::Root;
  std::string BackgroundColor;
  double Costs = 0;
  std::vector<ItemLevelData> Levels;
  std::vector<ItemAnimalData> Animals;
  std::vector<int> Consumables;

  int MaxLevel() const { return static_cast<int>(Levels.size()) - 1; }
  glm::vec4 GetBackgroundColor() const;
  // The group in force at `itemLevel`: the last whose RequiredItemLevel does not exceed it;
  // null when there is none.
  const ItemAnimalData* GetAnimalGroupForLevel(int itemLevel) const;

  // Rebuilds the distinct animal rows of every group, at the place of their first appearance,
  // through `lookup` (species without a row are left out).
  void CreateListAnimals(const AnimalLookup& lookup);
  const std::vector<std::shared_ptr<AnimalData>>& GetListAnimals() const {
    return filteredAnimals_;
  }

  std::string IconId() const { return "Icon_" + Name; }
  static std::string IconBundle() { return "AssetBundles/itemsprites"; }
  std::string DarkIconId() const { return "Icon_Dark_" + Name; }
  static std::string DarkIconBundle() { return "AssetBundles/darkitemsprites"; }
  std::string ArchetypeId() const { return Name; }
  // "AssetBundles/" + the lower-case name of the type + "items".
  std::string ArchetypeBundle() const;

  engine::Routine GetIcon(Art::SpriteCallback callback) const;
  engine::Routine GetIconDark(Art::SpriteCallback callback) const;
  engine::Routine GetArchetype(Art::ArchetypeCallback callback) const;

 private:
  std::vector<std::shared_ptr<AnimalData>> filteredAnimals_;
};

// Item sorts a socket accepts from a tree level on.
class AllowedItemsData {
 public:
  ORLIN_REFLECT(AllowedItemsData);

  int RequiredTreeLevel = 0;
  std::vector<ItemEnum::ItemSort> Items;
};

class SocketData {
 public:
  ORLIN_REFLECT(SocketData);

  int ID = 0;
  std::string Name;
  std::vector<AllowedItemsData> AllowedItems;
};

// The member name of an item type ("StemHole"); the number for a value that is not a member.
std::string ItemTypeName(ItemEnum::ItemType type);
// The member name of an item sort ("HeapOfLeaves"), as analytics events carry it; the number for
// a value that is not a member.
std::string ItemSortName(ItemEnum::ItemSort sort);

}  // namespace Orlin::GameData

ORLIN_DECLARE_TYPE(Orlin::GameData::ItemLevelData)
ORLIN_DECLARE_TYPE(Orlin::GameData::AnimalProbabilityData)
ORLIN_DECLARE_TYPE(Orlin::GameData::ItemAnimalData)
ORLIN_DECLARE_TYPE(Orlin::GameData::ItemData)
ORLIN_DECLARE_TYPE(Orlin::GameData::AllowedItemsData)
ORLIN_DECLARE_TYPE(Orlin::GameData::SocketData)
