// Owns the mythical creature records ("MythicalRDB", one per row of the Mythicals table), the
// creature drawn for the next daily-login cycle and the one at the tree, with its scene object.
// Creatures are drawn without repeats until every one was used, then a new pass starts. A stay
// runs for the row's Duration on the game clock (also while the game is closed) and multiplies
// the tree's and the animals' production by BoostPercentage / 100.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/core/abstract_singleton.h"
#include "foundation/jobs/tasklet.h"
#include "hud/displays/hud_booster.h"
#include "world/mythicals/mythical_record.h"
#include "world/time/i_savable.h"

namespace engine {
class SceneNode;
}

namespace Orlin::GameLogic {

class MythicalController;

class MythicalManager : public Quarn::AbstractSingleton<MythicalManager>, public ISavable {
 public:
  using RecordPtr = std::shared_ptr<MythicalRecord>;
  static constexpr const char* kRecordKey = "MythicalRDB";

  // Each second while the creature at the tree is active.
  engine::Event<> OnMythicalTick;
  // After the creature was placed at the tree.
  engine::Event<> OnMythicalActivated;
  // After it left at the end of its stay.
  engine::Event<> OnMythicalDeactivated;

  ~MythicalManager() override;

  // The world build's step after the mole: loads the records, draws the next creature when none
  // is drawn, and from the feature-unlock tree level on brings back a creature whose stay runs
  // (or ends one that ran out while the game was closed). Once per run until ShutDown.
  void Initialize();
  void ShutDown();
  bool IsInitialized() const { return isInitialized; }

  // The drawn creature comes to the tree (a current one is cut short) and its stay starts now.
  void SpawnNextMythical();
  // Draws the next creature among those neither used in this pass nor at the tree; with none
  // left the pass starts over. Without any candidate nothing is drawn (logged).
  void SetNextMythicalRecord();

  // The first record of that species; none for None or when none has it.
  RecordPtr GetRecordForMythicalSpecies(MythicalRecord::Species species) const;
  RecordPtr GetNextMythicalRecord() const;
  RecordPtr GetCurrentlyActiveMythical() const;

  const RecordPtr& CurrentMythicalRecord() const { return currentMythicalRecord; }
  const RecordPtr& NextMythicalRecord() const { return nextMythicalRecord; }
  const std::shared_ptr<MythicalRuntimeDatabase>& MythicalRDB() const { return mythicalRDB; }
  engine::SceneNode* CurrentMythicalSceneNode() const { return currentMythicalSceneNode.Get(); }
  MythicalController* Controller() const { return controller.Get(); }

  // The boost of the creature at the tree in percent; 0 without one.
  int CurrentBoostPercentage() const;
  // What production is multiplied by: BoostPercentage / 100 with a creature, else 1.
  double ProductionFactor() const;

  // ISavable: the records under "MythicalRDB".
  void Save() override;

 private:
  friend class Quarn::AbstractSingleton<MythicalManager>;
  MythicalManager() = default;
  void OnCreated() override;

  // The booster list's view of the records: one entry per record, refreshed each tick.
  class DisplaySource : public UI::IMythicalBoosterSource {
   public:
    explicit DisplaySource(const MythicalManager& owner) : owner_(owner) {}
    std::vector<std::shared_ptr<UI::MythicalRecord>> Records() const override;
    std::shared_ptr<UI::MythicalRecord> CurrentMythicalRecord() const override;
    void Refresh() const;

   private:
    const MythicalManager& owner_;
    mutable std::vector<std::pair<RecordPtr, std::shared_ptr<UI::MythicalRecord>>> entries_;
  };

  void LoadMythicalRDB();
  void UpdateMythicalDataIfNeeded();
  void StartSpawn(bool newSpawn);
  engine::Routine SpawnMythical(bool newSpawn);
  void PlaceAtTree(engine::SceneNode* node) const;
  void Despawn();
  void HandleTick();
  void OnDeactivateMythical();
  void CommitSave();

  bool isRDBLoaded = false;
  bool isInitialized = false;
  std::shared_ptr<MythicalRuntimeDatabase> mythicalRDB =
      std::make_shared<MythicalRuntimeDatabase>();
  engine::Ref<engine::SceneNode> currentMythicalSceneNode;
  RecordPtr currentMythicalRecord;
  RecordPtr nextMythicalRecord;
  engine::Ref<MythicalController> controller;
  std::shared_ptr<Quarn::Tasklet> spawnTasklet;
  engine::Subscription deactivation;
  bool tickSubscribed = false;
  DisplaySource displaySource{*this};
};

}  // namespace Orlin::GameLogic
