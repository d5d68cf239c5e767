/*
 * Loads the saved tree records, picks the one in play and builds the scene around it. Initialize
 * prepares the data and starts TreeTasklet, which loads the model and hands it to SpawnTree; from
 * there sockets, items and visitors are spawned in turn. spawnedSceneNodes is the central state:
 * it pairs a socket record with its scene objects, and a socket missing from it counts as not
 * built. Item and animal routines wait for loads, so after a wait they look their socket up there
 * again. A rebuild is ShutDown followed by Initialize.
 */
#include "world/trees/tree_manager.h"

#include <algorithm>
#include <string>
#include "world/managers/world_lookups.h"

#include "backend/gamedata/game_data_names.h"
#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "engine/assets/archetype.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/scratch_buffer.h"
#include "foundation/jobs/tasklet.h"
#include "foundation/jobs/time_tracker.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/hud_gate.h"
#include "progression/progression_seams.h"
#include "world/animals/animal_controller.h"
#include "world/animals/animal_manager.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/fireflies/fireflies_manager.h"
#include "world/items/item_controller.h"
#include "world/items/item_manager.h"
#include "world/mole/mole_manager.h"
#include "world/mythicals/mythical_manager.h"
#include "world/scene/world_input_gate.h"
#include "world/sockets/socket_controller.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/seed_planting.h"
#include "world/trees/tree_controller.h"

namespace Orlin::GameLogic {

namespace {
// The rebuild delay is a setting of the run: every engine start (a new run, the next test)
// begins with the default.
const bool kRebuildDelayResets = [] {
  // The lambda runs once, during static initialisation; the bool is there only to give the
  // registration something to initialise.
  engine::Engine::AddResetHook([] { TreeManager::upgradeTreeDelayInSeconds = 0; });
  return true;
}();
// Undoes what a level-up did to the HUD and to world input. Build paths call it when no upgrade
// effect will follow that could do so; a new early exit without it would leave the HUD hidden
// after a level-up.
void GiveInputBack() {
  HudGate::Instance().SetActive(true);
  HudGate::Instance().SetInteractable(true);
  WorldInputGate::SetInputBlocked(false);
}
}  // namespace

TreeManager::~TreeManager() {
  // Asking Exists first keeps the destructor from calling Instance on a time manager that is
  // already gone.
  if (OrlinTimeManager::Exists()) OrlinTimeManager::Instance().RemoveSavable(this);
}

void TreeManager::OnCreated() {
  OrlinTimeManager::Instance().AddSavable(this);
}

std::vector<std::shared_ptr<TreeRecord>> TreeManager::Records() const {
  return treeRDB ? treeRDB->ToArray() : std::vector<std::shared_ptr<TreeRecord>>{};
}

void TreeManager::Initialize() {
  // The order in this block matters: the current tree must be chosen before its row is refreshed
  // and its socket items are repointed. The tasklet may be created in between, because TreeTasklet
  // waits a frame before it reads anything, so the build sees the finished data.
  if (!isInitialized) {
    // A level off the tree's steps or water that is no level is refused like an unreadable
    // record (kept aside): the player plants again, keeping the balance.
    treeRDB = Quarn::StashManager::GetCheckedObject(
        kRecordKey, std::make_shared<TreeRuntimeDatabase>(),
        [](const TreeRuntimeDatabase& db) { return db.StoredValueProblem(); });
    // The later steps use treeRDB without a null check, so a load that yields nothing is replaced
    // by an empty database.
    if (!treeRDB) treeRDB = std::make_shared<TreeRuntimeDatabase>();
    ChooseCurrentTree();
    treeTasklet = Quarn::Tasklet::Create(TreeTasklet());
    UpdateTreeData();
    UpdateSocketData();
    RepointSocketItems();
    // ShutDown removes this handler again. The rebuild after a level-up passes here once more, and
    // a handler left behind could tick the records twice.
    if (auto* tracker = OrlinTimeManager::Instance().GlobalTimeTracker())
      tracker->OnTimerInterval.Add(this, &TreeManager::HandleUpgradeTick);
    isInitialized = true;
  }
  // Once only: a second call while initialised must not double the handlers.
  SubscribeHandlers();
}

void TreeManager::ChooseCurrentTree() {
  // One rule for finding and for making the tree in play: the first row of the tree table
  // (ID 1 when the table is not there).
  GameData::IGameDataModule* gameData = GameDataModule();
  std::shared_ptr<GameData::TreeData> firstRow;
  if (gameData && !gameData->Trees().empty()) firstRow = gameData->Trees().front();
  const int id = firstRow ? firstRow->ID : 1;
  // With a first row of ID 3, a saved record of ID 3 is reused; a saved record of ID 1 stays in
  // the database but is not in play.
  currentTree = treeRDB->FindFirst([id](const std::shared_ptr<TreeRecord>& r) {
    return r->Settings() && r->Settings()->ID == id;
  });
  if (currentTree) return;
  // Without a row there is nothing to make a record from: currentTree stays null and TreeTasklet
  // ends without building.
  if (!firstRow) {
    engine::Debug::LogError("TreeManager: no tree row in the game data");
    return;
  }
  currentTree = std::make_shared<TreeRecord>(firstRow);
  treeRDB->Add(currentTree);
  // Saved at once, so that the next start finds this record instead of making another.
  SaveAndCommit(*this);
}

// The row is part of the stored record, so changed table values reach an old save only by being
// set here. Level and water are left as they are.
void TreeManager::UpdateTreeData() {
  GameData::IGameDataModule* gameData = GameDataModule();
  if (!gameData || !gameData->Config() || !gameData->Config()->JsonVersions) return;
  const int version = gameData->Config()->JsonVersions->TreesVersion;
  // The test is for a different version, not a higher one, so a table whose version went down is
  // applied too.
  if (version == treeRDB->DataVersion()) return;
  treeRDB->SetDataVersion(version);
  if (currentTree && !gameData->Trees().empty()) {
    currentTree->SetSettings(gameData->Trees().front());
    SaveAndCommit(*this);
  }
}

void TreeManager::UpdateSocketData() {
  GameData::IGameDataModule* gameData = GameDataModule();
  if (!gameData || !gameData->Config() || !gameData->Config()->JsonVersions) return;
  const int version = gameData->Config()->JsonVersions->SocketsVersion;
  // The version is kept per set of sockets, so each tree is checked on its own. Rows are matched
  // by name; a socket whose name has left the table keeps the row it was saved with.
  for (const auto& tree : treeRDB->ToArray()) {
    const auto& sockets = tree->Sockets();
    if (!sockets || version == sockets->DataVersion()) continue;
    sockets->SetDataVersion(version);
    for (const auto& socket : sockets->ToArray()) {
      if (!socket->Settings()) continue;
      const auto& rows = gameData->Sockets();
      auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
        return row && row->Name == socket->Settings()->Name;
      });
      if (it != rows.end()) socket->UpdateSettings(*it);
    }
  }
  SaveAndCommit(*this);
}

