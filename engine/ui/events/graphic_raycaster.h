// Hits the raycast-target graphics of its canvas (and of nested canvases without a raycaster of
// their own) whose rectangles contain the pointer, as far as their masks and canvas groups let
// the ray through; the one drawn last comes first.
#pragma once

#include <vector>

#include "engine/ui/events/base_raycaster.h"

namespace engine {

class Canvas;
class Graphic;

class GraphicRaycaster final : public BaseRaycaster {
 public:
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  Camera* EventCamera() const override;
  int SortOrderPriority() const override;
  int RenderOrderPriority() const override;
  // Graphics turned away from the camera take no hits.
  bool IgnoreReversedGraphics() const { return ignoreReversedGraphics_; }
  void SetIgnoreReversedGraphics(bool v) { ignoreReversedGraphics_ = v; }

  ORLIN_REFLECT(GraphicRaycaster);

 private:
  Canvas* OwnCanvas() const;
  bool ignoreReversedGraphics_ = true;
  struct Candidate {
    Graphic* graphic;
    int depth;
  };
  std::vector<Candidate> candidates_;  // reused by Raycast
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::GraphicRaycaster)
