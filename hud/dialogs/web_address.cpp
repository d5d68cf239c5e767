/*
 * Both functions rest on the engine's own address check: OpenWebAddress runs it first, and a
 * refused text is quoted in the log and never reaches OpenURL.
 */
#include "hud/dialogs/web_address.h"

#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace Orlin::UI {

bool IsWebAddress(std::string_view address) {
  return engine::Application::IsWebAddress(address);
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