void TreeManager::RepointSocketItems() {
  // Sockets and the item manager share one object per item; an item the manager no longer
  // knows leaves its socket.
  if (!currentTree || !currentTree->Sockets()) return;
  const auto& items = ItemManager::Instance().ItemRDB();
  for (const auto& socket : currentTree->Sockets()->ToArray()) {
    if (!socket->CurrentItem()) continue;
    // Stays null when the lookup fails, and handing that null to SetCurrentItem is what empties
    // the socket.
    std::shared_ptr<ItemRecord> shared;
    items->TryGetByGUID(socket->CurrentItem()->Guid(), shared);
    // On a start this runs before SubscribeHandlers, so the swap spawns and removes no scene
    // objects.
    socket->SetCurrentItem(shared);
  }
}

// The events belong to the record and controller classes, not to single objects, so one
// subscription hears them for all sockets and items, and the handlers must check that the socket
// is part of this world. UnsubscribeHandlers empties the list, which lets the next Initialize
// subscribe again.
void TreeManager::SubscribeHandlers() {
  if (!handlers.Empty()) return;
  handlers.Add(SocketRecord::OnItemAddedToSocket.Subscribe(this, &TreeManager::AddItemArchetype));
  handlers.Add(
      SocketRecord::OnCurrentItemRemoved.Subscribe(this, &TreeManager::RemoveItemArchetype));
  handlers.Add(ItemRecord::OnAnimalAddedToItem.Subscribe(this, &TreeManager::AddAnimalArchetype));
  handlers.Add(
      ItemRecord::OnCurrentAnimalRemoved.Subscribe(this, &TreeManager::RemoveAnimalArchetype));
  handlers.Add(
      ItemRecord::OnEcoPointsUpdate.Subscribe(this, &TreeManager::OnEcoPointsUpdateHandler));
  handlers.Add(ItemRecord::OnUpgrade.Subscribe(this, &TreeManager::HandleItemUpgrade));
  handlers.Add(
      AnimalController::OnAnimalVisitEnded.Subscribe(this, &TreeManager::RestartNewAnimalVisit));
}

