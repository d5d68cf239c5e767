/*
 * Chooses how an object is destroyed by editor state and object type, and reads a major version
 * number out of the system description.
 */
#include "foundation/utilities/quarn_tools.h"

#include <cctype>
#include <string>

#include "engine/core/application.h"
#include "engine/core/system_info.h"
#include "foundation/extensions/object_extension.h"
#include "foundation/extensions/scene_node_extension.h"

namespace Quarn {

void QuarnTools::DestroyImmediate(engine::Object* obj, bool allowDestroyAssets) {
  if (!obj || obj->IsDestroyed()) return;
  // Both conditions are needed: play mode inside the editor takes the deferred path below, like a
  // player.
  if (engine::Application::IsEditor() && !engine::Application::IsPlaying()) {
    ObjectExtension::Destroy(obj, allowDestroyAssets);  // at once, outside play mode
    return;
  }
  if (auto* node = dynamic_cast<engine::SceneNode*>(obj))
    SceneNodeExtension::Destroy(node);
  else
    engine::Object::Destroy(obj);
}

float QuarnTools::iOSVersion() {
  std::string text = engine::SystemInfo::OperatingSystem();
  const std::string marker = "iPhone OS ";
  // Each search starts over at the front, so every occurrence goes. "iPhone OS 17.2" becomes
  // "17.2", whose leading digits give 17.
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker))
    text.erase(at, marker.size());
  std::size_t n = 0;
  while (n < text.size() && std::isdigit(static_cast<unsigned char>(text[n]))) ++n;
  if (n == 0) return -1.0f;
  // At most nine digits are parsed, since std::stof throws on a number too large for float.
  return std::stof(text.substr(0, std::min<std::size_t>(n, 9)));
}

}  // namespace Quarn
