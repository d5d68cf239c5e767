/*
 * Builds scenes from a data file through a closure that keeps its own copy of the path, so it can
 * run after the caller's path is gone.
 */
#include "engine/assets/scene_files.h"

#include "engine/assets/scene_data.h"

namespace engine {

SceneBuilder SceneFileBuilder(std::filesystem::path path) {
  return [path = std::move(path)](Scene& scene) {
    // Errors are logged by Instantiate.
    SceneData::LoadFile(path).Instantiate(scene);
  };
}

int RegisterSceneFile(std::string name, std::filesystem::path path) {
  return SceneManager::RegisterScene(std::move(name), SceneFileBuilder(std::move(path)));
}

}  // namespace engine
