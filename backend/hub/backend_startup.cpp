/*
 * Builds the hub's scene node: the hub component goes on first, the settings are copied into it,
 * and the ReferralManager joins it on the same node.
 */
#include "backend/hub/backend_startup.h"

#include "backend/modules/message/referral_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"

namespace Orlin::Backend {

BackendManager* CreateBackendHub(const BackendHubSettings& settings) {
  if (BackendManager* existing = BackendManager::Instance()) {
    engine::Debug::LogWarning("CreateBackendHub: a hub exists already; its settings stay");
    return existing;
  }
  engine::SceneNode* node = engine::SceneNode::Create("BackendManager");
  auto* hub = node->AddComponent<BackendManager>();
  // The hub's constructor has already run here, so it cannot rely on these settings.
  hub->titleId = settings.titleId;
  hub->AdTestMode = settings.adTestMode;
  hub->AndroidAdNetworkAppKey = settings.androidAdNetworkAppKey;
  hub->iOSAdNetworkAppKey = settings.iOSAdNetworkAppKey;
  node->AddComponent<ReferralManager>();
  return hub;
}

}  // namespace Orlin::Backend
