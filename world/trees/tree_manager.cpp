#include "world/trees/tree_manager.h"

#include <algorithm>
#include <string>

#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "engine/assets/archetype.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "foundation/jobs/tasklet.h"
#include "foundation/jobs/time_tracker.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/hud_seams.h"
#include "world/scene/world_input_gate.h"
#include "world/time/orlin_time_manager.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/trees/seed_planting.h"
#include "world/trees/tree_controller.h"

namespace Orlin::GameLogic {

namespace {
GameData::IGameDataModule* GameDataModule() {
  auto* hub = Backend::BackendManager::Instance();
  return hub ? &hub->GameData() : nullptr;
}
void GiveInputBack() {
  HUD::Instance().SetActive(true);
  HUD::Instance().SetInteractable(true);
  WorldInputGate::SetInputBlocked(false);
}
}  // namespace

TreeManager::~TreeManager() {
  if (OrlinTimeManager::Exists()) OrlinTimeManager::Instance().RemoveSavable(this);
}

void TreeManager::OnCreated() {
  OrlinTimeManager::Instance().AddSavable(this);
}

std::vector<std::shared_ptr<TreeRecord>> TreeManager::Records() const {
  return treeRDB ? treeRDB->ToArray() : std::vector<std::shared_ptr<TreeRecord>>{};
}

void TreeManager::Initialize() {
  if (!isInitialized) {
    treeRDB = Quarn::StashManager::GetObject(kRecordKey, std::make_shared<TreeRuntimeDatabase>());
    if (!treeRDB) treeRDB = std::make_shared<TreeRuntimeDatabase>();
    ChooseCurrentTree();
    treeTasklet = Quarn::Tasklet::Create(TreeTasklet());
    UpdateTreeData();
    UpdateSocketData();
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
  currentTree = treeRDB->FindFirst([id](const std::shared_ptr<TreeRecord>& r) {
    return r->Settings() && r->Settings()->ID == id;
  });
  if (currentTree) return;
  if (!firstRow) {
    engine::Debug::LogError("TreeManager: no tree row in the game data");
    return;
  }
  currentTree = std::make_shared<TreeRecord>(firstRow);
  treeRDB->Add(currentTree);
  Save();
}

void TreeManager::UpdateTreeData() {
  GameData::IGameDataModule* gameData = GameDataModule();
  if (!gameData || !gameData->Config() || !gameData->Config()->JsonVersions) return;
  const int version = gameData->Config()->JsonVersions->TreesVersion;
  if (version == treeRDB->DataVersion()) return;
  treeRDB->SetDataVersion(version);
  if (currentTree && !gameData->Trees().empty()) {
    currentTree->SetSettings(gameData->Trees().front());
    Save();
  }
}

void TreeManager::UpdateSocketData() {
  GameData::IGameDataModule* gameData = GameDataModule();
  if (!gameData || !gameData->Config() || !gameData->Config()->JsonVersions) return;
  const int version = gameData->Config()->JsonVersions->SocketsVersion;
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
  Save();
}

void TreeManager::SubscribeHandlers() {
  if (handlersSubscribed) return;
  handlersSubscribed = true;
  // The item, animal and visit handlers join with the habitat items.
}

void TreeManager::UnsubscribeHandlers() {
  handlersSubscribed = false;
}

engine::Routine TreeManager::TreeTasklet() {
  co_await engine::NextFrame{};
  if (!currentTree || !currentTree->Settings()) co_return;
  const GameData::UpdateSteps* step = currentTree->GetCurrentTreeData();
  if (!step) co_return;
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
  if (!treeNode) return;
  currentTreeController = treeNode->GetComponent<TreeController>();
  if (!currentTreeController) {
    engine::Debug::LogError("TreeManager: the tree model has no TreeController");
    return;
  }
  currentTreeController->Initialize(currentTree);
  OnCurrentTreeChanged.Invoke(currentTreeController);
  if (auto* camera = AbstractCameraController::Instance()) camera->Init();
  SpawnSockets();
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

void TreeManager::SpawnSockets() {
  GameData::IGameDataModule* gameData = GameDataModule();
  if (!gameData) return;
  const auto allowed = currentTree->GetUnlockedSockets(*gameData);
  for (const SocketTransformData& place : currentTreeController->SocketTransforms()) {
    auto row = std::find_if(allowed.begin(), allowed.end(),
                            [&](const auto& r) { return r && r->Name == place.settings.Name; });
    if (row == allowed.end()) continue;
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
      }
    }
    spawnedSceneNodes.emplace_back(socket, node);
  }
}

void TreeManager::DestroyWorld() {
  for (auto& [socket, node] : spawnedSceneNodes)
    if (node) engine::Object::Destroy(node);
  spawnedSceneNodes.clear();
  if (treeNode) {
    treeNode->SetActive(false);
    engine::Object::Destroy(treeNode);
  }
  treeNode = nullptr;
  currentTreeController = nullptr;
}

void TreeManager::ShutDown() {
  if (!isInitialized) return;
  Save();
  UnsubscribeHandlers();
  if (treeTasklet) treeTasklet->KillTasklet();
  treeTasklet.reset();
  DestroyWorld();
  if (auto* tracker = OrlinTimeManager::Instance().GlobalTimeTracker())
    tracker->OnTimerInterval.Remove(this, &TreeManager::HandleUpgradeTick);
  isInitialized = false;
}

void TreeManager::Save() {
  if (!treeRDB) return;
  Quarn::StashManager::SetObject(kRecordKey, treeRDB);
  QueueSettingsFlush();
}

void TreeManager::LevelUpCurrentTree() {
  if (currentTree) currentTree->LevelUp();
}

void TreeManager::HandleTreeLevelUpgradedEvent(int) {
  rebuildTasklet = Quarn::Tasklet::WaitForSeconds(upgradeTreeDelayInSeconds, [this] {
    ShutDown();
    Initialize();
  });
}

void TreeManager::HandleUpgradeTick() {
  if (!treeRDB) return;
  for (const auto& tree : treeRDB->ToArray()) tree->HandleUpgradeTick();
}

}  // namespace Orlin::GameLogic
