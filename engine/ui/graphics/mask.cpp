/*
 * Makes masks limit pointer events to their rectangle and refresh the graphics below when they
 * change. Enabling or disabling a mask, or toggling its own graphic's visibility, goes through
 * Dirty, which marks those graphics for a rebuild. The clipping itself is not done here.
 */
#include "engine/ui/graphics/mask.h"

#include "engine/core/scene_node.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/rect_transform_utility.h"

ORLIN_DEFINE_TYPE(engine::RectMask2D, engine::Behaviour, "Engine.UI.RectMask2D")
ORLIN_DEFINE_TYPE(engine::Mask, engine::Behaviour, "Engine.UI.Mask")

namespace engine {

void RectMask2D::Reflect(ClassBuilder<RectMask2D>&) {}
void Mask::Reflect(ClassBuilder<Mask>& b) {
  b.Field<&Mask::showMaskGraphic_>("m_ShowMaskGraphic");
}

bool RectMask2D::IsRaycastLocationValid(const glm::vec2& screenPoint, const Camera* eventCamera) {
  const RectTransform* rt = Node()->GetRectTransform();
  // Without a rectangle there is nothing to limit, so the point is accepted; Mask refuses it in
  // that case.
  return !rt || RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera);
}

void RectMask2D::Dirty() {
  if (Node()->ActiveInHierarchy()) CanvasUpdateRegistry::MarkGraphicsDirtyBelow(Node());
}

void Mask::SetShowMaskGraphic(bool v) {
  showMaskGraphic_ = v;
  Dirty();
}

bool Mask::IsRaycastLocationValid(const glm::vec2& screenPoint, const Camera* eventCamera) {
  const RectTransform* rt = Node()->GetRectTransform();
  // Without a graphic to clip to, the mask hides everything and so lets nothing through.
  if (!rt || !GetComponent<Graphic>()) return false;
  // The test uses the rectangle, not the graphic's shape, and ignores whether that graphic is
  // shown.
  return RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera);
}

void Mask::Dirty() {
  if (Node()->ActiveInHierarchy()) CanvasUpdateRegistry::MarkGraphicsDirtyBelow(Node());
}

}  // namespace engine
