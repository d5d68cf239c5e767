/*
 * Keeps one process-wide table of 32 layer names, built on first use, that name lookups scan and
 * number lookups index.
 */
#include "engine/core/layer_mask.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, 32> BuiltIn() {
  std::array<std::string, 32> names;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = BuiltIn();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so without this test an empty name would match the first of
  // them (3 in the built-in table).
  if (name.empty()) return -1;
  // When two layers share a name, the lowest number wins.
  for (int i = 0; i < 32; ++i)
    if (Names()[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return Names()[static_cast<std::size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer > 31) return;
  Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() {
  Names() = BuiltIn();
}

std::int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (std::string_view n : names) {
    int layer = NameToLayer(n);
    // "Water" and "UI" give 16 | 32 = 48; the unsigned 1u keeps the shift valid for layer 31.
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<std::int32_t>(mask);
}

}  // namespace engine
