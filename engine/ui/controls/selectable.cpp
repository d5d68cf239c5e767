/*
 * Keeps the pointer, selection and interactable flags of a control and derives one visual state
 * from them. Event handlers and setters change a flag or setting and then call
 * EvaluateAndTransition, which passes the derived state to DoStateTransition to tint the target
 * graphic or swap its sprite. Enabled controls also sit in a shared live list, which
 * FindSelectable searches to find the neighbour for a move event. Selection itself belongs to the
 * event system: Select only asks for it, and hasSelection_ changes in OnSelect and OnDeselect, or
 * is cleared on disable.
 */
#include "engine/ui/controls/selectable.h"

#include <cmath>

#include "engine/core/live_list.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/ui/controls/tint_fader.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/rect_transform_utility.h"

ORLIN_DEFINE_TYPE(engine::ColorBlock, engine::NoBase, "Engine.UI.ColorBlock")
ORLIN_DEFINE_TYPE(engine::SpriteState, engine::NoBase, "Engine.UI.SpriteState")
ORLIN_DEFINE_TYPE(engine::Navigation, engine::NoBase, "Engine.UI.Navigation")
ORLIN_DEFINE_TYPE(engine::Selectable, engine::Behaviour, "Engine.UI.Selectable")

namespace engine {

namespace {
// A function-local static, so the list is built on first use whatever the order in which other
// statics are initialised.
LiveList<Selectable>& Live() {
  static LiveList<Selectable> list;
  return list;
}

// Where the direction `dir` (local) leaves the rectangle, seen from its centre.
glm::vec2 PointOnRectEdge(const Rect& rect, glm::vec2 dir) {
  // Scales the direction until its larger component is 1, which puts the point on the border: for
  // a 100 by 40 rectangle, (0.5, 0.25) becomes (1, 0.5) and lands 50 right of and 10 above the
  // centre. A zero direction skips the division and gives the centre itself.
  const float m = std::max(std::abs(dir.x), std::abs(dir.y));
  if (m > 0.0f) dir /= m;
  return rect.Center() + rect.Size() * dir * 0.5f;
}

// A rect's centre can differ from its transform position, so it is computed from the rectangle;
// nodes without one fall back to the position.
glm::vec3 WorldCentre(const SceneNode& node) {
  if (const RectTransform* rt = node.GetRectTransform()) {
    const Rect r = RectTransformUtility::GetRect(*rt);
    return glm::vec3(rt->LocalToWorldMatrix() * glm::vec4(r.Center(), 0.0f, 1.0f));
  }
  return node.GetTransform()->Position();
}
}  // namespace

void Navigation::Reflect(ClassBuilder<Navigation>& b) {
  b.Field<&Navigation::mode>("m_Mode")
      .Field<&Navigation::selectOnUp>("m_SelectOnUp")
      .Field<&Navigation::selectOnDown>("m_SelectOnDown")
      .Field<&Navigation::selectOnLeft>("m_SelectOnLeft")
      .Field<&Navigation::selectOnRight>("m_SelectOnRight");
}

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

// The pointer, selection and canvas group flags are left out because they are runtime state, reset
// or recomputed in OnEnable and OnDisable.
void Selectable::Reflect(ClassBuilder<Selectable>& b) {
  b.Field<&Selectable::interactable_>("m_Interactable")
      .Field<&Selectable::transition_>("m_Transition")
      .Field<&Selectable::targetGraphic_>("m_TargetGraphic")
      .Field<&Selectable::colors_>("m_Colors")
      .Field<&Selectable::sprites_>("m_SpriteState")
      .Field<&Selectable::navigation_>("m_Navigation");
}

// The list holds plain pointers, so a destroyed control must not stay in it.
Selectable::~Selectable() {
  Live().Remove(this);
}

const std::vector<Selectable*>& Selectable::AllSelectables() {
  return Live().Items();
}

Selectable* Selectable::FindSelectable(glm::vec3 dir) const {
  // A zero or non-finite direction cannot be normalised, and would make every score below
  // meaningless.
  if (glm::dot(dir, dir) <= 0.0f || !std::isfinite(glm::dot(dir, dir))) return nullptr;
  dir = glm::normalize(dir);
  const Transform& t = *Node()->GetTransform();
  glm::vec3 from = t.Position();
  if (const RectTransform* rt = Node()->GetRectTransform()) {
    // The rectangle lies in the node's own axes, so the world direction is rotated back into them
    // before the edge point is sought.
    const glm::vec3 localDir = glm::inverse(t.Rotation()) * dir;
    const glm::vec2 edge = PointOnRectEdge(RectTransformUtility::GetRect(*rt), glm::vec2(localDir));
    from = glm::vec3(t.LocalToWorldMatrix() * glm::vec4(edge, 0.0f, 1.0f));
  }
  Selectable* best = nullptr;
  float bestScore = -INFINITY;
  for (Selectable* s : Live().Items()) {
    if (s == this || !s->IsInteractable() || s->navigation_.mode == Navigation::Mode::None)
      continue;
    const glm::vec3 toward = WorldCentre(*s->Node()) - from;
    const float along = glm::dot(dir, toward);
    // Written as a negation so that NaN is skipped too. Passing it also means `toward` is not
    // zero, which keeps the division below defined.
    if (!(along > 0.0f)) continue;  // behind the edge, or on it
    // In line and near scores high: the cosine over the distance.
    const float score = along / glm::dot(toward, toward);
    // For example, a control 2 straight ahead scores 2 / 4 = 0.5, while one 1 ahead and 2 to the
    // side scores 1 / 5 = 0.2. On equal scores the one earlier in the list stays.
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

namespace {
// The modes work as bits: Automatic (3) contains both Horizontal (1) and Vertical (2), so it
// passes for either axis, while None passes for neither.
bool HasAxis(Navigation::Mode mode, Navigation::Mode axis) {
  return (static_cast<int>(mode) & static_cast<int>(axis)) != 0 &&
         mode != Navigation::Mode::Explicit;
}

// The neighbour along `localDir` (in the node's own axes): the explicit one in explicit mode,
// else the best one found when the mode navigates along `axis`.
Selectable* Neighbour(const Selectable& self, Navigation::Mode mode,
                      const Ref<Selectable>& explicitOne, Navigation::Mode axis,
                      const glm::vec3& localDir) {
  if (mode == Navigation::Mode::Explicit) return explicitOne.Get();
  if (!HasAxis(mode, axis)) return nullptr;
  // FindSelectable expects a world direction, so on a rotated control "left" means the control's
  // own left.
  return self.FindSelectable(self.Node()->GetTransform()->Rotation() * localDir);
}
}  // namespace

Selectable* Selectable::FindSelectableOnLeft() const {
  return Neighbour(*this, navigation_.mode, navigation_.selectOnLeft, Navigation::Mode::Horizontal,
                   glm::vec3(-1, 0, 0));
}

Selectable* Selectable::FindSelectableOnRight() const {
  return Neighbour(*this, navigation_.mode, navigation_.selectOnRight, Navigation::Mode::Horizontal,
                   glm::vec3(1, 0, 0));
}

Selectable* Selectable::FindSelectableOnUp() const {
  return Neighbour(*this, navigation_.mode, navigation_.selectOnUp, Navigation::Mode::Vertical,
                   glm::vec3(0, 1, 0));
}

Selectable* Selectable::FindSelectableOnDown() const {
  return Neighbour(*this, navigation_.mode, navigation_.selectOnDown, Navigation::Mode::Vertical,
                   glm::vec3(0, -1, 0));
}

void Selectable::OnMove(AxisEventData& e) {
  Selectable* next = nullptr;
  switch (e.moveDir) {
    case MoveDirection::Left:
      next = FindSelectableOnLeft();
      break;
    case MoveDirection::Right:
      next = FindSelectableOnRight();
      break;
    case MoveDirection::Up:
      next = FindSelectableOnUp();
      break;
    case MoveDirection::Down:
      next = FindSelectableOnDown();
      break;
    case MoveDirection::None:
      break;
  }
  // An explicit neighbour may have gone or be switched off.
  if (!next || !next->IsActiveAndEnabled() || !next->IsInteractable()) return;
  // Reached only with a usable neighbour, so a move that leads nowhere leaves the event unused.
  e.Use();
  next->Select();
}

// The order of the tests is the priority: a control that is pressed, selected and hovered shows
// Pressed, and Disabled outranks them all.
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
  // A control that can no longer be used gives up the selection, unless the event system is
  // already in the middle of a selection change. interactable_ is cleared first, so any transition
  // run along the way already sees Disabled.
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

// Does nothing without a current event system, during another selection change, or while the
// control is not interactable.
void Selectable::Select() {
  EventSystem* es = EventSystem::Current();
  if (es && !es->AlreadySelecting() && IsInteractable()) es->SetSelected(Node());
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  if (IsInteractable()) Select();
  // Recorded even when not interactable: Disabled hides it for now, but if the control is enabled
  // while the button is still held, it shows Pressed.
  pointerDown_ = true;
  EvaluateAndTransition();
}

// Clears the press whether or not the control is interactable, so one disabled in mid-press does
// not stay pressed.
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
  // Also runs when the node gets a new parent, since that can put it under different groups. The
  // result is cached for IsInteractable, and an unchanged one starts no new transition.
  const bool allowed = CanvasGroup::AllowsInteraction(Node());
  if (allowed == groupsAllowInteraction_) return;
  groupsAllowInteraction_ = allowed;
  EvaluateAndTransition();
}

void Selectable::OnEnable() {
  Live().Add(this);
  if (!targetGraphic_.IsSet()) targetGraphic_ = GetComponent<Graphic>();
  // Must be refreshed before the state is computed, because groups may have changed while the
  // control was off. The state is then shown at once, with no fade from an old look.
  groupsAllowInteraction_ = CanvasGroup::AllowsInteraction(Node());
  DoStateTransition(CurrentSelectionState(), true);
}

void Selectable::OnDisable() {
  Live().Remove(this);
  // Cleared so that the control does not come back highlighted, pressed or selected when enabled
  // again.
  pointerInside_ = pointerDown_ = hasSelection_ = false;
  // Normal is passed directly, since CurrentSelectionState would give Disabled for a control that
  // is not interactable.
  DoStateTransition(SelectionState::Normal, true);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  Graphic* g = targetGraphic_.Get();
  if (!g) return;
  if (transition_ == Transition::ColorTint) {
    // Indexed by SelectionState, so the order must match the enum's values: Pressed is 2 and picks
    // pressedColor. The sprite table below follows the same order.
    const Color colors[] = {colors_.normalColor, colors_.highlightedColor, colors_.pressedColor,
                            colors_.selectedColor, colors_.disabledColor};
    TintFader::CrossFade(g, colors[static_cast<int>(state)] * colors_.colorMultiplier,
                         instant ? 0.0f : colors_.fadeDuration, true);
  } else if (transition_ == Transition::SpriteSwap) {
    // A fade begun while the transition was ColorTint could otherwise go on under the swapped
    // sprite.
    TintFader::Stop(g);
    if (auto* image = dynamic_cast<Image*>(g)) {
      // Normal has no sprite of its own: its null entry leaves the image without an override.
      // Target graphics that are not images are left as they are.
      const std::shared_ptr<Sprite> sprites[] = {nullptr, sprites_.highlightedSprite,
                                                 sprites_.pressedSprite, sprites_.selectedSprite,
                                                 sprites_.disabledSprite};
      image->SetOverrideSprite(sprites[static_cast<int>(state)]);
    }
  }
}

}  // namespace engine
