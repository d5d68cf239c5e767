// A button with a price: the cost written in the currency format beside an optional currency
// icon, or the maxed look (no icon, no text, the maxed sprite) once nothing is left to buy.
#pragma once

#include <memory>

#include "engine/core/asset_ref.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class Button;
class RectTransform;
class SceneNode;
class Sprite;
}  // namespace engine
namespace Quarn {
class AdvancedText;
}

namespace Orlin::UI {

class UpgradeButton : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(UpgradeButton);

  engine::Event<double> OnUpgrade;

  engine::Ref<engine::Button> button;
  engine::Ref<engine::RectTransform> layoutTransform;
  engine::Ref<Quarn::AdvancedText> costsText;
  engine::Ref<engine::SceneNode> icon;
  engine::AssetRef<engine::Sprite> maxedSprite;

  // While maxed the value is not stored.
  void SetCosts(double value);
  void SetIsMaxed(bool value);
  double Costs() const { return costs; }
  bool IsMaxed() const { return isMaxed; }
  void SetBackgroundNativeSize();
  void SetInteractable(bool value);
  // Raises OnUpgrade with the stored cost (the button's click is bound to it).
  void OnUpgradeClicked();

 protected:
  void Start() override;

 private:
  void RebuildLayout();

  std::shared_ptr<engine::Sprite> defaultSprite;
  bool isMaxed = false;
  double costs = 0;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::UpgradeButton)
