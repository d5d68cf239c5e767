/*
 * Drives the program frame by frame and holds the phase hooks that other subsystems add to it. Run
 * measures real time and calls Step, which moves time forward and then runs the script callbacks,
 * hooks and routines in a fixed order. All of them share one State, which has no lock, so the
 * calls belong on one thread. A quit requested inside a frame is only noted and carried out by
 * Step once the frame is over; after that, Step does nothing until Reset.
 */
#include "engine/core/engine.h"

#include <array>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/clocks.h"
#include "engine/core/lifecycle.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/routine.h"
#include "engine/core/scene_changes.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// FrameEnd must stay the last phase: its value 7 gives 8 lists, and a phase added after it would
// index past them.
constexpr std::size_t kPhaseCount = static_cast<std::size_t>(FramePhase::FrameEnd) + 1;

struct Hook {
  Engine::HookId id;
  std::function<void()> fn;
  bool removed;
};

struct State {
  // Each hook in its own allocation: the list may grow while a hook runs, and the running hook
  // is called in place (no copy of its function each frame).
  std::array<std::vector<std::unique_ptr<Hook>>, kPhaseCount> hooks;
  Engine::HookId nextHookId = 1;
  int hookWalks = 0;
  bool inFrame = false;
  bool quitRequested = false;
  bool quit = false;
  std::int64_t frames = 0;
  std::function<void(double)> sleeper;
  std::vector<std::pair<Engine::HookId, std::function<void()>>> resetHooks;
};

State& S() {
  static State state;
  return state;
}

void RunHooks(FramePhase phase) {
  State& st = S();
  auto& list = st.hooks[static_cast<std::size_t>(phase)];
  ++st.hookWalks;
  std::size_t n = list.size();  // hooks added now first run in the next frame
  for (std::size_t i = 0; i < n; ++i) {
    Hook* hook = list[i].get();  // stays put while the list grows; removal waits for the walk
    if (hook->removed) continue;
    Lifecycle::Guard(nullptr, hook->fn);
  }
  // Hooks removed during the walk are erased only now, as erasing earlier would shift the indices.
  // One removed from another phase's list stays there, skipped, until that phase next runs.
  if (--st.hookWalks == 0)
    std::erase_if(list, [](const std::unique_ptr<Hook>& h) { return h->removed; });
}

void DoQuit() {
  State& st = S();
  st.quitRequested = false;
  Application::SetQuitting(true);
  Lifecycle::NotifyQuit();
  SceneManager::DestroyEverything();
  // Destruction that the quit and teardown hooks deferred is carried out here, since no later
  // frame would do it.
  Lifecycle::ProcessDeferredDestroys();
  RoutineScheduler::Main().Clear();
  Application::SetPlaying(false);
  // Set last, so HasQuit is still false while the quit and destruction hooks run.
  st.quit = true;
}

}  // namespace

Engine::HookId Engine::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
  State& st = S();
  HookId id = st.nextHookId++;
  st.hooks[static_cast<std::size_t>(phase)].push_back(
      std::make_unique<Hook>(Hook{id, std::move(hook), false}));
  return id;
}

void Engine::RemovePhaseHook(HookId id) {
  State& st = S();
  for (auto& list : st.hooks)
    for (auto it = list.begin(); it != list.end(); ++it)
      if ((*it)->id == id && !(*it)->removed) {
        if (st.hookWalks > 0)
          (*it)->removed = true;
        else
          list.erase(it);
        return;
      }
}

void Engine::Step(double unscaledDelta) {
  State& st = S();
  if (st.quit) return;
  if (st.inFrame) {
    Debug::LogError("Engine::Step was called from inside a frame.");
    return;
  }
  st.inFrame = true;
  ++st.frames;
  RoutineScheduler& routines = RoutineScheduler::Main();

  Time::BeginFrame(unscaledDelta);
  MainThreadQueue::RunPending();
  SceneManager::ProcessPendingLoads();
  RunHooks(FramePhase::FrameStart);

  while (Time::BeginFixedStep()) {
    Lifecycle::RunStarts();
    Lifecycle::CallFrame(Lifecycle::FrameCallback::FixedUpdate);
    RunHooks(FramePhase::Physics);
    routines.Run(RoutinePhase::FixedUpdate);
    Time::EndFixedStep();
  }

  RunHooks(FramePhase::Input);
  // Needed again after the fixed steps, since a frame may have had none and new scripts must start
  // before their first Update.
  Lifecycle::RunStarts();
  Lifecycle::CallFrame(Lifecycle::FrameCallback::Update);
  routines.Run(RoutinePhase::Update);
  Lifecycle::RunInvokes();
  Lifecycle::CallFrame(Lifecycle::FrameCallback::LateUpdate);
  RunHooks(FramePhase::Animation);
  RunHooks(FramePhase::Layout);
  RunHooks(FramePhase::Render);
  Lifecycle::CallFrame(Lifecycle::FrameCallback::Gui);
  RunHooks(FramePhase::AfterGui);
  routines.Run(RoutinePhase::EndOfFrame);
  Lifecycle::ProcessDeferredDestroys();
  RunHooks(FramePhase::FrameEnd);

  st.inFrame = false;
  if (st.quitRequested) DoQuit();
}

