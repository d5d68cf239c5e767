/*
 * SetLayout measures one axis, adds that axis's padding and writes the size to the node's rect,
 * while a change of padding only marks the layout for a rebuild, which is when the new size takes
 * effect.
 */
#include "ui_framework/layout/advanced_content_size_fitter.h"

#include "engine/ui/layout/layout_utility.h"
#include "engine/ui/rect_layout.h"

namespace Quarn {

void AdvancedContentSizeFitter::SetPadding(const engine::RectOffset& value) {
  padding = value;
  if (engine::RectTransform* rt = CachedRect())
    engine::CanvasUpdateRegistry::MarkLayoutForRebuild(rt);
}

engine::RectTransform* AdvancedContentSizeFitter::CachedRect() {
  // Looked up on first use and again whenever the cached reference is empty.
  if (!cachedRectTransform) cachedRectTransform = Node()->GetRectTransform();
  return cachedRectTransform.Get();
}

void AdvancedContentSizeFitter::SetLayout(int axis) {
  engine::RectTransform* rt = CachedRect();
  const FitMode fit = axis == 0 ? HorizontalFit() : VerticalFit();
  if (!rt || fit == FitMode::Unconstrained) {
    ContentSizeFitter::SetLayout(axis);
    return;
  }
  const float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
  const float size = fit == FitMode::MinSize ? engine::LayoutUtility::GetMinSize(*rt, axis)
                                             : engine::LayoutUtility::GetPreferredSize(*rt, axis);
  // A preferred width of 100 with a padding of 5 left and 10 right gives 115.
  engine::RectLayout::SetSizeWithCurrentAnchors(*rt, axis, size + pad);
}

void AdvancedContentSizeFitter::Reflect(engine::ClassBuilder<AdvancedContentSizeFitter>& b) {
  ORLIN_PRIVATE_FIELDS(b, padding)
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::AdvancedContentSizeFitter, "Quarn.AdvancedContentSizeFitter")
