// Runs every registered tween in its update loop: game-time and real-time tweens in the frame's
// animation phase, fixed-step tweens in each fixed step. A tween registers itself when played;
// completed tweens (unless kept for reuse) and killed ones are dropped after the loop that ended
// them. An exception thrown by a tween's callback is logged and the other tweens go on.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {

class TweenManager {
 public:
  static TweenManager& Instance();

  // Registers `tween` (idempotent); takes effect from the next update when called inside one.
  void Add(const std::shared_ptr<Tween>& tween);
  // Advances the tweens of `mode` by `delta` seconds (the frame hooks call this).
  void Update(TweenUpdateMode mode, double delta);
  // Kills every tween whose target is `target`.
  void KillTweensOf(const Object* target);
  void KillAll();
  // Registered tweens, including those added during the current update.
  std::size_t Count() const { return tweens_.size() + pending_.size(); }
  bool Contains(const Tween& tween) const;
  // A tween may be due to go (killed, completed, or set to be removed): the next loop's end
  // looks; until then the loops skip that pass over the tweens.
  void NoteDroppable() { mayDrop_ = true; }

 private:
  TweenManager();
  void Hook();
  void Compact();

  std::vector<std::shared_ptr<Tween>> tweens_;
  std::vector<std::shared_ptr<Tween>> pending_;
  int updating_ = 0;
  bool hooked_ = false;
  bool mayDrop_ = false;
};

}  // namespace engine
