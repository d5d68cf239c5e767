// The scene registry and scene loading. Scenes are registered by name with a build step (a
// callable that creates the scene's nodes); build indices follow the order of registration.
// Loading builds a new scene; a single load first unloads every loaded scene, so every root
// node is destroyed except those kept with DontDestroyOnLoad, which live in a scene of their
// own. A load asked for during a frame completes at the start of the next frame; outside a
// frame (start-up, tests) it completes at once. Asynchronous loads advance one step per frame:
// their progress stops at 0.9 while scene activation is not allowed.
// The nodes built by a scene's build step run their creation and enable hooks once the whole
// scene has been built.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

class SceneNode;
namespace detail {
struct SceneData;
}

enum class LoadSceneMode { Single, Additive };

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  // Registers (or replaces the build step of) a scene; returns its build index.
  static int RegisterScene(std::string name, SceneBuilder build);
  static bool IsRegistered(std::string_view name);
  static int SceneCountInBuildSettings();
  static void ClearRegistry();

  // False (with an error logged) when the scene is not registered.
  static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Null (with an error logged) when the scene is not registered.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  // Unloads a loaded scene (destroying its nodes) in the next frame. Null (with an error) when
  // the scene is not loaded or is the last loaded scene.
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);

  // The scene new root nodes go to.
  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  static Scene GetSceneByName(std::string_view name);
  static Scene GetSceneByBuildIndex(int buildIndex);
  // Loaded scenes, the scene of kept nodes not counted.
  static int SceneCount();
  static Scene GetSceneAt(int index);
  // Moves a root node into another loaded scene.
  static void MoveNodeToScene(SceneNode* node, Scene scene);
  // The scene of the nodes kept across loads (made on first use).
  static Scene DontDestroyOnLoadScene();

  static inline Event<Scene, LoadSceneMode> SceneLoaded;
  static inline Event<Scene> SceneUnloaded;
  static inline Event<Scene, Scene> ActiveSceneChanged;  // previous, new

  // Engine side: completes pending loads (frame start), destroys every node with its hooks
  // (quit) and resets everything without hooks (Engine::Reset).
  static void ProcessPendingLoads();
  static void DestroyEverything();
  static void Reset();

 private:
  friend struct SceneManagerAccess;
  static void MoveRoot(SceneNode* node, detail::SceneData* to);
  static void WakeRoots(detail::SceneData* scene);
};

}  // namespace engine
