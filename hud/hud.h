// The game scene's always-present screen, a menu named "HUD" that other menus never replace:
// its four layouts, the back button with its stack of close actions pushed by the views opened
// over it, the tree level label and the interaction gate every world tap and HUD button checks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "hud/abstract_menu_singleton.h"
#include "shop/shop_menu.h"
#include "world/audio/sound_effect.h"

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
  // Names one pushed close action, so that a view closed some other way can take its own off.
  using CloseActionId = std::uint64_t;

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
  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;

  static constexpr const char* kZenModeUsedKey = "ZenModeUsed";
  static constexpr const char* kSettingsMenu = "SettingsMenu";

  void SetToDefault();
  void SetForFullScreen(bool withTreeLevelActive, bool withTopBarBackgroundActive);
  void SetForHalfScreen(bool withTreeLevelActive, bool withZenButtonActive);
  void SetForZenMode();
  void EnableBottomBar(bool value);
  void SetActive(bool isActive);

  // Back one step: the last pushed close action, else the default layout, out of the current
  // menu and the camera free; the button sound either way. Nothing while the gate is closed.
  void HandleBackButtonClickEvent(engine::SceneNode* node);
  // Zen mode on from the screen that shows, or off (the gate is not consulted).
  void HandleZenModeButtonClickEvent(engine::SceneNode* node);
  void HandleSettingsButtonClickEvent(engine::SceneNode* node);
  // Every dialog closed, the close actions dropped, the shop opened on `category`.
  void OpenShopCategory(Shop::ShopCategory category);
  CloseActionId AddCustomCloseButtonAction(CloseAction action);
  // Takes that action off the stack, wherever it stands; false when it is no longer there (it
  // ran, or the stack was emptied).
  bool RemoveCustomCloseButtonAction(CloseActionId id);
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
  void HandleBuyEcoClick();
  void HandleBuyGoldenAcornsClick();
  void PlayButtonSound() const;
  void SetBackButton(bool on);
  void SetZenButton(bool on);
  void ShowTopBarGroups(bool shown);

  struct PushedCloseAction {
    CloseActionId id;
    CloseAction action;
  };
  std::vector<PushedCloseAction> closeButtonOverloads;
  CloseActionId lastCloseActionId = 0;
  bool allInteractionsEnabled_ = false;
  engine::Subscriptions subscriptions_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::HUD)
