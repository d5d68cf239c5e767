// The tappable firefly: a tap (while the world takes taps) collects it and sends it back to the
// pool. It shows the look made for the highest tree level it has that the tree has reached.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "world/scene/abstract_clickable_scene_behaviour.h"

namespace engine {
class SceneNode;
}

namespace Orlin::GameLogic {

// One look of the firefly and the tree level it starts at.
struct FireflyVisualization {
  ORLIN_REFLECT(FireflyVisualization);

  int treeLevel = 0;
  std::vector<engine::Ref<engine::SceneNode>> visualizationObjects;
};

class FireflyController : public AbstractClickableSceneBehaviour {
 public:
  ORLIN_REFLECT(FireflyController);

  // Hides every look, then shows the one for the current tree level (the first when none fits
  // exactly the level chosen); nothing without looks.
  void UpdateVisualization();

  const std::vector<FireflyVisualization>& VisualizationsForTreeLevels() const {
    return visualizationsForTreeLevels;
  }
  void SetVisualizationsForTreeLevels(std::vector<FireflyVisualization> looks) {
    visualizationsForTreeLevels = std::move(looks);
  }

 protected:
  void OnCachedEnable() override;
  void HandleClickEvent(const engine::PointerEventData& eventData) override;

 private:
  std::vector<FireflyVisualization> visualizationsForTreeLevels;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::FireflyVisualization)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::FireflyController)
