// Engine-internal: the enabled animation components of one kind (animators, single-clip
// players), advanced in the frame's animation phase on game or real time, or in each fixed
// step, as each one's update mode says. T has UpdateMode() and Advance(float).
#pragma once

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

enum class AnimatorUpdateMode : int { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

template <class T>
class AnimationRunner {
 public:
  static AnimationRunner& Instance() {
    static AnimationRunner runner;
    return runner;
  }
  void Add(T* a) {
    Hook();
    if (std::find(items_.begin(), items_.end(), a) == items_.end()) items_.push_back(a);
  }
  void Remove(T* a) {
    const auto it = std::find(items_.begin(), items_.end(), a);
    if (it == items_.end()) return;
    if (updating_)
      *it = nullptr;
    else
      items_.erase(it);
  }

 private:
  AnimationRunner() {
    Engine::AddResetHook([this] {
      items_.clear();
      hooked_ = false;
    });
  }
  void Hook() {
    if (hooked_) return;
    hooked_ = true;
    Engine::AddPhaseHook(FramePhase::Animation, [this] {
      Run(AnimatorUpdateMode::Normal, Time::DeltaTime());
      Run(AnimatorUpdateMode::UnscaledTime, Time::UnscaledDeltaTime());
    });
    Engine::AddPhaseHook(FramePhase::Physics, [this] {
      Run(AnimatorUpdateMode::AnimatePhysics, Time::FixedDeltaTime());
    });
  }
  void Run(AnimatorUpdateMode mode, double delta) {
    updating_ = true;
    // Components enabled during the pass start with the next one.
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i) {
      T* a = items_[i];
      if (!a || a->UpdateMode() != mode) continue;
      try {
        a->Advance(static_cast<float>(delta));
      } catch (...) {
        Debug::LogException(std::current_exception(), a);
      }
    }
    updating_ = false;
    std::erase(items_, nullptr);
  }

  std::vector<T*> items_;
  bool updating_ = false;
  bool hooked_ = false;
};

}  // namespace engine
