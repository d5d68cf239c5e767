// A second, independent scene-script singleton base, on the engine's script base directly (no
// caches). Registration as for SceneBehaviourSingleton; its quit hook runs OnShutdown and
// clears the registration, and after quit its destruction hook does nothing.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"

namespace Quarn {

template <class T>
class SingletonSceneBehaviour : public engine::Script {
 public:
  static T* Instance() {
    if (shuttingDown_ != nullptr) return shuttingDown_;
    return instance_.Get();
  }
  static bool IsInitialized() { return isInitialized_; }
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
    if (instance_ && !IsRegistered()) {
      duplicate_ = true;
      engine::Object::Destroy(Node());
      return;
    }
    instance_ = static_cast<T*>(this);
    if (!isInitialized_) {
      OnAwake();
      isInitialized_ = true;
      OnInitialized();
    }
    if (DoNotDestroyOnLoad()) engine::Object::DontDestroyOnLoad(Node()->Root());
  }

  void Start() final {
    if (isInitialized_ && !duplicate_) OnStart();
  }

  void OnApplicationQuit() final {
    if (duplicate_) return;
    isApplicationShuttingDown_ = true;
    if (!IsRegistered()) return;
    Shutdown();
  }

  void OnDestroy() override {
    if (isApplicationShuttingDown_) return;
    if (!IsRegistered()) return;
    Shutdown();
  }

 private:
  // An engine reset frees the registered node without hooks: the registration and the
  // shutdown flag go back to their start.
  static void ForgetOnEngineReset() {
    static const bool hooked = [] {
      engine::Engine::AddResetHook([] {
        instance_.Reset();
        shuttingDown_ = nullptr;
        isInitialized_ = false;
        isApplicationShuttingDown_ = false;
      });
      return true;
    }();
    (void)hooked;
  }

  bool IsRegistered() const { return instance_.IsSet() && instance_.Control() == Control(); }

  void Shutdown() {
    isInitialized_ = false;
    shuttingDown_ = static_cast<T*>(this);
    struct Clear {
      ~Clear() {
        shuttingDown_ = nullptr;
        instance_.Reset();
      }
    } clear;
    OnShutdown();
  }

  static inline engine::Ref<T> instance_;
  static inline T* shuttingDown_ = nullptr;
  static inline bool isInitialized_ = false;
  static inline bool isApplicationShuttingDown_ = false;
  bool duplicate_ = false;
};

}  // namespace Quarn
