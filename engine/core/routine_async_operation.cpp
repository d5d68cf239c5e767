/*
 * Keeps an operation's progress in range and announces its end once.
 */
#include "engine/core/routine_async_operation.h"

#include <algorithm>

namespace engine {

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::SetProgress(float progress) {
  if (!(progress >= 0.0f)) progress = 0.0f;  // also not-a-number
  progress_ = std::min(progress, 1.0f);
}

void AsyncOperation::Complete() {
  if (done_) return;
  // Set before Completed is raised, so a handler calling Complete again returns at once.
  done_ = true;
  progress_ = 1.0f;
  Completed.Invoke(*this);
}

}  // namespace engine