void TreeManager::UnsubscribeHandlers() {
  handlers.Clear();
}

// The result points into spawnedSceneNodes, so SpawnSockets and DestroyWorld can make it stale.
// Routines must fetch it again after a wait instead of keeping it.
SpawnedSceneNodes* TreeManager::Spawned(const SocketRecord* socket) {
  if (!socket) return nullptr;
  for (auto& [record, nodes] : spawnedSceneNodes)
    if (record.get() == socket) return &nodes;
  return nullptr;
}

const SpawnedSceneNodes* TreeManager::SpawnedNodesOf(const SocketRecord* socket) const {
  return const_cast<TreeManager*>(this)->Spawned(socket);
}

// Events pass raw pointers, while a routine needs a shared one to keep the record alive across its
// waits. Spawned sockets are searched by address; failing that, the current tree's sockets are
// searched by Guid, which can also find one that is not built.
std::shared_ptr<SocketRecord> TreeManager::SharedSocket(const SocketRecord* socket) const {
  if (!socket) return nullptr;
  for (const auto& [record, nodes] : spawnedSceneNodes)
    if (record.get() == socket) return record;
  std::shared_ptr<SocketRecord> found;
  if (currentTree && currentTree->Sockets())
    currentTree->Sockets()->TryGetByGUID(socket->Guid(), found);
  return found;
}

// Keeps the routine so that ShutDown can kill it. Finished ones are dropped first, or the list
// would grow with every visit until the next rebuild.
void TreeManager::StartWorldTasklet(std::shared_ptr<Quarn::Tasklet> tasklet) {
  std::erase_if(worldTasklets, [](const auto& t) { return !t || !t->IsRunning(); });
  worldTasklets.push_back(std::move(tasklet));
}

namespace {
// Disabled at once (a visit stops ticking), destroyed at the end of the frame.
void DestroyNow(engine::SceneNode* node) {
  if (!node) return;
  node->SetActive(false);
  engine::Object::Destroy(node);
}

// Without an anchor the node keeps the pose it was created with, as happens to an item whose
// socket has no object.
void PlaceAt(engine::SceneNode* node, engine::Transform* anchor) {
  if (!node || !anchor) return;
  engine::Transform* t = node->GetTransform();
  t->SetPositionAndRotation(anchor->Position(), anchor->Rotation());
  t->SetLocalScale(anchor->LocalScale());
}

// The object of a template, or (without one: content not there yet) an empty object carrying
// the script, so the economy runs all the same.
template <class Script>
engine::SceneNode* MakeObject(const engine::AssetPtr<engine::Archetype>& archetype,
                              const std::string& name, engine::SceneNode* parent) {
  engine::SceneNode* node = nullptr;
  if (archetype) {
    node = archetype->Instantiate(parent);
  } else {
    engine::Debug::LogWarning("TreeManager: no model for \"" + name + "\"");
    node = engine::SceneNode::Create(name, parent);
  }
  // Adding the script where the model lacks it lets a caller use GetComponent<Script> on the new
  // node without a test, as AnimalTasklet does.
  if (node && !node->GetComponent<Script>()) node->AddComponent<Script>();
  return node;
}
}  // namespace

void TreeManager::MarkVisitScheduled(ItemRecord* item) {
  // A visit starts in game time when it is scheduled (on placement, or when the last one ended);
  // the item's and the visitor's loads only delay the visitor's object, which then catches up
  // the game clock's ticks that passed meanwhile.
  if (auto* tracker = OrlinTimeManager::Instance().GlobalTimeTracker())
    item->SetScheduledVisitTick(tracker->TickCount());
}

