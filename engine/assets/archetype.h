// Archetypes: node trees described once in scene data and instantiated any number of times,
// like templates. Each instance is a separate tree whose internal references point inside
// that instance. The library finds archetypes by name in a content folder: "Trees/Oak" is the
// file Trees/Oak.json below it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/scene_data.h"

namespace engine {

class SceneNode;

class Archetype {
 public:
  // An archetype holds exactly one root node. Null (with the errors logged) when the data has
  // errors or another number of roots.
  static std::shared_ptr<const Archetype> FromData(std::string name, SceneData data);

  const std::string& Name() const { return name_; }
  const SceneData& Data() const { return data_; }

  // A new instance, owned by the scene until destroyed, under `parent` or (null) a root of the
  // scene being built, else of the active scene. Null when it could not be built (errors logged)
  // or when it destroyed itself while its creation hooks ran.
  SceneNode* Instantiate(SceneNode* parent = nullptr) const;
  SceneNode* Instantiate(Scene scene) const;

 private:
  Archetype(std::string name, SceneData data) : name_(std::move(name)), data_(std::move(data)) {}
  static SceneNode* RootOf(const SceneInstance& instance);

  std::string name_;
  SceneData data_;
};

class ArchetypeLibrary {
 public:
  ArchetypeLibrary() = default;
  explicit ArchetypeLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The library the game looks archetypes up in; its folder is set at start-up.
  static ArchetypeLibrary& Main();

  const std::filesystem::path& Folder() const { return folder_; }
  // Points the library at another folder and forgets what it loaded.
  void SetFolder(std::filesystem::path folder);

  // The archetype of that name, read on first use and kept. Null (with an error logged) when
  // the name is not a plain relative name, no such file exists or the file has errors; a
  // failed load is tried again on the next call.
  std::shared_ptr<const Archetype> Load(std::string_view name);
  bool Exists(std::string_view name) const;
  // Every archetype name in the folder and below, sorted.
  std::vector<std::string> Names() const;
  void Clear() { cache_.clear(); }

 private:
  // The file of a name; empty when the name could step outside the folder.
  std::filesystem::path FileOf(std::string_view name) const;

  std::filesystem::path folder_;
  std::unordered_map<std::string, std::shared_ptr<const Archetype>> cache_;
};

}  // namespace engine
