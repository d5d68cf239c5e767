// The registration shared by the scene-script singleton bases: the per-type state (registered
// instance, the instance whose OnShutdown is running, the initialized flag) and the steps their
// hooks take. Family is the base class using it; it keeps its own state for the same T and
// befriends this class so the steps can run its protected hooks.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"

namespace Quarn::detail {

template <class T, class Family>
class SingletonRegistration {
 public:
  // The registered instance; while its OnShutdown runs, the one shutting down.
  static T* Instance() {
    if (shuttingDown_ != nullptr) return shuttingDown_;
    return instance_.Get();
  }
  static bool IsInitialized() { return isInitialized_; }
  static void Register(T* instance) { instance_ = instance; }
  static bool IsRegistered(const Family& script) {
    return instance_.IsSet() && instance_.Control() == script.Control();
  }

  // An engine reset frees the registered node without hooks: the registration goes with it (and
  // alsoReset runs), so the next instance initializes afresh. Hooks once per type.
  static void ForgetOnEngineReset(void (*alsoReset)() = nullptr) {
    static const bool hooked = [alsoReset] {
      engine::Engine::AddResetHook([alsoReset] {
        instance_.Reset();
        shuttingDown_ = nullptr;
        isInitialized_ = false;
        if (alsoReset != nullptr) alsoReset();
      });
      return true;
    }();
    (void)hooked;
  }

  // The creation step. A duplicate (another instance is registered) destroys its own scene node
  // and returns false. Otherwise the script is registered, runs OnAwake and OnInitialized when
  // none was initialized, and keeps its root node across scene loads if it asks to.
  static bool Awake(Family& script) {
    if (instance_ && !IsRegistered(script)) {
      engine::Object::Destroy(script.Node());
      return false;
    }
    instance_ = static_cast<T*>(&script);
    if (!isInitialized_) {
      script.OnAwake();
      isInitialized_ = true;
      script.OnInitialized();
    }
    if (script.DoNotDestroyOnLoad()) engine::Object::DontDestroyOnLoad(script.Node()->Root());
    return true;
  }

  // Runs the registered script's OnShutdown, then clears the registration (even if it throws).
  static void Shutdown(Family& script) {
    isInitialized_ = false;
    shuttingDown_ = static_cast<T*>(&script);
    struct Clear {
      ~Clear() {
        shuttingDown_ = nullptr;
        instance_.Reset();
      }
    } clear;
    script.OnShutdown();
  }

 private:
  static inline engine::Ref<T> instance_;
  static inline T* shuttingDown_ = nullptr;
  static inline bool isInitialized_ = false;
};

}  // namespace Quarn::detail
