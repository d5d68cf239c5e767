/*
 * Turns left clicks and submits on active, interactable controls into listener calls, code
 * listeners first and the scene's saved calls after them. A toggle's own changes go through Set,
 * which stores the state, updates the check graphic, has the group switch the others off and then
 * notifies. When one goes on, the group writes the others' state directly instead of calling Set
 * on them. Toggles join their group in OnEnable or SetGroup and leave it in OnDisable.
 */
#include "engine/ui/controls/button.h"

#include <algorithm>

#include "engine/core/scene_node.h"

ORLIN_DEFINE_TYPE(engine::Button, engine::Selectable, "Engine.UI.Button")
ORLIN_DEFINE_TYPE(engine::Toggle, engine::Selectable, "Engine.UI.Toggle")
ORLIN_DEFINE_TYPE(engine::ToggleGroup, engine::Behaviour, "Engine.UI.ToggleGroup")

namespace engine {

void Button::Reflect(ClassBuilder<Button>& b) {
  b.Field<&Button::onClickCalls>("m_OnClick");
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) Press();
}

void Button::Press() {
  Ref<Button> self(this);  // a listener may destroy the button
  onClick.Invoke();
  if (self) onClickCalls.Invoke();
}

void Toggle::Reflect(ClassBuilder<Toggle>& b) {
  b.Field<&Toggle::isOn_>("m_IsOn")
      .Field<&Toggle::group_>("m_Group")
      .Field<&Toggle::graphic_>("graphic")
      .Field<&Toggle::onValueChangedCalls>("m_OnValueChanged");
}

void Toggle::Notify() {
  Ref<Toggle> self(this);  // a listener may destroy the toggle
  // Copied first, so both lists receive the same value even if a listener in the first one flips
  // the toggle.
  const bool on = isOn_;
  onValueChanged.Invoke(on);
  if (self) onValueChangedCalls.InvokeWith(on);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
  group_ = group;
  // A toggle that joins while on switches the group's other toggles off and notifies their
  // listeners. An inactive one only stores the group and registers later, in OnEnable.
  if (group && IsActiveAndEnabled()) {
    group->RegisterToggle(this);
    if (isOn_) group->NotifyToggleOn(this);
  }
}

void Toggle::SetCheckGraphic(Graphic* g) {
  graphic_ = g;
  ShowCheck();
}

void Toggle::Set(bool on, bool notify) {
  ToggleGroup* group = group_.Get();
  if (group && group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
    // In a group that must keep one on, the one on cannot be switched off by itself.
    if (!on && !group->AllowSwitchOff() && isOn_) {
      // Refused only for the sole toggle on: with A alone on, A stays on; with A and B both on,
      // either may still go off.
      const auto onNow = group->ActiveToggles();
      if (onNow.size() == 1 && onNow[0] == this) return;
    }
  }
  if (on == isOn_) return;
  // Stored before the group and the listeners run, so a nested call with the same value stops at
  // the check above.
  isOn_ = on;
  ShowCheck();
  if (on && group && group->IsActiveAndEnabled() && IsActiveAndEnabled())
    group->NotifyToggleOn(this, notify);
  if (notify) Notify();
}

void Toggle::ShowCheck() {
  if (Graphic* g = graphic_.Get()) {
    Color tint = g->Tint();
    tint.a = isOn_ ? 1.0f : 0.0f;
    g->SetTint(tint);
  }
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.Get()) {
    g->RegisterToggle(this);
    // The others go off without their listeners being called, unlike in SetGroup.
    if (isOn_ && g->IsActiveAndEnabled()) g->NotifyToggleOn(this, false);
  }
  ShowCheck();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

void ToggleGroup::Reflect(ClassBuilder<ToggleGroup>& b) {
  b.Field<&ToggleGroup::allowSwitchOff_>("m_AllowSwitchOff");
}

void ToggleGroup::RegisterToggle(Toggle* t) {
  for (const Ref<Toggle>& r : toggles_)
    if (r.Get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  // References to destroyed toggles are dropped in the same pass.
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

bool ToggleGroup::AnyTogglesOn() const {
  return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& r : toggles_)
    if (Toggle* t = r.Get(); t && t->isOn_) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
  const std::vector<Ref<Toggle>> copy = toggles_;  // handlers may change the group
  for (const Ref<Toggle>& r : copy) {
    Toggle* t = r.Get();
    if (!t || t == toggle || !t->isOn_) continue;
    t->isOn_ = false;
    t->ShowCheck();
    if (notify) t->Notify();
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool old = allowSwitchOff_;
  // Lifted for the loop, since Set would otherwise refuse to switch off the last toggle on.
  allowSwitchOff_ = true;
  for (Toggle* t : ActiveToggles()) t->Set(false, notify);
  allowSwitchOff_ = old;
}

void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff_ && !AnyTogglesOn() && !toggles_.empty())
    if (Toggle* first = toggles_.front().Get()) first->SetIsOn(true);
  const auto on = ActiveToggles();
  // With A, B and C on, the earliest registered one stays on and the other two go off.
  if (on.size() > 1) NotifyToggleOn(on.front());
}

}  // namespace engine
