// A scene script of which one instance per type T is registered. The first instance registers
// in its creation hook and runs OnAwake and OnInitialized; a later one destroys its own scene
// node at once and runs none of the hooks. The registered instance, unless DoNotDestroyOnLoad
// is false, keeps its root node across scene loads. Destroying it outside quit runs OnShutdown
// and clears the registration, so the next instance initializes afresh; at quit nothing runs.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "foundation/cached_scene_behaviour.h"
#include "foundation/i_singleton.h"

namespace Quarn {

template <class T>
class SceneBehaviourSingleton : public CachedSceneBehaviour, public ISingleton {
 public:
  // The registered instance; null before its scene object exists and after it is destroyed.
  // Never creates or searches for one.
  static T* Instance() {
    if (shuttingDown_ != nullptr) return shuttingDown_;  // OnShutdown may still read it
    return instance_.Get();
  }
  static bool IsInitialized() { return isInitialized_; }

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

  // Overrides call the base hooks.
  void Awake() override {
    CachedSceneBehaviour::Awake();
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

  void Start() override {
    if (isInitialized_ && !duplicate_) OnStart();
  }

  void OnDestroy() override {
    if (CachedSceneBehaviour::IsApplicationShuttingDown()) return;
    if (!IsRegistered()) return;  // a destroyed duplicate changes nothing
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

  static void Register(T* instance) {
    ForgetOnEngineReset();
    instance_ = instance;
  }
  bool IsRegistered() const { return instance_.IsSet() && instance_.Control() == Control(); }

 private:
  // An engine reset frees the registered node without hooks: the registration goes with it, so
  // the next instance initializes afresh.
  static void ForgetOnEngineReset() {
    static const bool hooked = [] {
      engine::Engine::AddResetHook([] {
        instance_.Reset();
        shuttingDown_ = nullptr;
        isInitialized_ = false;
      });
      return true;
    }();
    (void)hooked;
  }

  static inline engine::Ref<T> instance_;
  static inline T* shuttingDown_ = nullptr;
  static inline bool isInitialized_ = false;
  bool duplicate_ = false;
};

}  // namespace Quarn
