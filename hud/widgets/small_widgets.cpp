/*
 * A tap on the toggle goes through the same setter that code calls, so both raise its event. The
 * seed tile raises one static event shared by all tiles, which does not say which tile was tapped.
 * The notifier only swaps the sprite of an image it is given.
 */
#include "hud/widgets/small_widgets.h"

#include "engine/core/scene_node.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "ui_framework/widgets/widget_event_listener.h"

ORLIN_CLASS(Orlin::UI::ToggleButton, "Orlin.UI.ToggleButton")
ORLIN_DEFINE_TYPE(Orlin::UI::ChooseSeedItem, engine::Script, "Orlin.UI.ChooseSeedItem")
ORLIN_CLASS(Orlin::UI::UIWorldNotifierController, "Orlin.UI.UIWorldNotifierController")

namespace Orlin::UI {

void ToggleButton::Reflect(engine::ClassBuilder<ToggleButton>& b) {
  b.NotSaved<&ToggleButton::OnValueChanged>("OnValueChanged");
  ORLIN_FIELDS(b, toggleImage, isOnSprite, isOffSprite)
  ORLIN_PRIVATE_FIELDS(b, isOn)
}

void ToggleButton::OnCachedAwake() {
  Quarn::WidgetEventListener::Get(cachedSceneNode())
      ->onPointerClick.Add(this, &ToggleButton::HandleClick);
}

void ToggleButton::SetIsOn(bool value) {
  isOn = value;
  // Handlers get no argument and read the new state through IsOn, so isOn must be stored first.
  // The sprite is then picked from isOn, not from value, so it still matches if a handler set the
  // state again.
  OnValueChanged.Invoke();
  if (toggleImage) toggleImage->SetSprite(isOn ? isOnSprite.Shared() : isOffSprite.Shared());
}

void ChooseSeedItem::Reflect(engine::ClassBuilder<ChooseSeedItem>& b) {
  ORLIN_FIELDS(b, header, headerLatin, icon)
  b.Method<&ChooseSeedItem::OnClick>("OnClick");
}

void UIWorldNotifierController::Reflect(engine::ClassBuilder<UIWorldNotifierController>& b) {
  ORLIN_FIELDS(b, MoleImage, SocketImage, WorldNotifierImage)
}

void UIWorldNotifierController::UpdateNotifierImage(WorldNotifierType type) {
  if (!WorldNotifierImage) return;
  if (type == WorldNotifierType::Socket) WorldNotifierImage->SetSprite(SocketImage.Shared());
  if (type == WorldNotifierType::Mole) WorldNotifierImage->SetSprite(MoleImage.Shared());
}

}  // namespace Orlin::UI