void TreeManager::AddItemArchetype(SocketRecord* socket, ItemRecord*) {
  // The tick is set before the item's load. ItemTasklet later calls RestartNewAnimalVisit, which
  // keeps a tick already set: an item placed at tick 100 whose object appears at tick 104 still
  // has its visit counted from 100. An item that already has a visitor gets no new tick.
  auto shared = SharedSocket(socket);
  if (const auto& item = shared ? shared->CurrentItem() : nullptr; item && !item->CurrentAnimal())
    MarkVisitScheduled(item.get());
  if (shared) StartWorldTasklet(Quarn::Tasklet::Create(ItemTasklet(shared)));
}

engine::Routine TreeManager::ItemTasklet(std::shared_ptr<SocketRecord> socket) {
  co_await engine::NextFrame{};
  if (!Spawned(socket.get())) co_return;
  // The shared pointer keeps the item alive during the load and serves as the comparison
  // afterwards, when the socket may hold another one.
  const std::shared_ptr<ItemRecord> item = socket->CurrentItem();
  if (!item || !item->Settings()) co_return;
  engine::AssetPtr<engine::Archetype> archetype;
  co_await item->Settings()->GetArchetype(
      [&](const engine::AssetPtr<engine::Archetype>& a) { archetype = a; });
  SpawnedSceneNodes* nodes = Spawned(socket.get());
  // The world was torn down, or the item replaced, while the template loaded.
  if (!nodes || socket->CurrentItem() != item) co_return;
  engine::SceneNode* parent = nodes->socketSceneNode.Get();
  auto* controller = parent ? parent->GetComponent<SocketController>() : nullptr;
  // The socket's controller names the place for items; a socket object without a controller lends
  // its own transform; without a socket object there is no anchor.
  engine::Transform* anchor =
      controller ? controller->ItemTransform() : (parent ? parent->GetTransform() : nullptr);
  engine::SceneNode* node = MakeObject<ItemController>(archetype, item->Settings()->Name, parent);
  PlaceAt(node, anchor);
  // The previous object goes only once its replacement exists, so when two routines run for the
  // same item, a single object remains.
  DestroyNow(nodes->itemSceneNode.Get());
  nodes->itemSceneNode = node;
  // A visitor already in the record, as after loading a save, only needs its object; otherwise one
  // has to be drawn first.
  if (item->CurrentAnimal())
    AddAnimalArchetype(socket.get());
  else
    RestartNewAnimalVisit(socket.get());
}

void TreeManager::RemoveItemArchetype(SocketRecord* socket) {
  SpawnedSceneNodes* nodes = Spawned(socket);
  if (!nodes) return;
  // The visitor's object stands below the item's and goes with it.
  DestroyNow(nodes->itemSceneNode ? nodes->itemSceneNode.Get() : nodes->animalObject.Get());
  // Both handles are cleared by hand because the nodes live until the end of the frame, and
  // AnimalTasklet takes a set itemSceneNode as the sign that the item's object is there.
  nodes->animalObject.Reset();
  nodes->itemSceneNode.Reset();
}

void TreeManager::AddAnimalArchetype(SocketRecord* socket) {
  auto shared = SharedSocket(socket);
  if (shared) StartWorldTasklet(Quarn::Tasklet::Create(AnimalTasklet(shared)));
}

engine::Routine TreeManager::AnimalTasklet(std::shared_ptr<SocketRecord> socket) {
  co_await engine::NextFrame{};
  SpawnedSceneNodes* nodes = Spawned(socket.get());
  if (!nodes) {
    engine::Debug::Log("This item isn't at any socket! Cannot add animal to it!");
    co_return;
  }
  const std::shared_ptr<ItemRecord> item = socket->CurrentItem();
  if (!item || !item->CurrentAnimal() || !item->CurrentAnimal()->Settings()) co_return;
  // Visitor and row are held from before the load: the first to compare with the record
  // afterwards, the second to stay alive while its archetype loads.
  const auto animal = item->CurrentAnimal();
  const auto row = animal->Settings();
  engine::AssetPtr<engine::Archetype> archetype;
  co_await row->GetArchetype([&](const engine::AssetPtr<engine::Archetype>& a) { archetype = a; });
  nodes = Spawned(socket.get());
  if (!nodes) {
    engine::Debug::Log("inside - This item isn't at any socket! Cannot add animal to it!");
    co_return;
  }
  if (socket->CurrentItem() != item || !nodes->itemSceneNode) {
    // The item was taken out or its object is not there yet: its placement starts the visit.
    co_return;
  }
  if (item->CurrentAnimal() != animal) {
    // The visit ended while the animal's object loaded: the next visitor is drawn.
    if (!item->CurrentAnimal()) RestartNewAnimalVisit(socket.get());
    // If another visitor is already in the record, nothing is spawned either, so the first one's
    // model cannot stand in for it.
    co_return;
  }
  engine::SceneNode* itemNode = nodes->itemSceneNode.Get();
  auto* itemController = itemNode->GetComponent<ItemController>();
  // The item's controller picks the place by the visitor's size, and the camera's place below in
  // the same way.
  engine::Transform* anchor = itemController ? itemController->GetAnimalTransformBySize(row->Size)
                                             : itemNode->GetTransform();
  engine::SceneNode* node = MakeObject<AnimalController>(archetype, row->Name, itemNode);
  PlaceAt(node, anchor);
  DestroyNow(nodes->animalObject.Get());
  nodes->animalObject = node;
  // Called after the visitor is placed and its handle stored, so that anything this sets off finds
  // it in position and in spawnedSceneNodes.
  node->GetComponent<AnimalController>()->Initialize(socket);
  if (nodes->socketSceneNode && itemController) {
    if (auto* controller = nodes->socketSceneNode->GetComponent<SocketController>())
      controller->UpdateAnimalCameraTransform(itemController->GetCameraTransformBySize(row->Size));
  }
}

