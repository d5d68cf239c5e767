/*
 * Splits game-data row names into their two parts, changes their case, and turns HTML colour texts
 * into float colours. ParseHtmlColor lets ParseHex handle a text with a leading "#" and looks
 * other texts up in a table of names. The functions keep no state between calls, and the colour
 * and split functions answer bad input with a fallback value instead of an error.
 */
#include "backend/gamedata/row_names.h"

#include <array>
#include <cstdint>
#include <utility>

#include "engine/runtime/culture.h"

namespace Orlin::GameData {

std::string CleanNameOf(std::string_view name) {
  const auto cut = name.find('_');
  return std::string(cut == std::string_view::npos ? name : name.substr(0, cut));
}

std::string VariantOf(std::string_view name) {
  const auto cut = name.find('_');
  // "Fox_V1_b" gives "V1_b", since only the first "_" splits, and "Fox_" gives an empty variant as
  // well.
  if (cut == std::string_view::npos || cut == 0) return {};
  return std::string(name.substr(cut + 1));
}

std::string LowerName(std::string_view name) {
  return engine::ToLowerInvariant(name);
}
std::string UpperName(std::string_view name) {
  return engine::ToUpperInvariant(name);
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes the digits without the "#" and leaves `out` unchanged when it returns false.
bool ParseHex(std::string_view hex, glm::vec4& out) {
  const bool shortForm = hex.size() == 3 || hex.size() == 4;
  if (!shortForm && hex.size() != 6 && hex.size() != 8) return false;
  const std::size_t width = shortForm ? 1 : 2;
  // Alpha starts at 1, so the forms without alpha digits come out opaque.
  std::array<float, 4> channels{1.f, 1.f, 1.f, 1.f};
  for (std::size_t i = 0; i * width < hex.size(); ++i) {
    int value = 0;
    for (std::size_t k = 0; k < width; ++k) {
      const int d = HexDigit(hex[i * width + k]);
      if (d < 0) return false;
      value = value * 16 + d;
    }
    // Repeats the single digit as two: F is 15, and 15 * 17 = 255, the same as FF.
    if (shortForm) value *= 17;
    channels[i] = static_cast<float>(value) / 255.f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace

glm::vec4 ParseHtmlColor(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 18> kNamed{{
      {"red", 0xff0000},
      {"cyan", 0x00ffff},
      {"blue", 0x0000ff},
      {"darkblue", 0x0000a0},
      {"lightblue", 0xadd8e6},
      {"purple", 0x800080},
      {"yellow", 0xffff00},
      {"lime", 0x00ff00},
      {"fuchsia", 0xff00ff},
      {"white", 0xffffff},
      {"silver", 0xc0c0c0},
      {"grey", 0x808080},
      {"black", 0x000000},
      {"orange", 0xffa500},
      {"brown", 0xa52a2a},
      {"maroon", 0x800000},
      {"green", 0x008000},
      {"olive", 0x808000},
  }};
  glm::vec4 color{1.f, 1.f, 1.f, 1.f};
  if (!text.empty() && text.front() == '#') {
    if (ParseHex(text.substr(1), color)) return color;
    return {1.f, 1.f, 1.f, 1.f};
  }
  // The table's names are lower case, so "Red" matches "red".
  const std::string lower = engine::ToLowerInvariant(text);
  for (const auto& [name, rgb] : kNamed) {
    if (name == lower) {
      return {static_cast<float>((rgb >> 16) & 0xff) / 255.f,
              static_cast<float>((rgb >> 8) & 0xff) / 255.f, static_cast<float>(rgb & 0xff) / 255.f,
              1.f};
    }
  }
  return color;
}

}  // namespace Orlin::GameData
