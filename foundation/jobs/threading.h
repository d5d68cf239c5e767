// A second main-thread queue, with immediate and delayed (optionally named) actions. Its frame
// update runs at most 4000 immediate actions per frame, then the delayed ones that are due; an
// action that throws is logged and the next still runs. Queuing and RunAsync work from any
// thread; each list has its own lock, held only while copying or appending.
#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn {

struct DelayedQueueItem {
  float time = 0;  // scaled game time at which the item is due
  std::function<void()> action;
  std::string name;  // empty when unnamed
};

class Threading : public CachedSceneBehaviour {
 public:
  static constexpr std::size_t kMaxActionsPerFrame = 4000;

  Threading() = default;

  // The registered queue, created on a hidden node "_Threading" when there is no live one.
  static Threading* Instance();

  // Queues `action`, to run `time` seconds of game time from now. Nothing happens before a
  // queue has registered. A named action whose name is already queued only moves that item's
  // due time (the item keeps its first action).
  static void QueueOnMainThread(std::function<void()> action, float time = 0,
                                const std::string& name = {});
  // Runs `action` on a new worker thread; an exception it throws is logged.
  static void RunAsync(std::function<void()> action);

  ORLIN_REFLECT(Threading);

 protected:
  void OnCachedAwake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void RunBatch(std::size_t count);

  static std::vector<std::function<void()>> currentActions;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::Threading)
