// The full-screen menu "ChooseSeedMenu" a new player starts on: seed tiles, any of which plants
// the current tree (level 0 to 1), rebuilds the world for it, hands over to the HUD and gives the
// player the starting eco points, mirrored to the backend.
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "hud/abstract_menu_singleton.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace Orlin::Tutorial {
class TutorialStepComponent;
}

namespace Orlin::UI {

class ChooseSeedMenu : public AbstractMenuSingleton<ChooseSeedMenu> {
 public:
  ORLIN_REFLECT(ChooseSeedMenu);

  static constexpr const char* kMenuName = "ChooseSeedMenu";

  // Activated 2 s after the seed is planted.
  engine::Ref<Tutorial::TutorialStepComponent> tutorialStep;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> contentPanel;
  engine::Ref<engine::RectTransform> targetToSnap;

  // Plants the tree once: a tap while the tree is already planted (a second tile, a second
  // tap before the menu has gone) changes nothing.
  void HandlePlantButtonClickEvent();
  // Scrolls the tiles so that `target` lies where the content's origin lies.
  void SnapTo(engine::RectTransform* target);

 protected:
  void OnCachedAwake() override;
  void OnDestroy() override;

 private:
  engine::Subscription plantSeedClicked_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::ChooseSeedMenu)
