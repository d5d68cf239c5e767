/*
 * Holds one queue of work for the whole process and runs it from a script's frame update. Enqueue
 * may be called from any thread and only stores the action; Update calls Pump, which takes actions
 * from the front until the queue is empty or the frame's budget is spent. Work queued before a
 * dispatcher exists waits, so CreateDispatcher has to be called for anything to run. Task
 * continuations come through PostContinuation into the same queue and keep their place among the
 * other work.
 */
#include "foundation/jobs/main_thread_dispatcher.h"

#include <deque>
#include <mutex>
#include <utility>

#include "engine/core/clocks.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/runtime/exceptions.h"

namespace Quarn {

namespace {

// The pending work of every caller, from any thread, in order.
struct PendingActions {
  std::mutex mutex;
  std::deque<std::function<void()>> queue;

  void Push(std::function<void()> action) {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(action));
  }
  // Tests and removes under one lock, since an earlier Empty may be out of date by now. The action
  // is moved out and run by the caller after the lock is released, so it can queue more work
  // without deadlock.
  bool TryPop(std::function<void()>& action) {
    std::lock_guard lock(mutex);
    if (queue.empty()) return false;
    action = std::move(queue.front());
    queue.pop_front();
    return true;
  }
  bool Empty() {
    std::lock_guard lock(mutex);
    return queue.empty();
  }
  std::size_t Size() {
    std::lock_guard lock(mutex);
    return queue.size();
  }
};

PendingActions& GlobalPendingActions() {
  static auto* actions = new PendingActions();  // outlives every caller, worker threads too
  return *actions;
}

engine::Ref<MainThreadDispatcher>& InstanceRef() {
  static engine::Ref<MainThreadDispatcher> instance;
  return instance;
}

}  // namespace

namespace detail {

void PostContinuation(std::function<void()> continuation) {
  MainThreadDispatcher::Enqueue(std::move(continuation));
}

// These throws are defined here so that the templates in task.h need no engine exception header.
void ThrowTaskNotCompleted() {
  throw engine::InvalidOperationException("The task has not completed yet.");
}
void ThrowTaskEmpty() {
  throw engine::InvalidOperationException("The task is empty.");
}
void ThrowTaskAlreadyCompleted() {
  throw engine::InvalidOperationException(
      "An attempt was made to transition a task to a final state when it had already completed.");
}

}  // namespace detail

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  GlobalPendingActions().Push(std::move(action));
}

// A momentary count: other threads may add work before the caller reads it.
std::size_t MainThreadDispatcher::PendingCount() {
  return GlobalPendingActions().Size();
}

void MainThreadDispatcher::Update() {
  Pump();
}

void MainThreadDispatcher::Pump() {
  PendingActions& pending = GlobalPendingActions();
  const double windowStart = engine::Clocks::Real().SecondsSinceStartup();
  // The budget is tested before each action: at least one runs per frame, none is cut short.
  while (!pending.Empty()) {
    // With actions of 2 ms each, the tests see about 0, 2 and 4 ms, so two run and the third waits
    // for the next frame. Work queued by an action joins the back and may still run in this pump.
    const double elapsedMs = (engine::Clocks::Real().SecondsSinceStartup() - windowStart) * 1000.0;
    if (elapsedMs >= AllotedTimeEachWindow) break;
    std::function<void()> action;
    if (!pending.TryPop(action)) continue;  // another pump took it first
    action();                               // queued work completes its own task and never throws
  }
}

MainThreadDispatcher* MainThreadDispatcher::Instance() {
  return InstanceRef().Get();
}

MainThreadDispatcher* MainThreadDispatcher::CreateDispatcher() {
  // Repeated calls return the same dispatcher while it lives.
  if (MainThreadDispatcher* live = Instance()) return live;
  MainThreadDispatcher* found = nullptr;
  auto search = [&found](const engine::Scene& scene) {
    for (engine::SceneNode* root : scene.GetRootNodes()) {
      if (found) return;
      found = root->GetComponentInChildren<MainThreadDispatcher>(true);
    }
  };
  for (int i = 0; i < engine::SceneManager::SceneCount() && !found; ++i) {
    search(engine::SceneManager::GetSceneAt(i));
  }
  // The loaded scenes come first, then the one that survives scene loads; a node is created only
  // when both searches fail.
  if (!found) search(engine::SceneManager::DontDestroyOnLoadScene());
  if (!found) {
    engine::SceneNode* node = engine::SceneNode::Create("Main Thread Dispatcher");
    found = node->AddComponent<MainThreadDispatcher>();
  }
  // Applies to a dispatcher found in an ordinary scene too, which would otherwise go away with
  // that scene.
  engine::Object::DontDestroyOnLoad(found);
  InstanceRef() = found;
  return found;
}

void MainThreadDispatcher::Reflect(engine::ClassBuilder<MainThreadDispatcher>& builder) {
  (void)builder;
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::MainThreadDispatcher, engine::Script, "Quarn.MainThreadDispatcher")
