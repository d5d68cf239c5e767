/*
 * Turns a pointer position into a list of hit graphics, last drawn first. Raycast checks the
 * canvas and camera, lets Collect walk the node tree and number the graphics in draw order, sorts
 * the hits by falling depth, then drops those that face away or lie behind the camera and appends
 * the rest to the caller's list. The camera and both priorities are read through OwnCanvas, so a
 * missing or disabled canvas gives no hits, a null camera and INT_MIN priorities.
 */
#include "engine/ui/events/graphic_raycaster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"

ORLIN_DEFINE_TYPE(engine::GraphicRaycaster, engine::BaseRaycaster, "Engine.UI.GraphicRaycaster")

namespace engine {

void GraphicRaycaster::Reflect(ClassBuilder<GraphicRaycaster>& b) {
  b.Field<&GraphicRaycaster::ignoreReversedGraphics_>("m_IgnoreReversedGraphics");
}

namespace {

// A disabled raycaster does not count, so the graphics of its canvas stay with the raycaster
// further up.
bool HasOwnRaycaster(const SceneNode* node) {
  bool own = false;
  node->ForEachComponent<GraphicRaycaster>(
      [&](const GraphicRaycaster* r) { own = own || r->IsActiveAndEnabled(); });
  return own;
}

// Depth-first in draw order: a node's graphics before its children's, children in sibling
// order. Nested canvases with a raycaster of their own are theirs.
template <class Candidate>
void Collect(const SceneNode* node, const glm::vec2& point, const Camera* cam, int& depth,
             std::vector<Candidate>& out, bool isRoot) {
  if (!node->ActiveInHierarchy()) return;
  // The root is exempt because it holds the calling raycaster itself; without that the walk would
  // end before it began.
  if (!isRoot && node->GetComponent<Canvas>() && HasOwnRaycaster(node)) return;
  node->ForEachComponent<Graphic>([&](Graphic* g) {
    if (!g->IsActiveAndEnabled()) return;
    // The number is taken before the target and rectangle tests, so depth is a place in the draw
    // order and not among the hits: after one enabled graphic that takes no rays, the next still
    // gets 1.
    const int d = depth++;
    const RectTransform* rt = g->GetRectTransform();
    if (!g->RaycastTarget() || !rt) return;
    if (!RectTransformUtility::RectangleContainsScreenPoint(*rt, point, cam)) return;
    if (!g->Raycast(point, cam)) return;
    out.push_back({g, d});
  });
  for (std::size_t i = 0; i < node->ChildCount(); ++i)
    Collect(node->Child(i), point, cam, depth, out, false);
}

}  // namespace

Canvas* GraphicRaycaster::OwnCanvas() const {
  Canvas* c = GetComponent<Canvas>();
  return c && c->IsActiveAndEnabled() ? c : nullptr;
}

Camera* GraphicRaycaster::EventCamera() const {
  const Canvas* c = OwnCanvas();
  return c ? c->EventCamera() : nullptr;
}

int GraphicRaycaster::SortOrderPriority() const {
  const Canvas* c = OwnCanvas();
  return c && c->GetRenderMode() == RenderMode::ScreenSpaceOverlay ? c->SortingOrder() : INT_MIN;
}

int GraphicRaycaster::RenderOrderPriority() const {
  Canvas* c = OwnCanvas();
  if (!c || c->GetRenderMode() != RenderMode::ScreenSpaceOverlay) return INT_MIN;
  // Overlay canvases of one sorting order draw in the order they went live.
  const auto& live = Canvas::LiveCanvases();
  // A root canvas absent from the list gives the list's size, one past the last index.
  return static_cast<int>(std::find(live.begin(), live.end(), c->RootCanvas()) - live.begin());
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData,
                               std::vector<RaycastResult>& results) {
  Canvas* canvas = OwnCanvas();
  if (!canvas) return;
  const glm::vec2 point = eventData.position;
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
  const Camera* cam = EventCamera();
  if (cam && !cam->PixelRect().Contains(point)) return;

  std::vector<Candidate>& hits = candidates_;
  hits.clear();
  int depth = 0;
  Collect(Node(), point, cam, depth, hits, true);
  std::stable_sort(hits.begin(), hits.end(),
                   [](const Candidate& a, const Candidate& b) { return a.depth > b.depth; });

  const Ray ray = RectTransformUtility::ScreenPointToRay(cam, point);
  for (const Candidate& h : hits) {
    const Transform* t = h.graphic->GetTransform();
    const glm::vec3 forward = t->Forward();
    // Edge-on graphics, with a dot product of 0, are dropped along with reversed ones.
    if (ignoreReversedGraphics_ && glm::dot(ray.direction, forward) <= 0.0f) continue;
    float distance = 0.0f;
    glm::vec3 world(point, 0.0f);
    if (cam) {
      // Where the ray meets the graphic's plane: with the plane 10 units off along forward and
      // denom 0.5, the distance is 20. A ray nearly parallel to the plane gets 0 instead of a
      // division by almost nothing.
      const float denom = glm::dot(forward, ray.direction);
      distance =
          std::abs(denom) > 1e-6f ? glm::dot(forward, t->Position() - ray.origin) / denom : 0.0f;
      if (distance < 0.0f) continue;  // behind the camera
      world = ray.GetPoint(distance);
    }
    RaycastResult r;
    r.node = h.graphic->Node();
    r.module = this;
    r.distance = distance;
    // The list may already hold hits of other raycasters, so the index counts on from its present
    // size.
    r.index = static_cast<int>(results.size());
    r.depth = h.depth;
    const Canvas* own = h.graphic->GetCanvas();  // a nested canvas may sort on its own
    r.sortingOrder = own ? own->SortingOrder() : canvas->SortingOrder();
    r.worldPosition = world;
    r.worldNormal = -forward;
    r.screenPosition = point;
    results.push_back(r);
  }
}

}  // namespace engine
