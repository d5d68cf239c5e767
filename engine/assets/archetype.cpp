/*
 * Builds reusable node trees from checked scene data and hands them out by name from a folder of
 * JSON files. Load turns a name into a path with FileOf, reads it as SceneData, lets FromData
 * reject bad data and keeps the result in cache_. Instantiating builds a fresh tree from the
 * stored data and passes back its root. cache_ has no lock, so calls that change one library must
 * not overlap with others.
 */
#include "engine/assets/archetype.h"

#include "engine/assets/asset_paths.h"

#include <algorithm>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/scene_node.h"

namespace engine {

std::shared_ptr<const Archetype> Archetype::FromData(std::string name, SceneData data) {
  if (!data.Ok()) {
    std::string message = "Archetype '" + name + "' has errors:";
    for (const std::string& e : data.Errors()) message += "\n  " + e;
    Debug::LogError(message);
    return nullptr;
  }
  if (data.Roots().size() != 1) {
    Debug::LogError("Archetype '" + name + "' must have exactly one root node, not " +
                    std::to_string(data.Roots().size()) + ".");
    return nullptr;
  }
  // The constructor is private, so std::make_shared cannot reach it.
  return std::shared_ptr<const Archetype>(new Archetype(std::move(name), std::move(data)));
}

SceneNode* Archetype::RootOf(const SceneInstance& instance) {
  return instance.Ok() && !instance.roots.empty() ? instance.roots.front() : nullptr;
}

SceneNode* Archetype::Instantiate(SceneNode* parent) const {
  return RootOf(data_.Instantiate(parent));
}

SceneNode* Archetype::Instantiate(Scene scene) const {
  return RootOf(data_.Instantiate(scene));
}

ArchetypeLibrary& ArchetypeLibrary::Main() {
  static ArchetypeLibrary library;
  return library;
}

void ArchetypeLibrary::SetFolder(std::filesystem::path folder) {
  folder_ = std::move(folder);
  // Keys are bare names without the folder, so an old entry would answer for the new folder.
  // Archetypes already handed out live on with their holders.
  cache_.clear();
}

std::filesystem::path ArchetypeLibrary::FileOf(std::string_view name) const {
  if (!IsPlainRelativeName(name)) return {};
  // Appended as text, since replace_extension would turn "Oak.v2" into Oak.json instead of
  // Oak.v2.json.
  return folder_ / (std::string(name) + ".json");
}

std::shared_ptr<const Archetype> ArchetypeLibrary::Load(std::string_view name) {
  // A hit skips the disk, so a name can still load after its file is gone, while Exists then says
  // false.
  if (auto it = cache_.find(std::string(name)); it != cache_.end()) return it->second;
  std::filesystem::path file = FileOf(name);
  if (file.empty()) {
    Debug::LogError("Archetype name '" + std::string(name) + "' is not a valid name.");
    return nullptr;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Debug::LogError("Archetype '" + std::string(name) + "' not found in '" + folder_.string() +
                    "'.");
    return nullptr;
  }
  std::shared_ptr<const Archetype> archetype =
      Archetype::FromData(std::string(name), SceneData::LoadFile(file));
  if (archetype) cache_.emplace(std::string(name), archetype);
  return archetype;
}

bool ArchetypeLibrary::Exists(std::string_view name) const {
  std::filesystem::path file = FileOf(name);
  std::error_code ec;
  return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

std::vector<std::string> ArchetypeLibrary::Names() const {
  std::vector<std::string> names;
  std::error_code ec;
  if (folder_.empty() || !std::filesystem::is_directory(folder_, ec)) return names;
  // An error while advancing ends the walk, and the names found so far are still returned.
  for (auto it = std::filesystem::recursive_directory_iterator(folder_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    std::filesystem::path relative = it->path().lexically_relative(folder_);
    relative.replace_extension();
    // generic_string gives forward slashes on every platform, so Trees/Oak.json is listed as
    // "Trees/Oak", the form Load takes.
    names.push_back(relative.generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine
