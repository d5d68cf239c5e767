// Layers: 32 numbered layers (0 to 31), some named in the project's layer table, and masks of
// them (one bit per layer).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  constexpr LayerMask() = default;
  constexpr LayerMask(std::int32_t value) : value_(value) {}  // NOLINT(google-explicit-constructor)

  constexpr std::int32_t Value() const { return value_; }
  constexpr operator std::int32_t() const { return value_; }  // NOLINT(google-explicit-constructor)
  // Whether bit (layer mod 32) is set.
  constexpr bool Contains(int layer) const {
    return (static_cast<std::uint32_t>(value_) >> Bit(layer)) & 1u;
  }
  static constexpr int Bit(int layer) { return ((layer % 32) + 32) % 32; }

  // The layer table: "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5 and
  // whatever the project names. -1 for an unknown name; "" for an unnamed layer.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // Names (or, with an empty name, unnames) a layer 0..31; other numbers are ignored.
  static void SetLayerName(int layer, std::string name);
  // Back to the built-in table.
  static void ResetLayerNames();
  // The mask of the named layers; unknown names are skipped.
  static std::int32_t GetMask(std::initializer_list<std::string_view> names);

 private:
  std::int32_t value_ = 0;
};

}  // namespace engine
