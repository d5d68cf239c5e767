// The components of a class on every node of the loaded scenes (those kept across loads
// included), active nodes only.
#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"

namespace Quarn::Rendering {

template <class T>
std::vector<T*> FindAllInScenes() {
  std::vector<T*> out;
  auto search = [&](const engine::Scene& scene) {
    for (engine::SceneNode* root : scene.GetRootNodes()) root->GetComponentsInChildren(out);
  };
  for (int i = 0; i < engine::SceneManager::SceneCount(); ++i)
    search(engine::SceneManager::GetSceneAt(i));
  search(engine::SceneManager::DontDestroyOnLoadScene());
  return out;
}

}  // namespace Quarn::Rendering
