// The game scene's always-present screen, a menu named "HUD" that other menus never replace:
// its four layouts, the back button with its stack of close actions pushed by the views opened
// over it, the tree level label and the interaction gate every world tap and HUD button checks.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "hud/abstract_menu_singleton.h"

namespace engine {
class Button;
class Canvas;
class Image;
class SceneNode;
class Sprite;
class Text;
}  // namespace engine

namespace Orlin::UI {

class HUD : public AbstractMenuSingleton<HUD> {
 public:
  ORLIN_REFLECT(HUD);

  using CloseAction = std::function<void()>;

  engine::AssetRef<engine::Sprite> zenModeNormalSprite;
  engine::AssetRef<engine::Sprite> zenModeDisabledSprite;
  engine::Ref<engine::Text> updateToTreeLevelText;
  engine::Ref<engine::Image> topBarBackground;
  engine::Ref<engine::SceneNode> wateringBackground;
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::SceneNode> bottomBar;
  engine::Ref<engine::SceneNode> treeLevelContainer;
  engine::Ref<engine::SceneNode> waterBarContainer;
  engine::Ref<engine::SceneNode> ecoCurrencyContainer;
  engine::Ref<engine::SceneNode> goldenAcornCurrencyContainer;
  engine::Ref<engine::SceneNode> fireflyDisplayContainer;
  engine::Ref<engine::SceneNode> activeBoosterDisplayContainer;
  engine::Ref<engine::SceneNode> backButton;
  engine::Ref<engine::SceneNode> settingsButton;
  engine::Ref<engine::Button> buyEcoButton;
  engine::Ref<engine::Button> buyGoldenAcornsButton;
  engine::Ref<engine::Image> zenModeButton;

  void SetToDefault();
  void SetForFullScreen(bool withTreeLevelActive, bool withTopBarBackgroundActive);
  void SetForHalfScreen(bool withTreeLevelActive, bool withZenButtonActive);
  void SetForZenMode();
  void EnableBottomBar(bool value);
  void SetActive(bool isActive);

  void HandleBackButtonClickEvent(engine::SceneNode* node);
  void AddCustomCloseButtonAction(CloseAction action);
  std::size_t CloseButtonActionCount() const { return closeButtonOverloads.size(); }

  bool AllInteractionsEnabled() const { return allInteractionsEnabled_; }
  void SetAllInteractionsEnabled(bool value) { allInteractionsEnabled_ = value; }

  // "<label> <current tree's level>"; only the label while no tree exists yet.
  void UpdateLevelLabel();
  // Both buy buttons work exactly once an item was placed.
  void UpdateLock();

  // The HUD stays on screen when another menu becomes current.
  void Deactivate(Action onComplete) override;
  void DeactivateImmediately() override {}

 protected:
  void OnCachedAwake() override;
  void OnDestroy() override;

 private:
  void HandleEcoPointsChanged(double, double) { UpdateLevelLabel(); }
  void HandleTreeLevelUpgraded(int) { UpdateLevelLabel(); }
  void SetBackButton(bool on);
  void SetZenButton(bool on);
  void ShowTopBarGroups(bool shown);

  std::vector<CloseAction> closeButtonOverloads;
  bool allInteractionsEnabled_ = false;
  engine::Subscriptions subscriptions_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::HUD)
