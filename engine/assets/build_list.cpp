/*
 * Replaces the scene registry from the build list, all or nothing. Entries are checked in list
 * order and gathered in a local vector, and the registry is touched only once the whole list has
 * passed. Problems with single entries are collected, while a list that can't be read or parsed
 * ends the call at once.
 */
#include "engine/assets/build_list.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_paths.h"
#include "engine/assets/asset_reader.h"
#include "engine/assets/scene_data.h"
#include "engine/assets/scene_files.h"
#include "engine/core/scene_manager.h"

namespace engine {

namespace fs = std::filesystem;

std::vector<std::string> RegisterBuildScenes(const fs::path& contentFolder) {
  std::vector<std::string> errors;
  const fs::path folder = contentFolder / "scenes";
  const fs::path listFile = folder / "build.json";
  std::error_code ec;
  // Without a list the call returns before ClearRegistry, so scenes registered earlier stay.
  if (!fs::exists(listFile, ec)) return errors;
  std::string text;
  std::string error;
  if (!detail::ReadWholeFile(listFile, text, error)) return {error};
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // A truncated or mistyped list is a parse error, not a list of the wrong shape.
    return {listFile.string() + ": not valid JSON (" + e.what() + ")"};
  }
  // Size one together with the "scenes" key rules out any other key.
  if (!doc.is_object() || doc.size() != 1 || !doc.contains("scenes") || !doc["scenes"].is_array())
    return {listFile.string() + ": expected {\"scenes\": [names...]}"};

  std::vector<std::pair<std::string, fs::path>> scenes;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
    const nlohmann::json& entry = doc["scenes"][i];
    const std::string where = listFile.string() + ": scene " + std::to_string(i);
    if (!entry.is_string() || !IsPlainRelativeName(entry.get_ref<const std::string&>())) {
      errors.push_back(where + ": expected a scene name inside the scenes folder");
      continue;
    }
    const std::string name = entry.get<std::string>();
    // Names are recorded before their file is looked up, so a repeated name counts as listed twice
    // even if its file is missing.
    if (!seen.insert(name).second) {
      errors.push_back(where + ": '" + name + "' is listed twice");
      continue;
    }
    // Slashes are allowed: 'levels/One' becomes scenes/levels/One.json.
    fs::path file = folder / (name + ".json");
    if (!fs::is_regular_file(file, ec)) {
      errors.push_back(where + ": no scene file " + file.string());
      continue;
    }
    // A scene that cannot be read would fail only when it loads: refused with the list.
    if (const SceneData data = SceneData::LoadFile(file); !data.Ok()) {
      errors.push_back(where + ": " + data.Errors().front());
      continue;
    }
    scenes.emplace_back(name, std::move(file));
  }
  if (!errors.empty()) return errors;
  // Clearing first makes build indices start at the first listed scene.
  SceneManager::ClearRegistry();
  for (auto& [name, file] : scenes) RegisterSceneFile(name, file);
  return errors;
}

}  // namespace engine
