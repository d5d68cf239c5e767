// Something told each time a renderer on a node is about to be drawn by a camera (in the
// frame's pass or a camera rendered on demand), with that camera. Listeners register under
// their node while they want the calls (a script: from its enable to its disable hook).
#pragma once

#include <vector>

namespace engine {

class Camera;
class SceneNode;

class RenderObjectListener {
 public:
  virtual ~RenderObjectListener();
  virtual void OnWillRenderObject(Camera& camera) = 0;

  void RegisterFor(const SceneNode* node);
  void Unregister();

  // Calls the listeners of `node` (none registered: costs one look at an empty list).
  static void NotifyWillRender(const SceneNode* node, Camera& camera);

 private:
  const SceneNode* node_ = nullptr;
};

}  // namespace engine
