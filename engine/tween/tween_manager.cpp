/*
 * Keeps the played tweens and advances them from the engine's phase hooks, which are installed
 * when a tween is first added. An update walks the registered list and then compacts it; tweens
 * added meanwhile wait in a second list until the outermost update ends, so the list being walked
 * never grows. The registered flag on a tween mirrors its membership in either list.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

TweenManager& TweenManager::Instance() {
  static TweenManager manager;
  return manager;
}

// An engine reset clears the flags along with the lists, since Add would otherwise turn away a
// tween still held elsewhere. Clearing hooked_ makes the next Add install the phase hooks again.
TweenManager::TweenManager() {
  Engine::AddResetHook([this] {
    for (auto& t : tweens_) t->registered_ = false;
    for (auto& t : pending_) t->registered_ = false;
    tweens_.clear();
    pending_.clear();
    hooked_ = false;
  });
}

void TweenManager::Hook() {
  if (hooked_) return;
  hooked_ = true;
  Engine::AddPhaseHook(FramePhase::Animation, [this] {
    Update(TweenUpdateMode::Update, Time::DeltaTime());
    Update(TweenUpdateMode::LateUpdate, Time::DeltaTime());
    Update(TweenUpdateMode::TimeScaleIndependentUpdate, Time::UnscaledDeltaTime());
  });
  Engine::AddPhaseHook(FramePhase::Physics,
                       [this] { Update(TweenUpdateMode::FixedUpdate, Time::FixedDeltaTime()); });
}

void TweenManager::Add(const std::shared_ptr<Tween>& tween) {
  if (!tween || tween->registered_) return;
  tween->registered_ = true;
  Hook();
  (updating_ > 0 ? pending_ : tweens_).push_back(tween);
}

bool TweenManager::Contains(const Tween& tween) const {
  const auto same = [&](const std::shared_ptr<Tween>& t) { return t.get() == &tween; };
  return std::any_of(tweens_.begin(), tweens_.end(), same) ||
         std::any_of(pending_.begin(), pending_.end(), same);
}

void TweenManager::Update(TweenUpdateMode mode, double delta) {
  ++updating_;
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Tween& tween = *tweens_[i];
    if (tween.mode_ != mode || !tween.IsPlaying()) continue;
    // Caught per tween so that the countdown of updating_ below is still reached; a count left
    // above zero would keep sending new tweens to the pending list.
    try {
      tween.Advance(delta);
    } catch (...) {
      Debug::LogException(std::current_exception());
    }
  }
  if (--updating_ == 0) Compact();
}

void TweenManager::Compact() {
  // The exchange comes first so the flag is read and reset even when tweens are pending.
  if (!std::exchange(mayDrop_, false) && pending_.empty()) return;
  std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) {
    const bool drop = t->killed_ || (t->completed_ && t->autoRemove_);
    if (drop) t->registered_ = false;
    return drop;
  });
  if (!pending_.empty()) {
    tweens_.insert(tweens_.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }
}

void TweenManager::KillTweensOf(const Object* target) {
  // hasTarget_ keeps tweens made without a target from matching a null argument.
  for (auto& t : tweens_)
    if (t->hasTarget_ && t->target_.Get() == target) t->Kill();
  for (auto& t : pending_)
    if (t->hasTarget_ && t->target_.Get() == target) t->Kill();
  if (updating_ == 0) Compact();
}

void TweenManager::KillAll() {
  for (auto& t : tweens_) t->Kill();
  for (auto& t : pending_) t->Kill();
  if (updating_ == 0) Compact();
}

}  // namespace engine
