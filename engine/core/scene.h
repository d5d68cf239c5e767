// A scene: a set of root scene nodes, loaded from a registered build step. `Scene` is a small
// value handle; it stays safe to hold after its scene has been unloaded (it then is not
// loaded and has no roots).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class SceneNode;

class Scene {
 public:
  Scene() = default;

  // True when the handle names a scene that exists (loaded or being loaded).
  bool IsValid() const;
  bool IsLoaded() const;
  // The registered name; empty for an invalid handle.
  const std::string& Name() const;
  // The build index; -1 for scenes not built from the registry (the start scene, the scene of
  // kept nodes) and for invalid handles.
  int BuildIndex() const;
  std::size_t RootCount() const;
  std::vector<SceneNode*> GetRootNodes() const;
  int Handle() const { return handle_; }

  friend bool operator==(const Scene& a, const Scene& b) { return a.handle_ == b.handle_; }

  // Engine side: the handle of a scene's data.
  explicit Scene(int handle) : handle_(handle) {}

 private:
  int handle_ = 0;
};

}  // namespace engine
