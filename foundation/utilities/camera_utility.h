// Which camera renders a layer.
#pragma once

#include "engine/render/camera.h"

namespace Quarn {

class CameraUtility {
 public:
  // The first enabled camera whose culling mask holds bit (layer mod 32); null when none.
  static engine::Camera* FindCameraForLayer(int layer);
};

}  // namespace Quarn
