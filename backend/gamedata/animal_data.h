// Rows of the Animals table: one per species, with one PointData per animal level.
#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "backend/art/art_lists.h"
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

class AnimalData {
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

  // The highest level: one less than the number of levels.
  int MaxAnimalLevel() const { return static_cast<int>(EcoPointsData.size()) - 1; }
  // The base of the name ("Fox" of "Fox_V1"); the name itself when it has no variant.
  std::string CleanName() const;
  // The variant ("V1" of "Fox_V1"); empty when there is none.
  std::string Version() const;
  glm::vec4 GetBackgroundColor() const;

  // Art: asset names and bundle paths of the icon, the dark icon and the template.
  std::string IconId() const { return "Icon_" + Name; }
  std::string IconBundle() const;
  std::string DarkIconId() const { return "Icon_Dark_" + Name; }
  std::string DarkIconBundle() const;
  std::string ArchetypeId() const { return Name; }
  std::string ArchetypeBundle() const;

  // Routines the caller starts: each hands the asset (or none) to the callback.
  engine::Routine GetIcon(Art::SpriteCallback callback) const;
  engine::Routine GetIconDark(Art::SpriteCallback callback) const;
  engine::Routine GetArchetype(Art::ArchetypeCallback callback) const;
};

}  // namespace Orlin::GameData

ORLIN_DECLARE_TYPE(Orlin::GameData::PointData)
ORLIN_DECLARE_TYPE(Orlin::GameData::AnimalData)
