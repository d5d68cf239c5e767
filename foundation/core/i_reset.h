// Something that can be put back to its starting state.
#pragma once

namespace Quarn {

class IReset {
 public:
  virtual ~IReset() = default;
  virtual void DoReset() = 0;
};

}  // namespace Quarn
