#include "foundation/jobs/threading.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"

namespace Quarn {

namespace {

struct QueueState {
  engine::Ref<Threading> instance;
  std::atomic<bool> isInitialized{false};
  std::mutex actionsMutex;
  std::vector<std::function<void()>> actions;
  std::mutex delayedMutex;
  std::vector<DelayedQueueItem> delayed;
};

void Forget(QueueState& state) {
  state.instance.Reset();
  state.isInitialized = false;
  {
    std::lock_guard lock(state.actionsMutex);
    state.actions.clear();
  }
  std::lock_guard lock(state.delayedMutex);
  state.delayed.clear();
}

QueueState& State() {
  static auto* state = [] {
    auto* created = new QueueState();  // worker threads may still queue at exit
    // An engine reset frees the queue's node without hooks: forget it and what was queued.
    engine::Engine::AddResetHook([created] { Forget(*created); });
    return created;
  }();
  return *state;
}

// Made at load time, on the main thread, so that the reset hook is added there.
[[maybe_unused]] const bool kStateMade = (State(), true);

// Game time now: the main thread reads the clock, other threads the time of the current frame.
float Now() {
  return static_cast<float>(engine::MainThreadQueue::IsMainThread()
                                ? engine::Time::TimeSinceStart()
                                : engine::Time::FrameTimeFromAnyThread());
}

}  // namespace

std::vector<std::function<void()>> Threading::currentActions;

Threading* Threading::Instance() {
  QueueState& state = State();
  if (!state.instance) {
    engine::SceneNode* node = engine::SceneNode::Create("_Threading");
    node->SetHideFlags(engine::HideFlags::HideInHierarchy | engine::HideFlags::NotEditable);
    Threading* created = node->AddComponent<Threading>();
    state.instance = created;
    state.isInitialized = true;
  }
  return state.instance.Get();
}

void Threading::OnCachedAwake() {
  QueueState& state = State();
  if (state.instance && state.instance.Get() != this) {
    engine::Object::Destroy(Node());
    return;
  }
  state.instance = this;
  state.isInitialized = true;
  engine::Object::DontDestroyOnLoad(Node());
}

void Threading::OnDestroy() {
  QueueState& state = State();
  if (!state.instance.IsSet() || state.instance.Control() != Control()) return;
  Forget(state);
  state.isInitialized = true;  // registered once: later queuing still works (as before)
}

void Threading::QueueOnMainThread(std::function<void()> action, float time,
                                  const std::string& name) {
  QueueState& state = State();
  if (!state.isInitialized) return;
  if (time != 0 || !name.empty()) {
    std::lock_guard lock(state.delayedMutex);
    if (!name.empty()) {
      for (DelayedQueueItem& item : state.delayed) {
        if (item.name == name) {
          item.time = Now() + time;
          return;
        }
      }
    }
    state.delayed.push_back({Now() + time, std::move(action), name});
    return;
  }
  std::lock_guard lock(state.actionsMutex);
  state.actions.push_back(std::move(action));
}

void Threading::RunAsync(std::function<void()> action) {
  QueueState& state = State();
  if (!state.isInitialized) {
    if (engine::MainThreadQueue::IsMainThread()) {
      Instance();
    } else {
      // Scene nodes are made on the main thread only; what the worker queues meanwhile waits
      // for the queue.
      state.isInitialized = true;
      engine::MainThreadQueue::Post([] { Instance(); });
    }
  }
  std::thread([action = std::move(action)] {
    try {
      if (action) action();
    } catch (...) {
      engine::Debug::LogException(std::current_exception());
    }
  }).detach();
}

void Threading::RunBatch(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::function<void()> action = std::move(currentActions[i]);
    currentActions[i] = nullptr;
    try {
      if (action) action();
    } catch (...) {
      engine::Debug::LogException(std::current_exception());
    }
  }
}

void Threading::Update() {
  QueueState& state = State();
  currentActions.resize(kMaxActionsPerFrame);
  std::size_t count = 0;
  {
    std::lock_guard lock(state.actionsMutex);
    count = std::min(state.actions.size(), kMaxActionsPerFrame);
    std::move(state.actions.begin(), state.actions.begin() + static_cast<std::ptrdiff_t>(count),
              currentActions.begin());
    state.actions.erase(state.actions.begin(),
                        state.actions.begin() + static_cast<std::ptrdiff_t>(count));
  }
  RunBatch(count);

  // Due delayed items, walked from the last; more than a batch of them waits for the next frame.
  count = 0;
  {
    std::lock_guard lock(state.delayedMutex);
    const float now = Now();
    for (std::size_t i = state.delayed.size(); i-- > 0 && count < kMaxActionsPerFrame;) {
      if (state.delayed[i].time <= now) {
        currentActions[count++] = std::move(state.delayed[i].action);
        state.delayed.erase(state.delayed.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  RunBatch(count);
}

void Threading::Reflect(engine::ClassBuilder<Threading>& builder) {
  (void)builder;
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::Threading, Quarn::CachedSceneBehaviour, "Quarn.Threading")
