// Puts the backend hub into the running scene: a node "BackendManager" with the hub and the
// attribution manager, kept across scene loads. The start-up loader then subscribes to
// BackendManager::OnFilesLoaded and OnReady and calls Init.
#pragma once

#include <memory>
#include <string>

#include "backend/hub/backend_manager.h"

namespace Orlin::Backend {

// The deployment settings of the hub (what the scene data would carry).
struct BackendHubSettings {
  std::string titleId;
  bool adTestMode = true;
  std::string androidAdNetworkAppKey;
  std::string iOSAdNetworkAppKey;
};

// Returns the new hub; when one exists already it is returned unchanged, with a warning (the
// hub is configured once).
BackendManager* CreateBackendHub(const BackendHubSettings& settings);

}  // namespace Orlin::Backend
