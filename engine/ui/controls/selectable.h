// The base of the controls the player presses: it tracks the pointer (inside, pressed) and the
// selection, and shows its state (normal, highlighted, pressed, selected, disabled) on its
// target graphic by a colour tint (faded over the colour block's fade duration on unscaled time)
// or a sprite swap. It is interactable while its own flag and the canvas groups above allow.
// Move events (arrow keys) pass the selection on to the neighbour in that direction: the one
// set by hand (explicit), the nearest one that way (automatic, or horizontal / vertical only),
// or none.
#pragma once

#include <memory>

#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/graphic.h"

namespace engine {

struct ColorBlock {
  Color normalColor{1.0f};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
  ORLIN_REFLECT(ColorBlock);
};

struct SpriteState {
  AssetRef<Sprite> highlightedSprite;
  AssetRef<Sprite> pressedSprite;
  AssetRef<Sprite> selectedSprite;
  AssetRef<Sprite> disabledSprite;
  ORLIN_REFLECT(SpriteState);
};

class Selectable;

struct Navigation {
  enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
  Mode mode = Mode::Automatic;
  Ref<Selectable> selectOnUp;
  Ref<Selectable> selectOnDown;
  Ref<Selectable> selectOnLeft;
  Ref<Selectable> selectOnRight;
  ORLIN_REFLECT(Navigation);
};

class Selectable : public Behaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler,
                   public MoveHandler,
                   public CanvasGroupChangedHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  enum class SelectionState {
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Selected = 3,
    Disabled = 4
  };

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v);
  bool IsInteractable() const { return interactable_ && groupsAllowInteraction_; }
  Transition GetTransition() const { return transition_; }
  void SetTransition(Transition t);
  Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
  void SetTargetGraphic(Graphic* g);
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& c);
  const SpriteState& Sprites() const { return sprites_; }
  void SetSprites(const SpriteState& s);
  const Navigation& GetNavigation() const { return navigation_; }
  void SetNavigation(const Navigation& n) { navigation_ = n; }

  // The selectables enabled on active nodes, in the order they went live.
  static const std::vector<Selectable*>& AllSelectables();
  // The interactable selectable nearest in the world direction `dir` from this one's edge
  // (closer and more in line scores higher); null when none lies that way.
  Selectable* FindSelectable(glm::vec3 dir) const;
  // The neighbours the navigation mode gives; null when there is none.
  Selectable* FindSelectableOnLeft() const;
  Selectable* FindSelectableOnRight() const;
  Selectable* FindSelectableOnUp() const;
  Selectable* FindSelectableOnDown() const;

  SelectionState CurrentSelectionState() const;
  bool IsPointerInside() const { return pointerInside_; }
  bool IsPointerDown() const { return pointerDown_; }

  // Makes this the event system's selected element.
  void Select();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnMove(AxisEventData& e) override;
  void OnCanvasGroupChanged() override;

  ORLIN_REFLECT(Selectable);

 protected:
  Selectable() = default;
  ~Selectable() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override { OnCanvasGroupChanged(); }
  // Shows `state` on the target graphic (at once when `instant`, else faded); subclasses may
  // add to it.
  virtual void DoStateTransition(SelectionState state, bool instant);
  void EvaluateAndTransition() { DoStateTransition(CurrentSelectionState(), false); }

 private:
  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  Ref<Graphic> targetGraphic_;
  ColorBlock colors_;
  SpriteState sprites_;
  Navigation navigation_;
  bool groupsAllowInteraction_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
};

}  // namespace engine

ORLIN_ENUM(engine::Selectable::Transition, "Engine.UI.Selectable+Transition")
ORLIN_ENUM(engine::Navigation::Mode, "Engine.UI.Navigation+Mode")
ORLIN_DECLARE_TYPE(engine::Navigation)
ORLIN_DECLARE_TYPE(engine::ColorBlock)
ORLIN_DECLARE_TYPE(engine::SpriteState)
ORLIN_DECLARE_TYPE(engine::Selectable)
