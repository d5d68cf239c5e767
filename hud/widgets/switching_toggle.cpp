/*
 * Taps and code share SetIsOn, but only a tap plays the sound. Start draws the initial state
 * without raising the event.
 */
#include "hud/widgets/switching_toggle.h"

#include "engine/core/scene_node.h"
#include "engine/ui/controls/button.h"
#include "world/audio/orlin_audio_manager.h"

ORLIN_CLASS(Orlin::UI::SwitchingToggle, "Orlin.UI.SwitchingToggle")

namespace Orlin::UI {

void SwitchingToggle::Reflect(engine::ClassBuilder<SwitchingToggle>& b) {
  b.NotSaved<&SwitchingToggle::OnToggleChanged>("OnToggleChanged");
  ORLIN_FIELDS(b, toggleButton, enabledObjectWhileOn, enabledObjectWhileOff, toggleSfx)
  ORLIN_PRIVATE_FIELDS(b, isOn)
}

void SwitchingToggle::OnCachedAwake() {
  if (toggleButton) toggleButton->onClick.Add(this, &SwitchingToggle::HandleClick);
  audioManager = Audio::OrlinAudioManager::Instance();
}

void SwitchingToggle::SetIsOn(bool value) {
  isOn = value;
  OnToggleChanged.Invoke(value);
  // Draws from isOn, so the nodes match the latest state even if a handler changed it during the
  // event.
  ShowState();
}

void SwitchingToggle::HandleClick() {
  SetIsOn(!isOn);
  // The manager may not have existed at awake, so a tap looks again; without one the switch still
  // flips, silently.
  if (!audioManager) audioManager = Audio::OrlinAudioManager::Instance();
  if (audioManager) audioManager->PlaySoundEffect(toggleSfx);
}

void SwitchingToggle::ShowState() {
  if (enabledObjectWhileOn) enabledObjectWhileOn->SetActive(isOn);
  if (enabledObjectWhileOff) enabledObjectWhileOff->SetActive(!isOn);
}

}  // namespace Orlin::UI
