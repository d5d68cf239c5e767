#include "engine/render/render_object_listener.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
// Few listeners live at once: a flat list is the cheapest look-up.
std::vector<std::pair<const SceneNode*, RenderObjectListener*>>& Registered() {
  static std::vector<std::pair<const SceneNode*, RenderObjectListener*>> list;
  return list;
}
}  // namespace

RenderObjectListener::~RenderObjectListener() {
  Unregister();
}

void RenderObjectListener::RegisterFor(const SceneNode* node) {
  Unregister();
  node_ = node;
  if (node) Registered().emplace_back(node, this);
}

void RenderObjectListener::Unregister() {
  if (!node_) return;
  std::erase_if(Registered(), [this](const auto& e) { return e.second == this; });
  node_ = nullptr;
}

void RenderObjectListener::NotifyWillRender(const SceneNode* node, Camera& camera) {
  auto& list = Registered();
  if (list.empty()) return;
  // A listener may unregister itself while called: walk a copy of the matches.
  std::vector<RenderObjectListener*> matches;
  for (const auto& [n, l] : list)
    if (n == node) matches.push_back(l);
  for (RenderObjectListener* l : matches)
    if (std::any_of(list.begin(), list.end(), [l](const auto& e) { return e.second == l; }))
      l->OnWillRenderObject(camera);
}

}  // namespace engine
