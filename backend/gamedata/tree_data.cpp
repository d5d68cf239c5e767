/*
 * Describes tree rows and their steps to the reflection system and finds the step that applies at
 * a given level. The two lookups return pointers into the row's own step list, so they hold only
 * while that list is unchanged. Both rely on the steps being listed by rising level and do not
 * sort them.
 */
#include "backend/gamedata/tree_data.h"

#include "backend/gamedata/i_game_data_module.h"
#include "backend/gamedata/row_names.h"

ORLIN_DEFINE_TYPE(Orlin::GameData::UpdateSteps, engine::NoBase, "Orlin.GameData.UpdateSteps")
ORLIN_DEFINE_TYPE(Orlin::GameData::TreeData, engine::NoBase, "Orlin.GameData.TreeData")

namespace Orlin::GameData {

// The quoted names are the keys used in the table's JSON, such as "Level", so a name has to change
// together with the data.
void UpdateSteps::Reflect(engine::ClassBuilder<UpdateSteps>& b) {
  b.Field<&UpdateSteps::Active>("Active")
      .Field<&UpdateSteps::ControllerName>("ControllerName")
      .Field<&UpdateSteps::Level>("Level")
      .Field<&UpdateSteps::PointsRequired>("PointsRequired")
      .Field<&UpdateSteps::PointsPerSecond>("PointsPerSecond")
      .Field<&UpdateSteps::SocketName>("SocketName")
      .Field<&UpdateSteps::WaterDrainPerSecond>("WaterDrainPerSecond")
      .Field<&UpdateSteps::WaterDrainCooldown>("WaterDrainCooldown")
      .Field<&UpdateSteps::WaterGainPerClick>("WaterGainPerClick")
      .Field<&UpdateSteps::WaterCapacity>("WaterCapacity")
      .Field<&UpdateSteps::MinWaterLevel>("MinWaterLevel")
      .Field<&UpdateSteps::PerfectWaterLevel>("PerfectWaterLevel")
      .Field<&UpdateSteps::BonusFactor>("BonusFactor")
      .Field<&UpdateSteps::UpgradeTimeCost>("UpgradeTimeCost");
}

void TreeData::Reflect(engine::ClassBuilder<TreeData>& b) {
  b.Field<&TreeData::ID>("ID")
      .Field<&TreeData::Name>("Name")
      .Field<&TreeData::Active>("Active")
      .Field<&TreeData::TreeUpdateSteps>("TreeUpdateSteps");
}

std::shared_ptr<SocketData> UpdateSteps::GetSocket(const IGameDataModule& gameData) const {
  // "Empty" is the table's word for no socket, so it is answered without a lookup.
  if (SocketName == "Empty") return nullptr;
  return gameData.GetSocketByName(SocketName);
}

engine::Routine UpdateSteps::GetController(Art::ArchetypeCallback callback,
                                           const std::string& treeName) const {
  return Art::TreeLoader::LoadAsnyc(std::move(callback), LowerName(treeName), ControllerName,
                                    Level);
}

const UpdateSteps* TreeData::GetStepInForce(int treeLevel) const {
  if (TreeUpdateSteps.empty()) return nullptr;
  // Starting from the first step covers levels below it. With steps at 1, 5 and 10, level 7 gives
  // the step at 5 and level 0 the step at 1.
  const UpdateSteps* inForce = &TreeUpdateSteps.front();
  for (const auto& step : TreeUpdateSteps)
    if (step.Level <= treeLevel) inForce = &step;
  return inForce;
}

const UpdateSteps* TreeData::GetNextStep(int treeLevel) const {
  // With steps at 1, 5 and 10, level 5 gives the step at 10, and level 10 gives null.
  for (const auto& step : TreeUpdateSteps)
    if (step.Level > treeLevel) return &step;
  return nullptr;
}

}  // namespace Orlin::GameData
