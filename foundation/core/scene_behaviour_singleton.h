// A scene script of which one instance per type T is registered. The first instance registers
// in its creation hook and runs OnAwake and OnInitialized; a later one destroys its own scene
// node at once and runs none of the hooks. The registered instance, unless DoNotDestroyOnLoad
// is false, keeps its root node across scene loads. Destroying it outside quit runs OnShutdown
// and clears the registration, so the next instance initializes afresh; at quit nothing runs.
#pragma once

#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/core/i_singleton.h"
#include "foundation/core/singleton_registration.h"

namespace Quarn {

template <class T>
class SceneBehaviourSingleton : public CachedSceneBehaviour, public ISingleton {
 public:
  // The registered instance; null before its scene object exists and after it is destroyed.
  // Never creates or searches for one.
  static T* Instance() { return Registration::Instance(); }
  static bool IsInitialized() { return Registration::IsInitialized(); }

  virtual bool DoNotDestroyOnLoad() const { return true; }

 protected:
  SceneBehaviourSingleton() = default;

  virtual void OnStart() {}
  // Once, at the registration of a T when none was initialized, before IsInitialized is set.
  virtual void OnAwake() {}
  // Right after IsInitialized is set.
  virtual void OnInitialized() {}
  // When the registered instance goes away outside quit.
  virtual void OnShutdown() {}

  // The registration must run: final, with OnAwake for derived classes.
  void OnCachedAwake() final {
    Registration::ForgetOnEngineReset();
    duplicate_ = !Registration::Awake(*this);
  }

  void Start() override {
    if (Registration::IsInitialized() && !duplicate_) OnStart();
  }

  void OnDestroy() override {
    if (CachedSceneBehaviour::IsApplicationShuttingDown()) return;
    if (!IsRegistered()) return;  // a destroyed duplicate changes nothing
    Registration::Shutdown(*this);
  }

  static void Register(T* instance) {
    Registration::ForgetOnEngineReset();
    Registration::Register(instance);
  }
  bool IsRegistered() const { return Registration::IsRegistered(*this); }

 private:
  using Registration = detail::SingletonRegistration<T, SceneBehaviourSingleton>;
  friend Registration;

  bool duplicate_ = false;
};

}  // namespace Quarn
