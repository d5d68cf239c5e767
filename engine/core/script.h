// The base of scene scripts: a component with an enabled flag and the callbacks the frame loop
// calls. Lifecycle of one script:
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
// Scripts are found by class name and receive named messages and timed calls when their class
// is registered (ORLIN_TYPE / ORLIN_DEFINE_TYPE) with the handlers listed through
// ClassBuilder::Method.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {

namespace detail {
class ScriptSlots;
}

class Script : public Component {
 public:
  ~Script() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, created and on a node active in the hierarchy.
  bool IsActiveAndEnabled() const { return enabledState_; }

  // Routines hosted on this script: they stop when it is disabled or destroyed. The first step
  // runs inside the call. A script on a node that is not active in the hierarchy cannot start
  // routines (an error is logged and an empty handle returned).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // Timed calls of a registered method without argument, in game (scaled) time. They keep
  // running while the script is disabled and end when it is destroyed.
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
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  virtual void OnApplicationQuit() {}

 private:
  friend class Lifecycle;
  friend class Cloner;
  friend class detail::ScriptSlots;

  bool enabled_ = true;
  bool created_ = false;       // the creation hook has run
  bool enabledState_ = false;  // the enable hook has run and the disable hook not since
  bool started_ = false;
  bool startQueued_ = false;
  int allIndex_ = -1;      // slot among the created scripts
  int enabledIndex_ = -1;  // slot among the enabled scripts
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Script)
