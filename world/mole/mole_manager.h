// Owns the mole records ("MoleRDB", one per tree), the mole's scene object and the rewards it
// gave that are running. The mole comes out after its cooldown once the tree has reached the
// level that unlocks features and an item was ever placed; tapping it offers two rewards, and
// leaving the offer sends it back and restarts the cooldown. A running reward changes
// production until its seconds are over; the manager is set up again at every world build.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/booster_data.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/abstract_singleton.h"
#include "hud/displays/hud_booster.h"
#include "world/mole/mole_record.h"
#include "world/time/i_savable.h"

namespace Orlin::GameLogic {

class MoleController;

class MoleManager : public Quarn::AbstractSingleton<MoleManager>,
                    public ISavable,
                    public UI::IMoleBoosterSource {
 public:
  using RewardPtr = std::shared_ptr<GameData::MoleRewardsData>;
  static constexpr const char* kRecordKey = "MoleRDB";
  static constexpr const char* kWorldNotifierId = "mole";

  engine::Event<RewardPtr> OnMoleBoosterActivated;
  engine::Event<RewardPtr> OnMoleBoosterDeactivated;
  engine::Event<> OnMoleAppeared;
  // OnMoleBoosterTick (every second while initialised) comes with IMoleBoosterSource.

  ~MoleManager() override;

  // The world build's step after the items: loads the records once per run, and from the
  // feature-unlock tree level on places the mole at the tree's anchor, shows it or continues its
  // countdown, and joins the one-second tick. Once until ShutDown.
  void Initialize();
  // Leaves the one-second tick; neither hides the mole nor saves.
  void ShutDown();
  bool IsInitialized() const { return isInitialized; }
  // Whether the mole can be shown, sent away and tapped: set up at the last world build.
  bool IsSetUp() const;

  // Shows the mole at once (direct appearance).
  void SpawnMole();
  // Sends the mole away and starts the countdown to its next appearance.
  void RestartCooldown();
  // Starts a reward for its full Time (restarted when it already runs), saved at once.
  void ActivateBooster(const RewardPtr& reward);

  bool IsMoleBoosterOfTypeActive(GameData::MoleRewardsType type) const override;
  // The running reward of that type (the first of them), else the first row of that type;
  // none when neither exists.
  RewardPtr GetMoleRewardByType(GameData::MoleRewardsType type) const;
  // The running reward of that type; none when none runs.
  RewardPtr GetActiveMoleRewardByType(GameData::MoleRewardsType type) const;
  // The first row with that ID; none when there is none.
  RewardPtr GetMoleRewardById(int id) const;
  // The row a reward id name gives ("..._n": the n-th row); none (logged) when it names none.
  RewardPtr GetMoleRewardByRewardIdName(const std::string& name) const;
  int GetRemainingMoleBoosterDurationInSeconds(int rewardId) const override;

  const std::shared_ptr<MoleRecord>& CurrentMole() const { return currentMole; }
  MoleController* Controller() const { return moleController.Get(); }
  const std::shared_ptr<MoleRuntimeDatabase>& MoleRDB() const { return moleRDB; }
  // The rows of the running rewards, in the order of the current record.
  const std::vector<RewardPtr>& ActiveMoleBoosters() const { return activeMoleBoosters; }

  // A record's reward ended.
  void HandleBoosterDeactivation(int rewardId);

  // ISavable: the records under "MoleRDB".
  void Save() override;

 private:
  friend class Quarn::AbstractSingleton<MoleManager>;
  MoleManager() = default;
  void OnCreated() override;

  // Loads the records once per run (the version check with them).
  void LoadMoleRDB();
  void VerifyMoleData();
  // Makes the current tree's record current (created when missing); false without a tree.
  bool TakeCurrentTreesRecord();
  // The record of the tree made current (created when missing); false when the table has no
  // row for the tree level and the record none either.
  bool SetCurrentMoleRecord(int treeId);
  void UpdateActiveMoleBoosters();
  bool CreateMoleObject();
  void PlaceMole();
  void ActivateMole(bool isNew);
  void SubscribeCountdown();
  void UnsubscribeCountdown();
  void HandleMoleSpawnTick();
  void HandleMoleBoosterTick();
  std::shared_ptr<GameData::MoleData> RowForCurrentLevel() const;
  // Writes the records and commits them to disk at once.
  void CommitSave();

  std::shared_ptr<MoleRecord> currentMole;
  bool isInitialized = false;
  bool isMoleRDBLoaded = false;
  engine::Ref<MoleController> moleController;
  int currentTreeLevel = 0;
  std::vector<RewardPtr> activeMoleBoosters;
  std::shared_ptr<MoleRuntimeDatabase> moleRDB = std::make_shared<MoleRuntimeDatabase>();
  bool firstInitDone = false;
  bool countdownSubscribed = false;
  bool rewardTickSubscribed = false;
};

}  // namespace Orlin::GameLogic
