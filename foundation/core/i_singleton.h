// Marker of classes that have one instance for the whole run.
#pragma once

namespace Quarn {

class ISingleton {
 public:
  virtual ~ISingleton() = default;
};

}  // namespace Quarn
