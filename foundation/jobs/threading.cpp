#include "foundation/jobs/threading.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>

#include "engine/core/log.h"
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

QueueState& State() {
  static auto* state = new QueueState();  // worker threads may still queue at exit
  return *state;
}

float Now() {
  return static_cast<float>(engine::Time::TimeSinceStart());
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
  {
    std::lock_guard lock(state.actionsMutex);
    state.actions.clear();
  }
  {
    std::lock_guard lock(state.delayedMutex);
    state.delayed.clear();
  }
  state.instance.Reset();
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
  if (!State().isInitialized) Instance();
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
