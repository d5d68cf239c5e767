// The base of scene scripts: a behaviour with the callbacks the frame loop calls. Lifecycle of
// one script:
//   creation (Awake)   once, when its node is first active in the hierarchy (at once when the
//                      script is added to an active node);
//   enable (OnEnable)  each time it becomes enabled on an active node;
//   start (Start)      once, before its first fixed-step or frame callback;
//   FixedUpdate / Update / LateUpdate / OnGUI  every fixed step / frame while enabled on an
//                      active node;
//   disable (OnDisable) each time it stops being enabled on an active node (also before it is
//                      destroyed); its routines stop then;
//   destruction (OnDestroy) once, when destroyed, if the creation hook ran.
// A script destroyed during its creation hook gets no enable, start or frame callback. An
// exception escaping any callback is logged with the script as context and the frame goes on.
// Pause, focus and quit reach every script whose creation hook has run.
//
// A script is called for a frame callback only when its class overrides it (found at compile
// time for classes added with AddComponent<T> or registered), so scripts that override none
// cost nothing per frame. Within a callback, scripts run by their class's execution order
// (ClassBuilder::ExecutionOrder, lower first), then in the order they were enabled.
//
// Scripts are found by class name and receive named messages and timed calls when their class
// is registered (ORLIN_TYPE / ORLIN_DEFINE_TYPE) with the handlers listed through
// ClassBuilder::Method.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"

namespace engine {

namespace detail {
class ScriptSlots;
struct TimedCall;
template <class T>
struct ScriptHooks;
}  // namespace detail

class Script : public Behaviour {
 public:
  ~Script() override;

  // Routines hosted on this script: they stop when it is disabled or destroyed. The first step
  // runs inside the call. A script on a node that is not active in the hierarchy cannot start
  // routines (an error is logged and an empty handle returned).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // Timed calls of a registered method without argument, in game (scaled) time. They keep
  // running while the script is disabled and end when it is destroyed. Each script keeps its
  // own routines and timed calls: stopping or cancelling them costs what it has.
  void Invoke(std::string_view method, double delaySeconds);
  void InvokeRepeating(std::string_view method, double delaySeconds, double repeatSeconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;

  ORLIN_REFLECT(Script);

 protected:
  Script();

  virtual void Awake() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  virtual void OnApplicationQuit() {}

 private:
  friend class Lifecycle;
  friend class Cloner;
  friend class detail::ScriptSlots;
  friend class SceneNode;
  template <class T>
  friend struct detail::ScriptHooks;

  // Slots: 0 among the created scripts, 1 + i in frame list i (FixedUpdate, Update, LateUpdate,
  // GUI).
  static constexpr int kSlots = 5;

  bool started_ = false;
  bool startQueued_ = false;
  bool hooksKnown_ = false;  // frameHooks_ was set from the script's C++ class
  std::uint8_t frameHooks_ = kAllFrameHooks;
  int executionOrder_ = 0;
  int slots_[kSlots] = {-1, -1, -1, -1, -1};
  std::vector<std::shared_ptr<detail::TimedCall>> timedCalls_;  // its own, not yet cancelled
};

namespace detail {
// Which frame callbacks T overrides. A hook T inherits from Script names Script's own member
// (a friend may take its address); an override is a member of a subclass, or not accessible
// from here at all.
template <class T>
struct ScriptHooks {
  using Own = void (Script::*)();
  static constexpr std::uint8_t Mask() {
    std::uint8_t m = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Own>; })
      m |= kFrameHookFixedUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Own>; })
      m |= kFrameHookUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Own>; })
      m |= kFrameHookLateUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnGUI), Own>; })
      m |= kFrameHookGui;
    return m;
  }
};
}  // namespace detail

template <class C>
requires std::is_base_of_v<Script, C>
struct FrameHookMask<C> {
  static constexpr std::uint8_t value = detail::ScriptHooks<C>::Mask();
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Script)
