// The art of a creature row (an animal or a mythical creature), all found by the row's name: its
// base name and variant, its background colour, and its icon, dark icon and template with their
// bundles ("AssetBundles/<lower-case base name><kind>sprites", "…dark<kind>sprites",
// "…<kind>archetypes"), loaded through the kind's sprite and template lists. `Row` has `Name`,
// `BackgroundColor` and the kind `kArtKind` ("animal", "mythical").
#pragma once

#include <string>
#include <utility>

#include <glm/vec4.hpp>

#include "backend/art/art_lists.h"
#include "backend/gamedata/row_names.h"

namespace Orlin::GameData {

template <class Row, class SpriteList, class ArchetypeList>
class CreatureRowArt {
 public:
  // The base of the name ("Fox" of "Fox_V1"); the name itself when it has no variant.
  std::string CleanName() const { return CleanNameOf(Self().Name); }
  // The variant ("V1" of "Fox_V1"); empty when there is none.
  std::string Version() const { return VariantOf(Self().Name); }
  glm::vec4 GetBackgroundColor() const { return ParseHtmlColor(Self().BackgroundColor); }

  std::string IconId() const { return "Icon_" + Self().Name; }
  std::string IconBundle() const { return Bundle(std::string(Row::kArtKind) + "sprites"); }
  std::string DarkIconId() const { return "Icon_Dark_" + Self().Name; }
  std::string DarkIconBundle() const {
    return Bundle("dark" + std::string(Row::kArtKind) + "sprites");
  }
  std::string ArchetypeId() const { return Self().Name; }
  std::string ArchetypeBundle() const { return Bundle(std::string(Row::kArtKind) + "archetypes"); }

  // Routines the caller starts: each hands the asset (or none) to the callback.
  engine::Routine GetIcon(Art::SpriteCallback callback) const {
    return SpriteList::LoadAsnyc(std::move(callback), IconId(), IconBundle());
  }
  engine::Routine GetIconDark(Art::SpriteCallback callback) const {
    return SpriteList::LoadAsnyc(std::move(callback), DarkIconId(), DarkIconBundle());
  }
  engine::Routine GetArchetype(Art::ArchetypeCallback callback) const {
    return ArchetypeList::LoadAsnyc(std::move(callback), ArchetypeId(), ArchetypeBundle());
  }

 private:
  const Row& Self() const { return static_cast<const Row&>(*this); }
  std::string Bundle(const std::string& suffix) const {
    return "AssetBundles/" + LowerName(CleanName()) + suffix;
  }
};

}  // namespace Orlin::GameData
