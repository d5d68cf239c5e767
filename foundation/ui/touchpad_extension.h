// Gesture look-ups.
#pragma once

#include "engine/gesture/gesture_manager.h"

namespace Quarn {

class TouchpadExtension {
 public:
  // Whether `recognizer` is registered with `manager`.
  static bool ContainsRecognizer(const engine::GestureManager& manager,
                                 const engine::GestureRecognizer& recognizer) {
    return manager.Contains(recognizer);
  }
};

}  // namespace Quarn
