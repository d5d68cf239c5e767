// Layer-mask tests.
#pragma once

#include "engine/core/layer_mask.h"

namespace Quarn {

class LayerMaskExtension {
 public:
  // Whether bit (layer mod 32) is set in the mask.
  static bool ContainsLayer(engine::LayerMask mask, int layer) { return mask.Contains(layer); }
};

}  // namespace Quarn
