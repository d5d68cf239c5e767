// A second, independent scene-script singleton base, on the engine's script base directly (no
// caches). Registration as for SceneBehaviourSingleton; its quit hook runs OnShutdown and
// clears the registration, and after quit its destruction hook does nothing.
#pragma once

#include "engine/core/script.h"
#include "foundation/core/singleton_registration.h"

namespace Quarn {

template <class T>
class SingletonSceneBehaviour : public engine::Script {
 public:
  static T* Instance() { return Registration::Instance(); }
  static bool IsInitialized() { return Registration::IsInitialized(); }
  // T's own shutdown flag, separate from CachedSceneBehaviour's.
  static bool IsApplicationShuttingDown() { return isApplicationShuttingDown_; }
  static void SetIsApplicationShuttingDown(bool value) { isApplicationShuttingDown_ = value; }

  virtual bool DoNotDestroyOnLoad() const { return true; }

 protected:
  SingletonSceneBehaviour() = default;

  virtual void OnStart() {}
  virtual void OnAwake() {}
  virtual void OnInitialized() {}
  virtual void OnShutdown() {}

  void Awake() final {
    ForgetOnEngineReset();
    duplicate_ = !Registration::Awake(*this);
  }

  void Start() final {
    if (Registration::IsInitialized() && !duplicate_) OnStart();
  }

  void OnApplicationQuit() final {
    if (duplicate_) return;
    isApplicationShuttingDown_ = true;
    if (!IsRegistered()) return;
    Registration::Shutdown(*this);
  }

  void OnDestroy() override {
    if (isApplicationShuttingDown_) return;
    if (!IsRegistered()) return;
    Registration::Shutdown(*this);
  }

 private:
  using Registration = detail::SingletonRegistration<T, SingletonSceneBehaviour>;
  friend Registration;

  // An engine reset frees the registered node without hooks: the registration and the
  // shutdown flag go back to their start.
  static void ForgetOnEngineReset() {
    Registration::ForgetOnEngineReset([] { isApplicationShuttingDown_ = false; });
  }
  bool IsRegistered() const { return Registration::IsRegistered(*this); }

  static inline bool isApplicationShuttingDown_ = false;
  bool duplicate_ = false;
};

}  // namespace Quarn
