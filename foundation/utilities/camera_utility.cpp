/*
 * Returns the first match in the order of the engine's camera list, so that order decides when
 * several cameras render the layer.
 */
#include "foundation/utilities/camera_utility.h"

#include "engine/core/layer_mask.h"

namespace Quarn {

engine::Camera* CameraUtility::FindCameraForLayer(int layer) {
  for (engine::Camera* camera : engine::Camera::AllCameras())
    if (engine::LayerMask(camera->CullingMask()).Contains(layer)) return camera;
  return nullptr;
}

}  // namespace Quarn
