/*
 * Registers the fields of the item and socket rows for reflection and works out what an item row
 * implies: its colour, the animal group in force at a level, its distinct animal rows and the art
 * it loads. CreateListAnimals fills the private list that GetListAnimals returns; that list stays
 * empty until the first call and goes stale when Animals changes, so the call has to be repeated
 * then. The enum-to-name functions turn unnamed values into digits, and the type's name also
 * decides the archetype bundle.
 */
#include "backend/gamedata/item_data.h"

#include <algorithm>

#include "backend/gamedata/row_names.h"

ORLIN_DEFINE_TYPE(Orlin::GameData::ItemLevelData, engine::NoBase, "Orlin.GameData.ItemLevelData")
ORLIN_DEFINE_TYPE(Orlin::GameData::AnimalProbabilityData, engine::NoBase,
                  "Orlin.GameData.AnimalProbabilityData")
ORLIN_DEFINE_TYPE(Orlin::GameData::ItemAnimalData, engine::NoBase, "Orlin.GameData.ItemAnimalData")
ORLIN_DEFINE_TYPE(Orlin::GameData::ItemData, engine::NoBase, "Orlin.GameData.ItemData")
ORLIN_DEFINE_TYPE(Orlin::GameData::AllowedItemsData, engine::NoBase,
                  "Orlin.GameData.AllowedItemsData")
ORLIN_DEFINE_TYPE(Orlin::GameData::SocketData, engine::NoBase, "Orlin.GameData.SocketData")