std::int64_t Engine::Run(const RunOptions& options) {
  State& st = S();
  std::int64_t frames = 0;
  double startGameTime = Time::TimeSinceStart();
  double lastStart = Clocks::Real().SecondsSinceStartup();
  bool first = true;
  while (!st.quit) {
    if (options.maxFrames >= 0 && frames >= options.maxFrames) break;
    // Counted from the start of this call. The small margin absorbs rounding: sixty steps of 1/60
    // may add up to just under 1, which would otherwise cost one more frame.
    if (options.maxGameSeconds >= 0 &&
        Time::TimeSinceStart() - startGameTime >= options.maxGameSeconds - 1e-9)
      break;
    int fps = Time::TargetFrameRate();
    double interval = 1.0 / (fps > 0 ? fps : 60);
    double frameStart = Clocks::Real().SecondsSinceStartup();
    // The first frame has no earlier start to measure from and takes the target interval. Later
    // deltas run from start to start and so include the sleep: at 60 fps a 5 ms frame sleeps about
    // 11.7 ms, while a 20 ms frame does not sleep and makes the next delta about 20 ms.
    double delta = first ? interval : frameStart - lastStart;
    first = false;
    lastStart = frameStart;
    Step(delta);
    ++frames;
    double elapsed = Clocks::Real().SecondsSinceStartup() - frameStart;
    if (elapsed < interval && !st.quit) {
      if (st.sleeper)
        st.sleeper(interval - elapsed);
      else
        std::this_thread::sleep_for(std::chrono::duration<double>(interval - elapsed));
    }
  }
  return frames;
}

void Engine::SetSleeper(std::function<void(double)> sleeper) {
  S().sleeper = std::move(sleeper);
}

bool Engine::InFrame() {
  return S().inFrame;
}

std::int64_t Engine::FrameCount() {
  return S().frames;
}

void Engine::SetApplicationPaused(bool paused) {
  if (S().quit) return;
  Application::SetPausedState(paused);
  Lifecycle::NotifyPause(paused);
}

void Engine::SetApplicationFocused(bool focused) {
  if (S().quit) return;
  Application::SetFocusedState(focused);
  Lifecycle::NotifyFocus(focused);
}

void Engine::RequestQuit() {
  State& st = S();
  if (st.quit) return;
  Application::SetQuitting(true);
  // From a callback outside a frame the request also waits, until the end of the next stepped
  // frame.
  if (st.inFrame || Lifecycle::InCallback())
    st.quitRequested = true;
  else
    DoQuit();
}

bool Engine::HasQuit() {
  return S().quit;
}

void Engine::Reset() {
  State& st = S();
  RoutineScheduler::Main().Clear();
  SceneManager::Reset();
  Lifecycle::Reset();
  RoutineScheduler::Main().Clear();
  // The id counter is not reset with the lists, so an id kept from before the reset cannot match a
  // new hook.
  for (auto& list : st.hooks) list.clear();
  st.hookWalks = 0;
  st.inFrame = false;
  st.quitRequested = false;
  st.quit = false;
  st.frames = 0;
  st.sleeper = nullptr;
  Time::Reset();
  Application::ResetState();
  SceneChanges::Mark();  // the world went without its hooks
  MainThreadQueue::SetMainThread();
  // A hook may add or remove reset hooks: walk a copy.
  auto resetHooks = st.resetHooks;
  // Because of the copy, a hook removed by an earlier one still runs this time.
  for (auto& [id, hook] : resetHooks) Lifecycle::Guard(nullptr, hook);
}

Engine::HookId Engine::AddResetHook(std::function<void()> hook) {
  State& st = S();
  HookId id = st.nextHookId++;
  st.resetHooks.emplace_back(id, std::move(hook));
  return id;
}

void Engine::RemoveResetHook(HookId id) {
  std::erase_if(S().resetHooks, [id](const auto& h) { return h.first == id; });
}

}  // namespace engine
