// Scenes built from scene-data files: a build step for the scene registry that reads the file
// each time the scene loads, so an edited file shows on the next load. A file that does not
// read or parse leaves the scene empty, with its errors logged.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/scene_manager.h"

namespace engine {

SceneBuilder SceneFileBuilder(std::filesystem::path path);
// Registers (or replaces) the scene `name` with a build step reading `path`; its build index.
int RegisterSceneFile(std::string name, std::filesystem::path path);

}  // namespace engine
