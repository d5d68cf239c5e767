// Layer masks from layer numbers or names. A layer number is taken modulo 32; a name unknown to
// the layer table is skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quarn {

class LayerMaskUtility {
 public:
  static std::int32_t CreateMask(const std::vector<int>& layers);
  static std::int32_t CreateMask(const std::vector<std::string>& layerNames);
  static std::int32_t OnlyIncluding(const std::vector<int>& layers) { return CreateMask(layers); }
  static std::int32_t OnlyIncluding(const std::vector<std::string>& layerNames) {
    return CreateMask(layerNames);
  }
  static std::int32_t EverythingBut(const std::vector<int>& layers) { return ~CreateMask(layers); }
  static bool ContainsLayer(std::int32_t layerMask, int layer);
};

}  // namespace Quarn
