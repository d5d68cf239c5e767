// The full-screen shop "ShopMenu": one toggle per category under `toggleTransform` (in
// category order) and one page per category under `categoryPages`; the page of the toggle that
// is on is the only page shown. While open the HUD runs full screen without its bottom bar, the
// camera is locked and `bundlesNotifier` shows while a free offer waits.
#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "hud/abstract_menu_singleton.h"

namespace engine {
class SceneNode;
class Toggle;
class Transform;
}  // namespace engine

namespace Orlin::Shop {

// The shop's categories in the order of their toggles.
enum class ShopCategory : int { OFFERS = 0, BOOSTER = 1, ECO = 2, GOLDEN_ACORN = 3 };

class ShopMenu : public UI::AbstractMenuSingleton<ShopMenu> {
 public:
  ORLIN_REFLECT(ShopMenu);

  static constexpr const char* kMenuName = "ShopMenu";

  engine::Ref<engine::Transform> toggleTransform;
  engine::Ref<engine::SceneNode> bundlesNotifier;
  std::vector<engine::Ref<engine::SceneNode>> categoryPages;

  // Switches on the toggle at `categoryToShow` among all toggles (inactive ones counted).
  void ShowShopCategory(ShopCategory categoryToShow);
  void Show(bool skipTransitions) override;
  void HandleNotifierChanged(const std::string& notifierClass);

  bool IsInitialized() const { return isInitialized; }
  // The category whose page is shown; OFFERS when none is.
  ShopCategory ShownCategory() const;

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::vector<engine::Toggle*> Toggles() const;
  void WireToggles();
  void ShowPageOf(engine::Toggle* toggle);
  void UpdateBadge();

  bool isInitialized = false;
  bool wired_ = false;
  bool categoryRequested_ = false;
  engine::Subscriptions toggleSubscriptions_;
  engine::Subscriptions notifierSubscriptions_;
};

}  // namespace Orlin::Shop

ORLIN_DECLARE_TYPE(Orlin::Shop::ShopMenu)
