// The scenes of the build: the file "scenes/build.json" of the content folder lists scene
// names in build order, {"scenes": ["Loading", "Game"]}, each the scene-data file
// scenes/<name>.json. Registering them replaces the scene registry, so a scene's build index
// is its position in the list and scenes load by name or by index through the scene manager.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Registers the content's build scenes; returns the errors (a missing or damaged list, a name
// that could leave the folder or is listed twice, a missing or unreadable scene file), with nothing
// registered when there is any. A content folder without a build list registers nothing and
// is no error.
std::vector<std::string> RegisterBuildScenes(const std::filesystem::path& contentFolder);

}  // namespace engine
