// Rows of the Trees table: one per tree, its steps listed by rising level.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/item_data.h"
#include "engine/core/type_registry.h"

namespace Orlin::GameData {

class IGameDataModule;

// One step (level) of a tree.
class UpdateSteps {
 public:
  ORLIN_REFLECT(UpdateSteps);

  bool Active = false;
  std::string ControllerName;
  int Level = 0;
  double PointsRequired = 0;
  double PointsPerSecond = 0;
  std::string SocketName;
  double WaterDrainPerSecond = 0;
  float WaterDrainCooldown = 0;
  double WaterGainPerClick = 0;
  double WaterCapacity = 0;
  double MinWaterLevel = 0;
  double PerfectWaterLevel = 0;
  double BonusFactor = 0;
  double UpgradeTimeCost = 0;

  // The socket this step opens: none for "Empty" or a name no socket row has.
  std::shared_ptr<SocketData> GetSocket(const IGameDataModule& gameData) const;
  // Loads this step's model from the tree's bundle for the step's level band.
  engine::Routine GetController(Art::ArchetypeCallback callback, const std::string& treeName) const;
};

class TreeData {
 public:
  ORLIN_REFLECT(TreeData);

  int ID = 0;
  std::string Name;
  bool Active = false;
  std::vector<UpdateSteps> TreeUpdateSteps;

  // The step in force at `treeLevel`: the last whose Level does not exceed it, the first when
  // none does; null without steps.
  const UpdateSteps* GetStepInForce(int treeLevel) const;
  // The first step whose Level exceeds `treeLevel`; null at the last step.
  const UpdateSteps* GetNextStep(int treeLevel) const;
};

}  // namespace Orlin::GameData

ORLIN_DECLARE_TYPE(Orlin::GameData::UpdateSteps)
ORLIN_DECLARE_TYPE(Orlin::GameData::TreeData)
