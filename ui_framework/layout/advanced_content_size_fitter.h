// A content-size fitter that adds padding to the size it fits: the minimum or preferred size of
// the node's layout plus left + right (horizontal) or top + bottom (vertical).
#pragma once

#include "engine/ui/layout/fitters.h"
#include "engine/ui/layout/layout_group.h"

namespace Quarn {

class AdvancedContentSizeFitter : public engine::ContentSizeFitter {
 public:
  const engine::RectOffset& Padding() const { return padding; }
  void SetPadding(const engine::RectOffset& value);
  void SetLayout(int axis) override;

  ORLIN_REFLECT(AdvancedContentSizeFitter);

 private:
  engine::RectTransform* CachedRect();

  engine::RectOffset padding;
  engine::Ref<engine::RectTransform> cachedRectTransform;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::AdvancedContentSizeFitter)
