#pragma once
// An asynchronous operation with progress (scene loading and the like) that a routine can
// await: co_await std::shared_ptr<AsyncOperation>.

#include "engine/core/event.h"

namespace engine {

class AsyncOperation {
 public:
  AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;
  virtual ~AsyncOperation();

  // 0 to 1.
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  // Whether a finished load may activate its result (on by default).
  bool AllowSceneActivation() const { return allowSceneActivation_; }
  void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }

  // Raised once, by Complete.
  Event<AsyncOperation&> Completed;

  // Producer side. Progress is clamped to [0, 1].
  void SetProgress(float progress);
  // Marks the operation done (progress 1) and raises Completed; later calls do nothing.
  void Complete();

 private:
  float progress_ = 0.0f;
  bool done_ = false;
  bool allowSceneActivation_ = true;
};

}  // namespace engine
