// Rows of the Mythicals table.
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "backend/art/art_lists.h"
#include "backend/gamedata/game_data_enums.h"
#include "engine/core/type_registry.h"

namespace Orlin::GameData {

class MythicalData {
 public:
  ORLIN_REFLECT(MythicalData);

  std::string Name;
  bool Active = false;
  MythicalEnum::MythicalSpecies Species = MythicalEnum::MythicalSpecies::None;
  std::string BackgroundColor;
  int BoostPercentage = 0;
  int Duration = 0;

  std::string CleanName() const;
  std::string Version() const;
  glm::vec4 GetBackgroundColor() const;

  std::string IconId() const { return "Icon_" + Name; }
  std::string IconBundle() const;
  std::string DarkIconId() const { return "Icon_Dark_" + Name; }
  std::string DarkIconBundle() const;
  std::string ArchetypeId() const { return Name; }
  std::string ArchetypeBundle() const;
  std::string DaySevenIconId() const { return Name + "_Icon"; }
  static std::string DaySevenIconBundle() { return "AssetBundles/daysevenmythicalsprites"; }

  // All four go through the one mythical sprite list, so they load one after another.
  engine::Routine GetIcon(Art::SpriteCallback callback) const;
  engine::Routine GetIconDark(Art::SpriteCallback callback) const;
  engine::Routine GetArchetype(Art::ArchetypeCallback callback) const;
  engine::Routine GetDaySevenIcon(Art::SpriteCallback callback) const;
};

}  // namespace Orlin::GameData

ORLIN_DECLARE_TYPE(Orlin::GameData::MythicalData)
