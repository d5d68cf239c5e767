/*
 * Forwards a script's requests to two shared services, naming the script itself as the owner:
 * routines go to the main RoutineScheduler, timed calls to Lifecycle. Their entry rules differ: a
 * routine needs a node that is active in the hierarchy, while a timed call is turned down only
 * once the script is being destroyed.
 */
#include "engine/core/script.h"

#include "engine/core/lifecycle.h"

ORLIN_DEFINE_TYPE(engine::Script, engine::Behaviour, "Engine.Script")

namespace engine {

// The callbacks are reachable by name too, so that code may re-run them as messages.
void Script::Reflect(ClassBuilder<Script>& b) {
  // Reflect is a member, so it may take the addresses of these protected callbacks.
  b.Method<&Script::Awake>("Awake")
      .Method<&Script::Start>("Start")
      .Method<&Script::FixedUpdate>("FixedUpdate")
      .Method<&Script::Update>("Update")
      .Method<&Script::LateUpdate>("LateUpdate")
      .Method<&Script::OnGUI>("OnGUI")
      .Method<&Script::OnDestroy>("OnDestroy")
      .Method<&Script::OnApplicationPause>("OnApplicationPause")
      .Method<&Script::OnApplicationFocus>("OnApplicationFocus")
      .Method<&Script::OnApplicationQuit>("OnApplicationQuit");
}

Script::Script() {
  // Set in the body because the flag is inherited, and an initializer list cannot name a base's
  // member.
  isScript_ = true;
}
Script::~Script() = default;

RoutineHandle Script::StartRoutine(Routine routine) {
  // A refused routine ends with this call, because it was taken by value.
  if (IsDestroying() || !Node()->ActiveInHierarchy()) {
    Debug::LogError("Routine couldn't be started because the node '" + Name() +
                        "' is not active in the hierarchy.",
                    this);
    return RoutineHandle();
  }
  return RoutineScheduler::Main().Start(std::move(routine), this);
}

void Script::StopRoutine(const RoutineHandle& handle) {
  RoutineScheduler::Main().Stop(handle);
}

void Script::StopAllRoutines() {
  RoutineScheduler::Main().StopAll(this);
}

void Script::Invoke(std::string_view method, double delaySeconds) {
  if (IsDestroying()) return;
  Lifecycle::AddInvoke(this, method, delaySeconds, 0.0, false);
}

void Script::InvokeRepeating(std::string_view method, double delaySeconds, double repeatSeconds) {
  if (IsDestroying()) return;
  Lifecycle::AddInvoke(this, method, delaySeconds, repeatSeconds, true);
}

void Script::CancelInvoke() {
  // The null pointer stands for every method; the overload below passes a name's address to pick
  // one.
  Lifecycle::CancelInvokes(this, nullptr);
}

void Script::CancelInvoke(std::string_view method) {
  Lifecycle::CancelInvokes(this, &method);
}

bool Script::IsInvoking() const {
  return Lifecycle::IsInvoking(this, nullptr);
}

bool Script::IsInvoking(std::string_view method) const {
  return Lifecycle::IsInvoking(this, &method);
}

}  // namespace engine
