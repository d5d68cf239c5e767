#include "hud/dialogs/web_address.h"

#include <cctype>
#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace Orlin::UI {

namespace {
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

bool IsWebAddress(std::string_view address) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
    if (StartsWithNoCase(address, scheme) && address.size() > scheme.size()) return true;
  return false;
}

bool OpenWebAddress(std::string_view address) {
  if (!IsWebAddress(address)) {
    engine::Debug::LogWarning("Not a web address, not opened: \"" + std::string(address) + "\"");
    return false;
  }
  engine::Application::OpenURL(address);
  return true;
}

}  // namespace Orlin::UI
