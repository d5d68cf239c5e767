// A graphic that draws nothing and still takes pointer events over its rectangle (an
// invisible hit area).
#pragma once

#include "engine/ui/graphic.h"

namespace Quarn {

class InvisibleGraphics : public engine::Graphic {
 public:
  ORLIN_REFLECT(InvisibleGraphics) { (void)builder; }

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override { vh.Clear(); }
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::InvisibleGraphics)
