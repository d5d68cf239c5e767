// General tools: a destroy that is safe in every mode, the phone system's major version,
// activation.
#pragma once

#include "engine/core/object.h"
#include "engine/core/scene_node.h"

namespace Quarn {

class QuarnTools {
 public:
  // Nothing for a null or destroyed object. While scenes are edited (outside play mode in the
  // editor): destroyed at once (assets only with `allowDestroyAssets`). Otherwise a scene node
  // goes through SceneNodeExtension::Destroy and any other object is destroyed at the end of
  // the frame: a running program never destroys at once here.
  static void DestroyImmediate(engine::Object* obj, bool allowDestroyAssets = false);
  // The leading whole number of the operating system's description without "iPhone OS ";
  // -1 when it does not start with a digit.
  static float iOSVersion();
  static void SetActive(engine::SceneNode* node, bool active) { node->SetActive(active); }
};

}  // namespace Quarn
