// Loads one scene at a time asynchronously, announcing the start and the end of each load; a
// request during a load is dropped with a warning. A scene the engine cannot load ends the load
// with an error, no finished event and no completion callback, and the loader takes the next
// request. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/routine_async_operation.h"
#include "foundation/events/reset_event.h"

namespace Quarn {

class SceneUtility {
 public:
  SceneUtility() = delete;

  static inline Quarn::ResetEvent<const std::string&> OnStartLoadLevel;
  static inline Quarn::ResetEvent<const std::string&> OnFinishedLoadLevel;

  // Starts a load unless one is running; `onCompleted` gets the scene name when everything is
  // done (after OnFinishedLoadLevel, with IsCurrentlyLoading already cleared).
  static void LoadScene(const std::string& sceneName,
                        std::function<void(const std::string&)> onCompleted = nullptr,
                        bool additive = false);

  // The running load's progress; 0 when there is none.
  static float LoadingProgress();
  static bool IsCurrentlyLoading() { return isCurrentlyLoading_; }
  static const std::shared_ptr<engine::AsyncOperation>& LoadOperation() { return loadOperation_; }

  // Back to idle with no subscribers (an engine reset does this).
  static void Reset();

 private:
  static engine::Routine LoadSceneAsync(std::string sceneName,
                                        std::function<void(const std::string&)> onCompleted,
                                        bool additive);

  static inline bool isCurrentlyLoading_ = false;
  static inline std::shared_ptr<engine::AsyncOperation> loadOperation_;
};

}  // namespace Quarn
