// Small widgets of the menus: a two-sprite switch flipped by a tap on its own node, the seed tile
// of the seed choice, and the marker image of in-world notifiers.
#pragma once

#include "engine/core/asset_ref.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/script.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/events/reset_event.h"

namespace engine {
class Image;
class SceneNode;
class Sprite;
class Text;
}  // namespace engine

namespace Orlin::UI {

class ToggleButton : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ToggleButton);

  engine::Event<> OnValueChanged;
  engine::Ref<engine::Image> toggleImage;
  engine::AssetRef<engine::Sprite> isOnSprite;
  engine::AssetRef<engine::Sprite> isOffSprite;

  bool IsOn() const { return isOn; }
  // Stores, raises OnValueChanged, then shows the sprite of the state.
  void SetIsOn(bool value);

 protected:
  void OnCachedAwake() override;

 private:
  void HandleClick(engine::SceneNode*) { SetIsOn(!isOn); }
  bool isOn = false;
};

class ChooseSeedItem : public engine::Script {
 public:
  ORLIN_REFLECT(ChooseSeedItem);

  static inline Quarn::ResetEvent<> OnPlantSeedClicked;
  engine::Ref<engine::Text> header;
  engine::Ref<engine::Text> headerLatin;
  engine::Ref<engine::Image> icon;

  // Bound to the tile's click in the scene data.
  void OnClick() { OnPlantSeedClicked.Invoke(); }
};

enum class WorldNotifierType : int { Socket = 0, Mole = 1, Item = 2 };

class UIWorldNotifierController : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(UIWorldNotifierController);

  engine::AssetRef<engine::Sprite> MoleImage;
  engine::AssetRef<engine::Sprite> SocketImage;
  engine::Ref<engine::Image> WorldNotifierImage;

  // Socket and mole markers have their own picture; an item marker keeps the one it has.
  void UpdateNotifierImage(WorldNotifierType type);
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::ToggleButton)
ORLIN_DECLARE_TYPE(Orlin::UI::ChooseSeedItem)
ORLIN_DECLARE_TYPE(Orlin::UI::UIWorldNotifierController)
ORLIN_ENUM(Orlin::UI::WorldNotifierType, "Orlin.UI.WorldNotifierType")