// The item's object stays. The next visitor is not drawn here: that hangs on
// AnimalController::OnAnimalVisitEnded, which leads to RestartNewAnimalVisit.
void TreeManager::RemoveAnimalArchetype(SocketRecord* socket) {
  SpawnedSceneNodes* nodes = Spawned(socket);
  if (!nodes || !nodes->animalObject) return;
  DestroyNow(nodes->animalObject.Get());
  nodes->animalObject.Reset();
}

void TreeManager::OnEcoPointsUpdateHandler(SocketRecord* socket) {
  OnEcoPointsChanged.Invoke(socket);
}

void TreeManager::RestartNewAnimalVisit(SocketRecord* socket) {
  auto shared = SharedSocket(socket);
  if (!shared) return;
  // A tick already set marks when the visit was due, and the loads since then must not move it.
  if (const auto& item = shared->CurrentItem(); item && !item->HasScheduledVisitTick())
    MarkVisitScheduled(item.get());
  // The conditions are tested inside the callback because within 0.1 s the world may be torn down
  // or the item replaced. Of two overlapping calls, the second finds CurrentAnimal set and draws
  // nothing.
  StartWorldTasklet(Quarn::Tasklet::WaitForSeconds(0.1, [this, shared] {
    if (!Spawned(shared.get())) return;
    const auto item = shared->CurrentItem();
    if (!item || item->CurrentAnimal()) return;
    const auto species = item->GetRandomlyWeightedAnimalSpecies();
    auto animal = AnimalManager::Instance().GetRecordForAnimalSpecies(species);
    if (!animal) {
      engine::Debug::LogError("TreeManager: no animal record for species " +
                              std::to_string(static_cast<int>(species)) + " of item \"" +
                              (item->Settings() ? item->Settings()->Name : std::string()) + "\"");
      return;
    }
    // Only the record changes here; the visitor's object is the work of AddAnimalArchetype, which
    // is subscribed to OnAnimalAddedToItem.
    item->SetCurrentAnimal(shared.get(), std::move(animal));
  }));
}

void TreeManager::HandleItemUpgrade(ItemRecord* item) {
  for (auto& [socket, nodes] : spawnedSceneNodes) {
    // Comparing addresses works because RepointSocketItems makes the sockets share the item
    // manager's objects; a separately loaded copy would not match.
    if (socket->CurrentItem().get() != item || !nodes.itemSceneNode) continue;
    if (auto* controller = nodes.itemSceneNode->GetComponent<ItemController>())
      controller->TriggerAnimation("upgrade");
  }
}

