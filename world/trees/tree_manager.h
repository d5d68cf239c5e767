// Owns the tree records ("TreeRDB"), knows the tree in play, brings stored records up to date
// with the game data's versions, ticks running upgrades and builds the world around the tree;
// tears the world down and builds it again after every level-up.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "backend/art/art_lists.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/core/abstract_singleton.h"
#include "world/time/i_savable.h"
#include "world/trees/tree_record.h"

namespace Quarn {
class Tasklet;
}

namespace Orlin::GameLogic {

class TreeController;
class ItemRecord;

// The scene objects spawned for one socket of the built world (held by handles: a scene load
// or a destroyed parent may take an object before the manager returns it).
struct SpawnedSceneNodes {
  engine::Ref<engine::SceneNode> socketSceneNode;
  engine::Ref<engine::SceneNode> itemSceneNode;
  engine::Ref<engine::SceneNode> animalObject;
};

class TreeManager : public Quarn::AbstractSingleton<TreeManager>, public ISavable {
 public:
  static constexpr const char* kRecordKey = "TreeRDB";

  // Raised at the end of a world build from tree level 2 on (the upgrade effect plays).
  engine::Event<> OnTreeUpgradeEffect;
  // Raised when the tree's scene object has been created and initialised.
  engine::Event<TreeController*> OnCurrentTreeChanged;
  // Raised for every socket loaded or created in a world build, with the current tree's count.
  engine::Event<int> OnSocketAdded;
  engine::Event<SocketRecord*> OnEcoPointsChanged;

  // Delay before the rebuild after a level-up.
  static inline float upgradeTreeDelayInSeconds = 0;

  ~TreeManager() override;

  // Loads the records, chooses (or creates) the current tree, applies game-data version
  // changes and starts the world build. Does nothing when initialised.
  void Initialize();
  // Saves, returns the world's objects and stops the upgrade ticks (when initialised).
  void ShutDown();
  bool IsInitialized() const { return isInitialized; }

  // ISavable: the records under "TreeRDB" (written, not committed).
  void Save() override;
  void SaveTreeRDB() { SaveAndCommit(*this); }

  const std::shared_ptr<TreeRecord>& CurrentTree() const { return currentTree; }
  // Chooses the tree in play without a start (screens tested on their own).
  void SetCurrentTree(std::shared_ptr<TreeRecord> tree) { currentTree = std::move(tree); }
  // The built tree's controller; null before the build and once its object is gone.
  TreeController* CurrentTreeController() const { return currentTreeController.Get(); }
  const std::shared_ptr<TreeRuntimeDatabase>& TreeRDB() const { return treeRDB; }
  // The records in set order (none before the first initialisation).
  std::vector<std::shared_ptr<TreeRecord>> Records() const;

  // The spawned objects of a socket of the built world (owned by the manager, valid until the
  // next world change); null when it has none.
  const SpawnedSceneNodes* SpawnedNodesOf(const SocketRecord* socket) const;

  void LevelUpCurrentTree();
  // Rebuilds the world for the new level after `upgradeTreeDelayInSeconds`.
  void HandleTreeLevelUpgradedEvent(int newTreeLevel);
  // Every second: the upgrade tick of every tree record.
  void HandleUpgradeTick();

  // Answers to the socket, item and visit events: spawn and return the item and animal objects
  // and draw the next visitor 0.1 s after a visit ended.
  void AddItemArchetype(SocketRecord* socket, ItemRecord* item);
  void RemoveItemArchetype(SocketRecord* socket);
  void AddAnimalArchetype(SocketRecord* socket);
  void RemoveAnimalArchetype(SocketRecord* socket);
  void OnEcoPointsUpdateHandler(SocketRecord* socket);
  void RestartNewAnimalVisit(SocketRecord* socket);

 private:
  friend class Quarn::AbstractSingleton<TreeManager>;
  TreeManager() = default;
  void OnCreated() override;

  void ChooseCurrentTree();
  void UpdateTreeData();
  void UpdateSocketData();
  void SubscribeHandlers();
  void UnsubscribeHandlers();
  engine::Routine TreeTasklet();
  engine::Routine ItemTasklet(std::shared_ptr<SocketRecord> socket);
  engine::Routine AnimalTasklet(std::shared_ptr<SocketRecord> socket);
  void StartWorldTasklet(std::shared_ptr<Quarn::Tasklet> tasklet);
  void RepointSocketItems();
  void MarkUnlockedItems();
  void HandleItemUpgrade(ItemRecord* item);
  SpawnedSceneNodes* Spawned(const SocketRecord* socket);
  static void MarkVisitScheduled(ItemRecord* item);
  std::shared_ptr<SocketRecord> SharedSocket(const SocketRecord* socket) const;
  void SpawnTree(const engine::AssetPtr<engine::Archetype>& archetype);
  void SpawnSockets();
  void DestroyWorld();

  std::shared_ptr<TreeRuntimeDatabase> treeRDB = std::make_shared<TreeRuntimeDatabase>();
  std::shared_ptr<TreeRecord> currentTree;
  engine::Ref<TreeController> currentTreeController;
  bool isInitialized = false;
  // The record and visit events the built world answers, while initialised.
  engine::Subscriptions handlers;
  // The tree's scene object and the socket objects of the built world.
  engine::Ref<engine::SceneNode> treeNode;
  std::vector<std::pair<std::shared_ptr<SocketRecord>, SpawnedSceneNodes>> spawnedSceneNodes;
  std::shared_ptr<Quarn::Tasklet> treeTasklet;
  // The item, animal and next-visitor routines of the built world.
  std::vector<std::shared_ptr<Quarn::Tasklet>> worldTasklets;
  std::shared_ptr<Quarn::Tasklet> rebuildTasklet;
};

}  // namespace Orlin::GameLogic
