/*
 * Keeps two switches in step with the audio manager's music and effects volumes and writes the
 * version text. Volumes flow into the switches in UpdateDataInternal, and a switch's change flows
 * back through its handler and ApplySwitch. The audio manager holds the only stored state here, so
 * ApplySwitch reads the volume afresh on each change. Scene references may be unset, and each is
 * tested before use.
 */
#include "hud/dialogs/options_dialog.h"

#include "hud/dialogs/web_address.h"
#include "hud/widgets/small_widgets.h"
#include "platform/audio/audio_manager.h"
#include "platform/localization/localizer.h"
#include "platform/settings/runtime_player_settings.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"

ORLIN_CLASS(Orlin::UI::OptionsDialog, "Orlin.UI.OptionsDialog")

namespace Orlin::UI {

void OptionsDialog::Reflect(engine::ClassBuilder<OptionsDialog>& b) {
  ReflectGameDialog(b);
  ORLIN_FIELDS(b, musicToggle, soundToggle, numbersToggle, dataPolicyButton, charityButton,
               creditsButton, resetAppButton, versionText)
}

void OptionsDialog::OnAwake() {
  AbstractDialog<OptionsDialog>::OnAwake();
  if (musicToggle) musicToggle->OnValueChanged.Add(this, &OptionsDialog::HandleMusicToggleChanged);
  if (soundToggle) soundToggle->OnValueChanged.Add(this, &OptionsDialog::HandleSoundToggleChanged);
  // The numbers switch and the charity, credits and reset buttons have no behaviour.
  if (dataPolicyButton)
    Quarn::WidgetEventListener::Get(dataPolicyButton.Get())
        ->onPointerClick.Add(this, &OptionsDialog::HandleDataPolicyClick);
}

std::string OptionsDialog::VersionLine() {
  // Without a settings instance both parts stay empty and the line reads " ()".
  const bool hasSettings = Quarn::RuntimePlayerSettings::Instance() != nullptr;
  const std::string version = hasSettings ? Quarn::RuntimePlayerSettings::BundleVersion() : "";
  const std::string commit =
      hasSettings ? Quarn::RuntimePlayerSettings::GetString("gitShortCommit") : "";
  return version + " (" + commit + ")";
}

void OptionsDialog::UpdateDataInternal() {
  if (versionText) versionText->SetText(VersionLine());
  // A volume above 0 counts as on, so 0.3 and 1 look the same on the switch.
  if (musicToggle)
    musicToggle->SetIsOn(
        Quarn::AudioManager::GetVolume(Quarn::AudioManager::musicCategoryId, false) > 0);
  if (soundToggle)
    soundToggle->SetIsOn(Quarn::AudioManager::GetVolume(Quarn::AudioManager::sfxCategoryId, false) >
                         0);
}

void OptionsDialog::ApplySwitch(const char* category, bool on) {
  const float stored = Quarn::AudioManager::GetVolume(category, false);
  // With 0.4 stored, switching on writes nothing and 0.4 stays. Switching off writes 0, and
  // switching on again then gives 1, since the earlier 0.4 is not remembered.
  if (!on) {
    if (stored != 0) Quarn::AudioManager::SetVolume(category, 0);
  } else if (stored <= 0) {
    Quarn::AudioManager::SetVolume(category, 1);
  }
}

void OptionsDialog::HandleMusicToggleChanged() {
  if (musicToggle) ApplySwitch(Quarn::AudioManager::musicCategoryId, musicToggle->IsOn());
}

void OptionsDialog::HandleSoundToggleChanged() {
  if (soundToggle) ApplySwitch(Quarn::AudioManager::sfxCategoryId, soundToggle->IsOn());
}

void OptionsDialog::HandleDataPolicyClick(engine::SceneNode*) {
  OpenWebAddress(Quarn::Localizer::GetString("privacyPolicyUrl"));
}

}  // namespace Orlin::UI
