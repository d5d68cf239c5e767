// Names of game-data rows have the form base "_" variant ("Fox_V1"); art and text keys are
// built from the two parts. Casing is culture-independent, so a Turkish device does not turn
// "UNICORN" into a dotted "UNİCORN".
#pragma once

#include <string>
#include <string_view>

#include <glm/vec4.hpp>

namespace Orlin::GameData {

// The part before the first "_"; the whole name when it has none.
std::string CleanNameOf(std::string_view name);
// The part after the first "_"; empty when there is none or the name starts with it.
std::string VariantOf(std::string_view name);
std::string LowerName(std::string_view name);
std::string UpperName(std::string_view name);

// An HTML colour text ("#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a basic colour name such as
// "red") as r, g, b, a in 0..1; opaque white for a text that is not a colour.
glm::vec4 ParseHtmlColor(std::string_view text);

}  // namespace Orlin::GameData
