// The engine: owns the frame loop. One frame, in order:
//   queued main-thread work; pending scene loads; FrameStart hooks;
//   fixed steps, each: fixed-step callbacks, Physics hooks, fixed-step routines;
//   Input hooks; start of new scripts; frame callbacks; Update-phase routines; timed calls;
//   after-frame callbacks; Animation hooks (tweens, animation, particles); Layout hooks (UI
//   layout and mesh rebuild); Render hooks; the GUI callbacks; AfterGui hooks; end-of-frame
//   routines; deferred destruction; FrameEnd hooks; a requested quit.
// Later subsystems plug in through phase hooks. Frames are stepped by hand (headless, tests) or
// by the real-time run loop.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

enum class FramePhase : std::uint8_t {
  FrameStart,  // after queued main-thread work and scene loads, before the fixed steps
  Physics,     // in each fixed step, after the fixed-step callbacks, before fixed-step routines
  Input,       // input and the event system, before new scripts start
  Animation,   // after the after-frame callbacks: tweens, animation, particles
  Layout,      // UI layout and mesh rebuild
  Render,      // rendering, before the GUI callbacks
  AfterGui,    // after the GUI callbacks (closes the immediate-mode GUI frame)
  FrameEnd,    // after deferred destruction
};

class Engine {
 public:
  using HookId = std::uint64_t;

  // Hooks of one phase run in the order they were added; a hook may add or remove hooks (a
  // hook added during its phase first runs in the next frame). An exception escaping a hook is
  // logged and the frame goes on.
  static HookId AddPhaseHook(FramePhase phase, std::function<void()> hook);
  static void RemovePhaseHook(HookId id);

  // Runs one frame whose unscaled length is `unscaledDelta` seconds (clamped by Time). Does
  // nothing once the application has quit.
  static void Step(double unscaledDelta);

  struct RunOptions {
    std::int64_t maxFrames = -1;   // stop after this many frames (negative: no limit)
    double maxGameSeconds = -1.0;  // stop once this much scaled game time has passed
  };
  // The real-time loop on the installed clocks: steps frames with the measured real time
  // and sleeps out the rest of each frame at Time::TargetFrameRate (60 when not set). Runs
  // until a limit is reached or the application quits; returns the number of frames run.
  static std::int64_t Run(const RunOptions& options);
  // How Run waits (default: the thread sleeps). Tests install one that advances a manual clock.
  static void SetSleeper(std::function<void(double seconds)> sleeper);

  // True while a frame is being stepped.
  static bool InFrame();
  // Frames stepped since the last reset.
  static std::int64_t FrameCount();

  // The application's lifecycle, called by the platform layer (or tests).
  static void SetApplicationPaused(bool paused);
  static void SetApplicationFocused(bool focused);
  // Quits: at the end of the current frame, or at once outside a frame. Every created script
  // gets its quit hook, then the whole world is torn down (disable and destruction hooks).
  static void RequestQuit();
  static bool HasQuit();

  // Back to a fresh start: destroys every scene node without running hooks, forgets scenes,
  // phase hooks, timed calls and routines, resets Time and the application state, makes the
  // calling thread the main thread, and then runs the reset hooks.
  static void Reset();
  // Reset hooks put static state kept outside the engine (registered singletons, shutdown
  // flags) back to its start. They run in the order added, survive Reset and are removed only
  // by RemoveResetHook. An exception escaping one is logged and the others still run.
  static HookId AddResetHook(std::function<void()> hook);
  static void RemoveResetHook(HookId id);
};

}  // namespace engine
