#include "backend/gamedata/animal_data.h"

#include "backend/gamedata/row_names.h"

ORLIN_DEFINE_TYPE(Orlin::GameData::PointData, engine::NoBase, "Orlin.GameData.PointData")
ORLIN_DEFINE_TYPE(Orlin::GameData::AnimalData, engine::NoBase, "Orlin.GameData.AnimalData")

namespace Orlin::GameData {

void PointData::Reflect(engine::ClassBuilder<PointData>& b) {
  b.Field<&PointData::RequiredVisits>("RequiredVisits")
      .Field<&PointData::EcoPointsPerSecond>("EcoPointsPerSecond")
      .Field<&PointData::UpgradeCosts>("UpgradeCosts")
      .Field<&PointData::VisitDuration>("VisitDuration");
}

void AnimalData::Reflect(engine::ClassBuilder<AnimalData>& b) {
  b.Field<&AnimalData::Name>("Name")
      .Field<&AnimalData::Active>("Active")
      .Field<&AnimalData::Species>("Species")
      .Field<&AnimalData::Type>("Type")
      .Field<&AnimalData::Rarity>("Rarity")
      .Field<&AnimalData::Size>("Size")
      .Field<&AnimalData::BackgroundColor>("BackgroundColor")
      .Field<&AnimalData::EcoPointsData>("EcoPointsData");
}

std::string AnimalData::CleanName() const {
  return CleanNameOf(Name);
}
std::string AnimalData::Version() const {
  return VariantOf(Name);
}
glm::vec4 AnimalData::GetBackgroundColor() const {
  return ParseHtmlColor(BackgroundColor);
}

std::string AnimalData::IconBundle() const {
  return "AssetBundles/" + LowerName(CleanName()) + "animalsprites";
}
std::string AnimalData::DarkIconBundle() const {
  return "AssetBundles/" + LowerName(CleanName()) + "darkanimalsprites";
}
std::string AnimalData::ArchetypeBundle() const {
  return "AssetBundles/" + LowerName(CleanName()) + "animalarchetypes";
}

engine::Routine AnimalData::GetIcon(Art::SpriteCallback callback) const {
  return Art::AnimalSpriteList::LoadAsnyc(std::move(callback), IconId(), IconBundle());
}
engine::Routine AnimalData::GetIconDark(Art::SpriteCallback callback) const {
  return Art::AnimalSpriteList::LoadAsnyc(std::move(callback), DarkIconId(), DarkIconBundle());
}
engine::Routine AnimalData::GetArchetype(Art::ArchetypeCallback callback) const {
  return Art::AnimalArchetypeList::LoadAsnyc(std::move(callback), ArchetypeId(), ArchetypeBundle());
}

}  // namespace Orlin::GameData
