/*
 * Derives sorting orders from world height: y = 1.5 gives -1500 and y = -0.25 gives 250, with the
 * fraction cut off. The list form handles its renderers one by one.
 */
#include "foundation/extensions/renderer_extension.h"

#include "engine/core/transform.h"
#include "foundation/utilities/float_to_int.h"

namespace Quarn {

void RendererExtension::UpdateSortingOrderByPosition(engine::Renderer* renderer) {
  const float y = renderer->GetTransform()->Position().y;
  renderer->SetSortingOrder(TruncateToInt(-y * scale));  // defined for NaN and far positions
}

void RendererExtension::UpdateSortingOrderByPosition(
    const std::vector<engine::Renderer*>& renderers) {
  for (engine::Renderer* r : renderers) UpdateSortingOrderByPosition(r);
}

}  // namespace Quarn
