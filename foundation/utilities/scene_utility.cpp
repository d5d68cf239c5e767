/*
 * Runs one scene load at a time as a coroutine. A flag refuses overlapping requests, and the
 * stored operation supplies the progress while it runs. The routine announces the start, prepares
 * the pools, waits for the engine's load, announces the finish and unloads unused assets. The
 * loader becomes idle before the caller's callback runs.
 */
#include "foundation/utilities/scene_utility.h"

#include <optional>
#include <utility>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "foundation/jobs/tasklet.h"
#include "foundation/pools/scene_node_pool.h"

namespace Quarn {

namespace {
[[maybe_unused]] const engine::Engine::HookId g_resetHook =
    engine::Engine::AddResetHook([] { SceneUtility::Reset(); });
}  // namespace

void SceneUtility::LoadScene(const std::string& sceneName,
                             std::function<void(const std::string&)> onCompleted, bool additive) {
  if (isCurrentlyLoading_) {
    engine::Debug::LogWarning("Tried to load two scenes simultaneously. Second loading skipped.");
    return;
  }
  // Set before the routine is created, so a load requested by a start listener is already refused.
  isCurrentlyLoading_ = true;
  loadOperation_.reset();
  Tasklet::Create(LoadSceneAsync(sceneName, std::move(onCompleted), additive));
}

float SceneUtility::LoadingProgress() {
  return loadOperation_ ? loadOperation_->Progress() : 0.0f;
}

void SceneUtility::Reset() {
  isCurrentlyLoading_ = false;
  loadOperation_.reset();
  OnStartLoadLevel.Clear();
  OnFinishedLoadLevel.Clear();
}

// The parameters are taken by value because the coroutine outlives the call, and references could
// dangle after a suspension.
engine::Routine SceneUtility::LoadSceneAsync(std::string sceneName,
                                             std::function<void(const std::string&)> onCompleted,
                                             bool additive) {
  // However the routine ends (a listener that throws ends it early), the loader is left idle.
  struct IdleOnExit {
    ~IdleOnExit() {
      isCurrentlyLoading_ = false;
      loadOperation_.reset();
    }
  };
  // Held in an optional so that it can be released before the end of the routine.
  std::optional<IdleOnExit> idleOnExit(std::in_place);
  OnStartLoadLevel.Invoke(sceneName);
  SceneNodePool::PreSceneLoad();
  auto operation = engine::SceneManager::LoadSceneAsync(
      sceneName, additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single);
  // The start event has already fired by now, but neither the finish event nor onCompleted
  // follows; the guard resets the state.
  if (!operation) {
    engine::Debug::LogError("Scene '" + sceneName + "' could not be loaded; the load is dropped.");
    co_return;
  }
  loadOperation_ = operation;
  co_await operation;
  OnFinishedLoadLevel.Invoke(sceneName);
  engine::Resources::UnloadUnusedAssets();
  // Must come before the callback: onCompleted may then start the next load instead of being
  // refused, and this routine's exit cannot clear that new load's state.
  idleOnExit.reset();
  if (onCompleted) onCompleted(sceneName);
}

}  // namespace Quarn
