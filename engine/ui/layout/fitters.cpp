/*
 * Resizes a node's own rectangle during the layout pass, either to the minimum or preferred size
 * that LayoutUtility reports or to a width-to-height ratio. The setters just store a value and
 * mark the rectangle for a layout rebuild; the resizing happens when SetLayout is called with axis
 * 0 or 1. The ratio fitter picks the axis it acts on by mode, because one side has to be known
 * before the other can follow from it.
 */
#include "engine/ui/layout/fitters.h"

#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/ui/layout/layout_utility.h"
#include "engine/ui/rect_layout.h"

ORLIN_DEFINE_TYPE(engine::ContentSizeFitter, engine::Behaviour, "Engine.UI.ContentSizeFitter")
ORLIN_DEFINE_TYPE(engine::AspectRatioFitter, engine::Behaviour, "Engine.UI.AspectRatioFitter")

namespace engine {

void ContentSizeFitter::Reflect(ClassBuilder<ContentSizeFitter>& b) {
  b.NotSaved<&ContentSizeFitter::fit_>("m_Fit");
}

void AspectRatioFitter::Reflect(ClassBuilder<AspectRatioFitter>& b) {
  b.Field<&AspectRatioFitter::mode_>("m_AspectMode")
      .Field<&AspectRatioFitter::ratio_>("m_AspectRatio");
}

void ContentSizeFitter::Dirty() {
  if (RectTransform* rt = Node()->GetRectTransform())
    CanvasUpdateRegistry::MarkLayoutForRebuild(rt);
}

void ContentSizeFitter::SetHorizontalFit(FitMode m) {
  fit_[0] = m;
  Dirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode m) {
  fit_[1] = m;
  Dirty();
}

void ContentSizeFitter::SetLayout(int axis) {
  RectTransform* rt = Node()->GetRectTransform();
  if (!rt || fit_[axis] == FitMode::Unconstrained) return;
  const float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                                    : LayoutUtility::GetPreferredSize(*rt, axis);
  RectLayout::SetSizeWithCurrentAnchors(*rt, axis, size);
}

void AspectRatioFitter::Dirty() {
  if (RectTransform* rt = Node()->GetRectTransform())
    CanvasUpdateRegistry::MarkLayoutForRebuild(rt);
}

void AspectRatioFitter::SetAspectMode(AspectMode m) {
  mode_ = m;
  Dirty();
}

void AspectRatioFitter::SetAspectRatio(float r) {
  // SetLayout divides by ratio_, so a zero let through here would give an infinite height.
  if (std::isfinite(r) && r > 0.0f) ratio_ = r;
  Dirty();
}

void AspectRatioFitter::SetLayout(int axis) {
  RectTransform* rt = Node()->GetRectTransform();
  if (!rt || mode_ == AspectMode::None) return;
  const glm::vec2 size = rt->RectSize();
  switch (mode_) {
    case AspectMode::WidthControlsHeight:
      // The width is the input, so the work waits for the vertical call: width 300 at ratio 1.5
      // gives height 200.
      if (axis == 1) RectLayout::SetSizeWithCurrentAnchors(*rt, 1, size.x / ratio_);
      break;
    case AspectMode::HeightControlsWidth:
      if (axis == 0) RectLayout::SetSizeWithCurrentAnchors(*rt, 0, size.y * ratio_);
      break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      // Both sides are set together in the horizontal call, so the vertical one has nothing left
      // to do.
      if (axis != 0) break;
      const SceneNode* parent = Node()->Parent();
      const RectTransform* prt = parent ? parent->GetRectTransform() : nullptr;
      if (!prt) break;
      const glm::vec2 p = prt->RectSize();
      if (p.x <= 0 || p.y <= 0) break;
      glm::vec2 want(p.x, p.x / ratio_);
      const bool tooTall = want.y > p.y;
      // The first guess takes the parent's full width. In a 200 by 100 parent at ratio 1 that is
      // 200 by 200, too tall: FitInParent falls back to the full height, 100 by 100, while
      // EnvelopeParent keeps 200 by 200 and covers the parent.
      if (mode_ == AspectMode::FitInParent ? tooTall : !tooTall) want = {p.y * ratio_, p.y};
      RectLayout::ChangeKeepingChildren(*rt, [&] {
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        // With the anchors on the parent's corners, the size delta is the difference from the
        // parent's size: 100 by 100 in 200 by 100 needs (-100, 0).
        rt->SetSizeDelta(want - p);
        rt->SetAnchoredPosition({0, 0});
      });
      break;
    }
    case AspectMode::None:
      break;
  }
}

}  // namespace engine
