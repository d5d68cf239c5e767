/*
 * Gives three dialogs their button sound and, for two of them, a connect button. The shared
 * behaviour sits in templates over the concrete dialog, whose bodies are here and are instantiated
 * at the end. A close tap reaches PlayButtonSound, which asks the virtual AudioManager for the
 * player of the sound.
 */
#include "hud/dialogs/information_dialogs.h"

#include "hud/dialogs/web_address.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/audio/orlin_audio_manager.h"

ORLIN_CLASS(Orlin::GameLogic::ComingSoonDialogue, "Orlin.GameLogic.ComingSoonDialogue")
ORLIN_CLASS(Orlin::GameLogic::DisclaimerDialogue, "Orlin.GameLogic.DisclaimerDialogue")
ORLIN_CLASS(Orlin::GameLogic::EndGameDialogue, "Orlin.GameLogic.EndGameDialogue")

namespace Orlin::GameLogic {

// Looks the manager up on each call; ComingSoonDialogue overrides this with a pointer it stores in
// OnStart.
template <class T>
Audio::OrlinAudioManager* InformationDialog<T>::AudioManager() const {
  return Audio::OrlinAudioManager::Instance();
}

template <class T>
void InformationDialog<T>::PlayButtonSound() const {
  if (Audio::OrlinAudioManager* audio = AudioManager()) audio->PlaySoundEffect(buttonSfx);
}

template <class T>
void ConnectInformationDialog<T>::OnAwake() {
  // The base step wires the close button and blocker and deactivates the node, so the connect
  // listener is added while the dialog is already hidden.
  InformationDialog<T>::OnAwake();
  if (connectButton)
    Quarn::WidgetEventListener::Get(connectButton.Get())
        ->onPointerClick.Add([this](engine::SceneNode*) { HandleConnectClick(); });
}

// Opens the page and leaves the dialog showing.
template <class T>
void ConnectInformationDialog<T>::HandleConnectClick() {
  UI::OpenWebAddress(chatInvitationUrl);
}

void ComingSoonDialogue::OnStart() {
  InformationDialog::OnStart();
  // Until this runs the pointer is null, and PlayButtonSound stays silent.
  audioManager = Audio::OrlinAudioManager::Instance();
}

void ComingSoonDialogue::Reflect(engine::ClassBuilder<ComingSoonDialogue>& b) {
  ReflectGameDialog(b);
  b.Field<&ComingSoonDialogue::buttonSfx>("buttonSfx");
}

void DisclaimerDialogue::Reflect(engine::ClassBuilder<DisclaimerDialogue>& b) {
  ReflectGameDialog(b);
  b.Field<&DisclaimerDialogue::buttonSfx>("buttonSfx")
      .Field<&DisclaimerDialogue::connectButton>("connectButton")
      .Field<&DisclaimerDialogue::chatInvitationUrl>("chatInvitationUrl");
}

void EndGameDialogue::Reflect(engine::ClassBuilder<EndGameDialogue>& b) {
  ReflectGameDialog(b);
  b.Field<&EndGameDialogue::buttonSfx>("buttonSfx")
      .Field<&EndGameDialogue::connectButton>("connectButton")
      .Field<&EndGameDialogue::chatInvitationUrl>("chatInvitationUrl");
}

// A new dialog type needs its line here, and a connect dialog needs one in both groups, or the
// linker will not find the bodies above.
template class InformationDialog<ComingSoonDialogue>;
template class InformationDialog<DisclaimerDialogue>;
template class InformationDialog<EndGameDialogue>;
template class ConnectInformationDialog<DisclaimerDialogue>;
template class ConnectInformationDialog<EndGameDialogue>;

}  // namespace Orlin::GameLogic
