// Rows of the Animals table: one per species, with one PointData per animal level.
#pragma once

#include <string>
#include <vector>

#include "backend/art/art_lists.h"
#include "backend/gamedata/creature_row_art.h"
#include "backend/gamedata/game_data_enums.h"
#include "engine/core/type_registry.h"

namespace Orlin::GameData {

// One animal level.
class PointData {
 public:
  ORLIN_REFLECT(PointData);

  int RequiredVisits = 0;
  double EcoPointsPerSecond = 0;
  double UpgradeCosts = 0;
  float VisitDuration = 0;
};

class AnimalData
    : public CreatureRowArt<AnimalData, Art::AnimalSpriteList, Art::AnimalArchetypeList> {
 public:
  ORLIN_REFLECT(AnimalData);

  std::string Name;
  bool Active = false;
  AnimalEnum::AnimalSpecies Species = AnimalEnum::AnimalSpecies::None;
  AnimalEnum::AnimalType Type = AnimalEnum::AnimalType::Insect;
  AnimalEnum::AnimalRarity Rarity = AnimalEnum::AnimalRarity::Normal;
  AnimalEnum::AnimalSize Size = AnimalEnum::AnimalSize::Micro;
  std::string BackgroundColor;
  std::vector<PointData> EcoPointsData;

  static constexpr const char* kArtKind = "animal";

  // The highest level: one less than the number of levels.
  int MaxAnimalLevel() const { return static_cast<int>(EcoPointsData.size()) - 1; }
};

}  // namespace Orlin::GameData

ORLIN_DECLARE_TYPE(Orlin::GameData::PointData)
ORLIN_DECLARE_TYPE(Orlin::GameData::AnimalData)
