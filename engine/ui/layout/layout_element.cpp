/*
 * Stores size overrides and an ignore flag for a node, and marks layout for a rebuild whenever one
 * of them is set, even to the value it already had. The values are not applied here: layout code
 * reads them through the size getters and IgnoreLayout.
 */
#include "engine/ui/layout/layout_element.h"

#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/ui/canvas_update_registry.h"

ORLIN_DEFINE_TYPE(engine::LayoutElement, engine::Behaviour, "Engine.UI.LayoutElement")

namespace engine {

void LayoutElement::Reflect(ClassBuilder<LayoutElement>& b) {
  b.Field<&LayoutElement::ignoreLayout_>("m_IgnoreLayout")
      .Field<&LayoutElement::min_>("m_Min")
      .Field<&LayoutElement::preferred_>("m_Preferred")
      .Field<&LayoutElement::flexible_>("m_Flexible")
      .Field<&LayoutElement::priority_>("m_LayoutPriority");
}

void LayoutElement::Set(float& field, float v) {
  field = std::isfinite(v) ? v : -1.0f;  // a value that is no number overrides nothing
  Dirty();
}

void LayoutElement::SetIgnoreLayout(bool v) {
  ignoreLayout_ = v;
  Dirty();
}

void LayoutElement::SetLayoutPriority(int p) {
  priority_ = p;
  Dirty();
}

// Values written through reflection do not pass through Set, so its finite check is repeated here
// on all six floats before the rebuild is queued.
void LayoutElement::FieldsWritten() {
  Behaviour::FieldsWritten();
  for (float* f :
       {&min_[0], &min_[1], &preferred_[0], &preferred_[1], &flexible_[0], &flexible_[1]})
    if (!std::isfinite(*f)) *f = -1.0f;
  Dirty();
}

void LayoutElement::Dirty() {
  // The element itself may have no controller: its parent's group needs the rebuild.
  SceneNode* parent = Node()->Parent();
  if (parent && parent->GetRectTransform())
    CanvasUpdateRegistry::MarkLayoutForRebuild(parent->GetRectTransform());
  CanvasUpdateRegistry::MarkLayoutForRebuild(Node()->GetRectTransform());
}

}  // namespace engine
