/*
 * Folds layers into one 32-bit mask; names are first resolved to numbers and then take the same
 * path.
 */
#include "foundation/utilities/layer_mask_utility.h"

#include "engine/core/layer_mask.h"

namespace Quarn {

std::int32_t LayerMaskUtility::CreateMask(const std::vector<int>& layers) {
  std::uint32_t mask = 0;
  // The unsigned 1 keeps a shift to bit 31 well defined. Repeated layers, or 1 and 33, set the
  // same bit once.
  for (int layer : layers) mask |= 1u << engine::LayerMask::Bit(layer);
  return static_cast<std::int32_t>(mask);
}

std::int32_t LayerMaskUtility::CreateMask(const std::vector<std::string>& layerNames) {
  std::vector<int> layers;
  for (const std::string& name : layerNames) {
    const int layer = engine::LayerMask::NameToLayer(name);
    // An unknown name comes back negative and must not reach the shift.
    if (layer >= 0) layers.push_back(layer);
  }
  return CreateMask(layers);
}

bool LayerMaskUtility::ContainsLayer(std::int32_t layerMask, int layer) {
  return engine::LayerMask(layerMask).Contains(layer);
}

}  // namespace Quarn
