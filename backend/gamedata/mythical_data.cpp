#include "backend/gamedata/mythical_data.h"

#include "backend/gamedata/row_names.h"

ORLIN_DEFINE_TYPE(Orlin::GameData::MythicalData, engine::NoBase, "Orlin.GameData.MythicalData")

namespace Orlin::GameData {

void MythicalData::Reflect(engine::ClassBuilder<MythicalData>& b) {
  b.Field<&MythicalData::Name>("Name")
      .Field<&MythicalData::Active>("Active")
      .Field<&MythicalData::Species>("Species")
      .Field<&MythicalData::BackgroundColor>("BackgroundColor")
      .Field<&MythicalData::BoostPercentage>("BoostPercentage")
      .Field<&MythicalData::Duration>("Duration");
}

std::string MythicalData::CleanName() const {
  return CleanNameOf(Name);
}
std::string MythicalData::Version() const {
  return VariantOf(Name);
}
glm::vec4 MythicalData::GetBackgroundColor() const {
  return ParseHtmlColor(BackgroundColor);
}

std::string MythicalData::IconBundle() const {
  return "AssetBundles/" + LowerName(CleanName()) + "mythicalsprites";
}
std::string MythicalData::DarkIconBundle() const {
  return "AssetBundles/" + LowerName(CleanName()) + "darkmythicalsprites";
}
std::string MythicalData::ArchetypeBundle() const {
  return "AssetBundles/" + LowerName(CleanName()) + "mythicalarchetypes";
}

engine::Routine MythicalData::GetIcon(Art::SpriteCallback callback) const {
  return Art::MythicalSpriteList::LoadAsnyc(std::move(callback), IconId(), IconBundle());
}
engine::Routine MythicalData::GetIconDark(Art::SpriteCallback callback) const {
  return Art::MythicalSpriteList::LoadAsnyc(std::move(callback), DarkIconId(), DarkIconBundle());
}
engine::Routine MythicalData::GetArchetype(Art::ArchetypeCallback callback) const {
  return Art::MythicalArchetypeList::LoadAsnyc(std::move(callback), ArchetypeId(),
                                               ArchetypeBundle());
}
engine::Routine MythicalData::GetDaySevenIcon(Art::SpriteCallback callback) const {
  return Art::MythicalSpriteList::LoadAsnyc(std::move(callback), DaySevenIconId(),
                                            DaySevenIconBundle());
}

}  // namespace Orlin::GameData
