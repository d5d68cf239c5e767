// A selectable that raises its click event when tapped (a release over it after a press on it,
// without a drag) or submitted while selected, and only while interactable.
#pragma once

#include "engine/core/event.h"
#include "engine/core/persistent_call.h"
#include "engine/ui/controls/selectable.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
 public:
  Button() = default;
  Event<> onClick;
  // The listeners saved in scene data ("m_OnClick"), called after onClick's.
  PersistentCallList onClickCalls;
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  ORLIN_REFLECT(Button);

 private:
  void Press();
};

// A selectable that is on or off; a tap flips it. In a group, at most one is on (exactly one
// unless the group allows all off).
class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
 public:
  Toggle() = default;
  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  // Without raising onValueChanged.
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  ToggleGroup* Group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);
  // Shown while on (by its tint's alpha).
  Graphic* CheckGraphic() const { return graphic_.Get(); }
  void SetCheckGraphic(Graphic* g);

  Event<bool> onValueChanged;
  PersistentCallList onValueChangedCalls;  // "m_OnValueChanged", after onValueChanged's
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  ORLIN_REFLECT(Toggle);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void Notify();
  void ShowCheck();
  bool isOn_ = true;
  Ref<ToggleGroup> group_;
  Ref<Graphic> graphic_;
};

class ToggleGroup final : public Behaviour {
 public:
  bool AllowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool v) { allowSwitchOff_ = v; }
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);
  // Switches the others off (the toggle went on).
  void NotifyToggleOn(Toggle* toggle, bool notify = true);
  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // Leaves exactly one on when switching off is not allowed.
  void EnsureValidState();
  ORLIN_REFLECT(ToggleGroup);

 private:
  bool allowSwitchOff_ = false;
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Button)
ORLIN_DECLARE_TYPE(engine::Toggle)
ORLIN_DECLARE_TYPE(engine::ToggleGroup)
