// The base of the controls the player presses: it tracks the pointer (inside, pressed) and the
// selection, and shows its state (normal, highlighted, pressed, selected, disabled) on its
// target graphic by a colour tint or a sprite swap. It is interactable while its own flag and
// the canvas groups above allow.
#pragma once

#include <memory>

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
  std::shared_ptr<Sprite> highlightedSprite;
  std::shared_ptr<Sprite> pressedSprite;
  std::shared_ptr<Sprite> selectedSprite;
  std::shared_ptr<Sprite> disabledSprite;
  ORLIN_REFLECT(SpriteState);
};

class Selectable : public Behaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler,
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
  void OnCanvasGroupChanged() override;

  ORLIN_REFLECT(Selectable);

 protected:
  Selectable() = default;
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override { OnCanvasGroupChanged(); }
  // Shows `state` on the target graphic; subclasses may add to it.
  virtual void DoStateTransition(SelectionState state);
  void EvaluateAndTransition() { DoStateTransition(CurrentSelectionState()); }

 private:
  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  Ref<Graphic> targetGraphic_;
  ColorBlock colors_;
  SpriteState sprites_;
  bool groupsAllowInteraction_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
};

}  // namespace engine

ORLIN_ENUM(engine::Selectable::Transition, "Engine.UI.Selectable+Transition")
ORLIN_DECLARE_TYPE(engine::ColorBlock)
ORLIN_DECLARE_TYPE(engine::SpriteState)
ORLIN_DECLARE_TYPE(engine::Selectable)