void TreeManager::MarkUnlockedItems() {
  // The items the tree's level opens in the built sockets are marked unlocked, each with one
  // "new" badge the first time.
  const int level = currentTree ? currentTree->TreeLevel() : 0;
  // Needs the entries made by SpawnSockets. Each build goes through the groups again: at tree
  // level 3, groups that require 1, 2 or 3 are opened and one that requires 4 is passed over.
  for (const auto& [socket, nodes] : spawnedSceneNodes) {
    if (!socket->Settings()) continue;
    for (const auto& group : socket->Settings()->AllowedItems) {
      if (group.RequiredTreeLevel > level) continue;
      for (auto sort : group.Items) {
        auto record = ItemManager::Instance().GetRecordForItemSort(sort);
        if (!record) continue;
        record->SetItemUnlocked(true);
        // Unlocking may be repeated at every build, but the badge may not, so the flag is set
        // before the notifier is registered.
        if (record->HadSignifier()) continue;
        record->SetHadSignifier(true);
        NotifierManager::Instance().RegisterNotifier(
            "ItemNotifier", GameData::NameOf(sort), GameData::AnimalEnum::AnimalType::None,
            record->Settings() ? static_cast<int>(record->Settings()->Type) : -1);
      }
    }
  }
}

engine::Routine TreeManager::TreeTasklet() {
  // The wait lets Initialize finish and, on a rebuild, lets the old world's objects go at the end
  // of the frame before new ones are made.
  co_await engine::NextFrame{};
  if (!currentTree || !currentTree->Settings()) co_return;
  const GameData::UpdateSteps* step = currentTree->GetCurrentTreeData();
  if (!step) {
    // The row has no steps: no level, so no model to draw.
    engine::Debug::LogError("TreeManager: the tree \"" + currentTree->Settings()->Name +
                            "\" has no steps in the Trees table; no tree is drawn");
    GiveInputBack();
    co_return;
  }
  engine::AssetPtr<engine::Archetype> archetype;
  bool loaded = false;
  co_await step->GetController(
      [&](const engine::AssetPtr<engine::Archetype>& a) {
        archetype = a;
        loaded = true;
      },
      currentTree->Settings()->Name);
  if (!loaded || !archetype) {
    // A level-up hid the HUD and blocked input for the rebuild: without a model nothing would
    // give them back.
    engine::Debug::LogError("TreeManager: the tree model \"" + step->ControllerName +
                            "\" could not be loaded");
    GiveInputBack();
    co_return;
  }
  SpawnTree(archetype);
}

void TreeManager::SpawnTree(const engine::AssetPtr<engine::Archetype>& archetype) {
  treeNode = archetype->Instantiate();
  currentTreeController = treeNode ? treeNode->GetComponent<TreeController>() : nullptr;
  if (!currentTreeController) {
    // No controller plays the upgrade effect that would give the HUD and input back.
    engine::Debug::LogError(treeNode ? "TreeManager: the tree model has no TreeController"
                                     : "TreeManager: the tree model could not be made");
    GiveInputBack();
    return;
  }
  // The order from here on follows what each step reads: listeners of OnCurrentTreeChanged get an
  // initialised controller, SpawnSockets takes its places from that controller, and
  // MarkUnlockedItems and the item loop walk the entries SpawnSockets added.
  currentTreeController->Initialize(currentTree);
  OnCurrentTreeChanged.Invoke(currentTreeController.Get());
  if (auto* camera = AbstractCameraController::Instance()) camera->Init();
  SpawnSockets();
  MarkUnlockedItems();
  // Items that were in the records before the build go through the same handler as a fresh
  // placement. The routines it starts wait a frame, so the list does not change under this loop.
  for (const auto& [socket, nodes] : spawnedSceneNodes)
    if (socket->CurrentItem()) AddItemArchetype(socket.get(), socket->CurrentItem().get());
  FirefliesManager::Instance().Initialize();
  MoleManager::Instance().Initialize();
  MythicalManager::Instance().Initialize();
  // Only the level is looked at, so a plain start with a level 5 tree runs the effect just as a
  // level-up does. Level 0, the unplanted seed, goes to SeedPlanting instead.
  if (currentTree->TreeLevel() >= 2) {
    currentTreeController->OnTreeUpgradeEffect();
    OnTreeUpgradeEffect.Invoke();
  } else if (currentTree->TreeLevel() == 1) {
    // Planting rebuilds the world without the effect: the HUD and input come back at once.
    GiveInputBack();
  } else {
    SeedPlanting::OnSeedShown();
  }
}

