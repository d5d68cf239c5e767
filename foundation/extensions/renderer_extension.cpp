#include "foundation/extensions/renderer_extension.h"

#include "engine/core/transform.h"

namespace Quarn {

void RendererExtension::UpdateSortingOrderByPosition(engine::Renderer* renderer) {
  const float y = renderer->GetTransform()->Position().y;
  renderer->SetSortingOrder(static_cast<int>(-y * scale));
}

void RendererExtension::UpdateSortingOrderByPosition(
    const std::vector<engine::Renderer*>& renderers) {
  for (engine::Renderer* r : renderers) UpdateSortingOrderByPosition(r);
}

}  // namespace Quarn