namespace Orlin::GameData {

void ItemLevelData::Reflect(engine::ClassBuilder<ItemLevelData>& b) {
  b.Field<&ItemLevelData::Level>("Level")
      .Field<&ItemLevelData::Capacity>("Capacity")
      .Field<&ItemLevelData::UpgradeCosts>("UpgradeCosts")
      .Field<&ItemLevelData::RequiredTreeLevel>("RequiredTreeLevel")
      .Field<&ItemLevelData::OfflineEcoPointsPerSecond>("OfflineEcoPointsPerSecond");
}

void AnimalProbabilityData::Reflect(engine::ClassBuilder<AnimalProbabilityData>& b) {
  b.Field<&AnimalProbabilityData::Species>("Species").Field<&AnimalProbabilityData::Probability>(
      "Probability");
}

void ItemAnimalData::Reflect(engine::ClassBuilder<ItemAnimalData>& b) {
  b.Field<&ItemAnimalData::RequiredItemLevel>("RequiredItemLevel")
      .Field<&ItemAnimalData::Animals>("Animals");
}

// filteredAnimals_ is left unregistered because it is derived: CreateListAnimals builds it from
// Animals and the animal rows.
void ItemData::Reflect(engine::ClassBuilder<ItemData>& b) {
  b.Field<&ItemData::Name>("Name")
      .Field<&ItemData::Active>("Active")
      .Field<&ItemData::Sort>("Sort")
      .Field<&ItemData::Type>("Type")
      .Field<&ItemData::BackgroundColor>("BackgroundColor")
      .Field<&ItemData::Costs>("Costs")
      .Field<&ItemData::Levels>("Levels")
      .Field<&ItemData::Animals>("Animals")
      .Field<&ItemData::Consumables>("Consumables");
}

void AllowedItemsData::Reflect(engine::ClassBuilder<AllowedItemsData>& b) {
  b.Field<&AllowedItemsData::RequiredTreeLevel>("RequiredTreeLevel")
      .Field<&AllowedItemsData::Items>("Items");
}

void SocketData::Reflect(engine::ClassBuilder<SocketData>& b) {
  b.Field<&SocketData::ID>("ID").Field<&SocketData::Name>("Name").Field<&SocketData::AllowedItems>(
      "AllowedItems");
}

glm::vec4 ItemData::GetBackgroundColor() const {
  return ParseHtmlColor(BackgroundColor);
}

// List order decides, not the highest requirement: with requirements 0, 5, 10, level 7 gives the
// group of 5, but listed as 5, 0 it gives the group of 0. The result points into Animals and
// dangles once that vector is reassigned or grows.
const ItemAnimalData* ItemData::GetAnimalGroupForLevel(int itemLevel) const {
  const ItemAnimalData* inForce = nullptr;
  for (const auto& group : Animals)
    if (group.RequiredItemLevel <= itemLevel) inForce = &group;
  return inForce;
}

void ItemData::CreateListAnimals(const AnimalLookup& lookup) {
  // Without this a second call would append the same rows again.
  filteredAnimals_.clear();
  std::vector<AnimalEnum::AnimalSpecies> seen;
  for (const auto& group : Animals) {
    for (const auto& entry : group.Animals) {
      if (std::find(seen.begin(), seen.end(), entry.Species) != seen.end()) continue;
      // Marked before the look-up, so a species without a row is looked up once even when later
      // groups repeat it. Groups {Fox, Owl} and {Owl, Hare} with no row for Owl give Fox, Hare.
      seen.push_back(entry.Species);
      if (auto row = lookup(entry.Species)) filteredAnimals_.push_back(std::move(row));
    }
  }
}

// The type alone picks the bundle: a StemHole item gives "AssetBundles/stemholeitems".
std::string ItemData::ArchetypeBundle() const {
  return "AssetBundles/" + LowerName(ItemTypeName(Type)) + "items";
}

// Both icons go through ItemSpriteList and differ in id and bundle: a row named Moss asks for
// Icon_Moss in itemsprites here and Icon_Dark_Moss in darkitemsprites below.
engine::Routine ItemData::GetIcon(Art::SpriteCallback callback) const {
  return Art::ItemSpriteList::LoadAsnyc(std::move(callback), IconId(), IconBundle());
}
engine::Routine ItemData::GetIconDark(Art::SpriteCallback callback) const {
  return Art::ItemSpriteList::LoadAsnyc(std::move(callback), DarkIconId(), DarkIconBundle());
}
// The id is the bare Name and the bundle follows Type, so changing either one redirects the load.
engine::Routine ItemData::GetArchetype(Art::ArchetypeCallback callback) const {
  return Art::ItemArchetypeList::LoadAsnyc(std::move(callback), ArchetypeId(), ArchetypeBundle());
}

std::string ItemTypeName(ItemEnum::ItemType type) {
  // There is no default label, so compilers that check enum switches can warn of a member without
  // a case; at run time such a value drops to the number below.
  switch (type) {
    case ItemEnum::ItemType::None:
      return "None";
    case ItemEnum::ItemType::Root:
      return "Root";
    case ItemEnum::ItemType::Ground:
      return "Ground";
    case ItemEnum::ItemType::Bark:
      return "Bark";
    case ItemEnum::ItemType::StemHole:
      return "StemHole";
    case ItemEnum::ItemType::Trunk:
      return "Trunk";
    case ItemEnum::ItemType::Treetop:
      return "Treetop";
  }
  return std::to_string(static_cast<int>(type));
}

// These strings end up in analytics events, so changing one splits an item's events between two
// names. A new sort needs its own case, or it is reported as a number.
std::string ItemSortName(ItemEnum::ItemSort sort) {
  using S = ItemEnum::ItemSort;
  switch (sort) {
    case S::None:
      return "None";
    case S::Burrow:
      return "Burrow";
    case S::LargeBurrow:
      return "LargeBurrow";
    case S::Moss:
      return "Moss";
    case S::ScratchSpot:
      return "ScratchSpot";
    case S::Dandelion:
      return "Dandelion";
    case S::Grass:
      return "Grass";
    case S::HeapOfEarth:
      return "HeapOfEarth";
    case S::Primrose:
      return "Primrose";
    case S::WildStrawberies:
      return "WildStrawberies";
    case S::RedPoppy:
      return "RedPoppy";
    case S::Daisy:
      return "Daisy";
    case S::Rock:
      return "Rock";
    case S::DeadTrunk:
      return "DeadTrunk";
    case S::Mushroom:
      return "Mushroom";
    case S::HeapOfLeaves:
      return "HeapOfLeaves";
    case S::Knothole:
      return "Knothole";
    case S::Ivy:
      return "Ivy";
    case S::TreeMushroom:
      return "TreeMushroom";
    case S::SturdyNest:
      return "SturdyNest";
    case S::BeeHive:
      return "BeeHive";
    case S::Mistletoe:
      return "Mistletoe";
    case S::BigNest:
      return "BigNest";
  }
  return std::to_string(static_cast<int>(sort));
}

}  // namespace Orlin::GameData
