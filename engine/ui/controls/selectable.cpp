#include "engine/ui/controls/selectable.h"

#include "engine/core/scene_node.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/graphics/image.h"

ORLIN_DEFINE_TYPE(engine::ColorBlock, engine::NoBase, "Engine.UI.ColorBlock")
ORLIN_DEFINE_TYPE(engine::SpriteState, engine::NoBase, "Engine.UI.SpriteState")
ORLIN_DEFINE_TYPE(engine::Selectable, engine::Behaviour, "Engine.UI.Selectable")

namespace engine {

void ColorBlock::Reflect(ClassBuilder<ColorBlock>& b) {
  b.Field<&ColorBlock::normalColor>("m_NormalColor")
      .Field<&ColorBlock::highlightedColor>("m_HighlightedColor")
      .Field<&ColorBlock::pressedColor>("m_PressedColor")
      .Field<&ColorBlock::selectedColor>("m_SelectedColor")
      .Field<&ColorBlock::disabledColor>("m_DisabledColor")
      .Field<&ColorBlock::colorMultiplier>("m_ColorMultiplier")
      .Field<&ColorBlock::fadeDuration>("m_FadeDuration");
}

void SpriteState::Reflect(ClassBuilder<SpriteState>& b) {
  b.Field<&SpriteState::highlightedSprite>("m_HighlightedSprite")
      .Field<&SpriteState::pressedSprite>("m_PressedSprite")
      .Field<&SpriteState::selectedSprite>("m_SelectedSprite")
      .Field<&SpriteState::disabledSprite>("m_DisabledSprite");
}

void Selectable::Reflect(ClassBuilder<Selectable>& b) {
  b.Field<&Selectable::interactable_>("m_Interactable")
      .Field<&Selectable::transition_>("m_Transition")
      .Field<&Selectable::targetGraphic_>("m_TargetGraphic")
      .Field<&Selectable::colors_>("m_Colors")
      .Field<&Selectable::sprites_>("m_SpriteState");
}

Selectable::SelectionState Selectable::CurrentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::SetInteractable(bool v) {
  if (v == interactable_) return;
  interactable_ = v;
  if (!v) {
    EventSystem* es = EventSystem::Current();
    if (es && es->CurrentSelected() == Node() && !es->AlreadySelecting()) es->SetSelected(nullptr);
  }
  EvaluateAndTransition();
}

void Selectable::SetTransition(Transition t) {
  transition_ = t;
  EvaluateAndTransition();
}

void Selectable::SetTargetGraphic(Graphic* g) {
  targetGraphic_ = g;
  EvaluateAndTransition();
}

void Selectable::SetColors(const ColorBlock& c) {
  colors_ = c;
  EvaluateAndTransition();
}

void Selectable::SetSprites(const SpriteState& s) {
  sprites_ = s;
  EvaluateAndTransition();
}

void Selectable::Select() {
  EventSystem* es = EventSystem::Current();
  if (es && !es->AlreadySelecting() && IsInteractable()) es->SetSelected(Node());
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  if (IsInteractable()) Select();
  pointerDown_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  pointerDown_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  EvaluateAndTransition();
}

void Selectable::OnCanvasGroupChanged() {
  const bool allowed = CanvasGroup::AllowsInteraction(Node());
  if (allowed == groupsAllowInteraction_) return;
  groupsAllowInteraction_ = allowed;
  EvaluateAndTransition();
}

void Selectable::OnEnable() {
  if (!targetGraphic_.IsSet()) targetGraphic_ = GetComponent<Graphic>();
  groupsAllowInteraction_ = CanvasGroup::AllowsInteraction(Node());
  EvaluateAndTransition();
}

void Selectable::OnDisable() {
  pointerInside_ = pointerDown_ = hasSelection_ = false;
  DoStateTransition(SelectionState::Normal);
}

void Selectable::DoStateTransition(SelectionState state) {
  Graphic* g = targetGraphic_.Get();
  if (!g) return;
  if (transition_ == Transition::ColorTint) {
    const Color colors[] = {colors_.normalColor, colors_.highlightedColor, colors_.pressedColor,
                            colors_.selectedColor, colors_.disabledColor};
    g->SetTint(colors[static_cast<int>(state)] * colors_.colorMultiplier);
  } else if (transition_ == Transition::SpriteSwap) {
    if (auto* image = dynamic_cast<Image*>(g)) {
      const std::shared_ptr<Sprite> sprites[] = {nullptr, sprites_.highlightedSprite,
                                                 sprites_.pressedSprite, sprites_.selectedSprite,
                                                 sprites_.disabledSprite};
      image->SetOverrideSprite(sprites[static_cast<int>(state)]);
    }
  }
}

}  // namespace engine
