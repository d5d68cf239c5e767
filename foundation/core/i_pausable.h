// Something that can be held and let go again.
#pragma once

namespace Quarn {

class IPausable {
 public:
  virtual ~IPausable() = default;
  virtual bool IsPaused() const = 0;
  // False when already paused.
  virtual bool Pause() = 0;
  // False when not paused.
  virtual bool Continue() = 0;
};

}  // namespace Quarn