// A socket needs both a place on the tree model and a row unlocked by the tree's level. If the
// model has places A, B and C and the level unlocks A and B, C is passed over; an unlocked row
// without a place is ignored too.
void TreeManager::SpawnSockets() {
  GameData::IGameDataModule* gameData = GameDataModule();
  if (!gameData) return;
  const auto allowed = currentTree->GetUnlockedSockets(*gameData);
  for (const SocketTransformData& place : currentTreeController->SocketTransforms()) {
    auto row = std::find_if(allowed.begin(), allowed.end(),
                            [&](const auto& r) { return r && r->Name == place.settings.Name; });
    if (row == allowed.end()) continue;
    // A socket saved earlier is loaded instead of made anew, which is how its item survives a
    // rebuild.
    auto socket = currentTree->Sockets()->LoadOrCreate(*row);
    currentTree->AddSocket(socket);
    OnSocketAdded.Invoke(currentTree->Sockets()->Count());
    engine::SceneNode* node = nullptr;
    if (place.socketArchetype && place.transform) {
      node = place.socketArchetype->Instantiate();
      if (node) {
        engine::Transform* t = node->GetTransform();
        t->SetPositionAndRotation(place.transform->Position(), place.transform->Rotation());
        t->SetLocalScale(place.transform->LocalScale());
        if (auto* controller = node->GetComponent<SocketController>())
          controller->Initialize(socket);
      }
    }
    // The entry is added even when no object could be made, because the item and visitor routines
    // stop for a socket without one.
    spawnedSceneNodes.emplace_back(socket, SpawnedSceneNodes{node, nullptr, nullptr});
  }
}

void TreeManager::DestroyWorld() {
  // Items stand below their socket's object and visitors below their item's: the top one
  // takes the others with it.
  for (auto& [socket, nodes] : spawnedSceneNodes) {
    // A visit whose object never appeared starts afresh in the rebuilt world.
    if (const auto& item = socket->CurrentItem()) item->TakeScheduledVisitTick();
    // A handle may be empty because there was no model or the object is already gone, so the
    // highest object left is taken.
    DestroyNow(nodes.socketSceneNode ? nodes.socketSceneNode.Get()
               : nodes.itemSceneNode ? nodes.itemSceneNode.Get()
                                     : nodes.animalObject.Get());
  }
  // From here on Spawned returns null for these sockets, which is how a late call finds out that
  // the world is gone.
  spawnedSceneNodes.clear();
  DestroyNow(treeNode.Get());
  treeNode.Reset();
  currentTreeController.Reset();
}

// Handlers go before the objects, so that nothing raised during the teardown spawns again, and
// routines are killed before DestroyWorld so that they do not go on working in a world being taken
// apart.
void TreeManager::ShutDown() {
  if (!isInitialized) return;
  SaveAndCommit(*this);
  UnsubscribeHandlers();
  if (treeTasklet) treeTasklet->KillTasklet();
  treeTasklet.reset();
  for (const auto& tasklet : worldTasklets)
    if (tasklet) tasklet->KillTasklet();
  worldTasklets.clear();
  DestroyWorld();
  FirefliesManager::Instance().ShutDown();
  MoleManager::Instance().ShutDown();
  if (auto* tracker = OrlinTimeManager::Instance().GlobalTimeTracker())
    tracker->OnTimerInterval.Remove(this, &TreeManager::HandleUpgradeTick);
  // Without this the Initialize that follows in a rebuild would skip the whole build.
  isInitialized = false;
}

void TreeManager::Save() {
  if (!treeRDB) return;
  Quarn::StashManager::SetObject(kRecordKey, treeRDB);
}

void TreeManager::LevelUpCurrentTree() {
  if (currentTree) currentTree->LevelUp();
}

void TreeManager::HandleTreeLevelUpgradedEvent(int) {
  // The level argument is not needed, as the rebuild reads the level from the record. ShutDown
  // must come first: it saves the new level that Initialize reads back. The tasklet is kept out of
  // worldTasklets because ShutDown, called from inside it, kills what is in that list.
  rebuildTasklet = Quarn::Tasklet::WaitForSeconds(upgradeTreeDelayInSeconds, [this] {
    ShutDown();
    Initialize();
  });
}

void TreeManager::HandleUpgradeTick() {
  if (!treeRDB) return;
  engine::ScratchLease<std::vector<std::shared_ptr<TreeRecord>>> trees;  // a snapshot, reused
  // Looping over a copy keeps the loop intact if a listener changes the database during a tick.
  // All records are ticked, not only the tree in play.
  treeRDB->CopyTo(*trees);
  for (const auto& tree : *trees) tree->HandleUpgradeTick();
}

}  // namespace Orlin::GameLogic
