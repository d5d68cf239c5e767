// Three information dialogs no code opens (the scene binds controls to their Show): coming
// soon, the disclaimer and the end of the content. Closing hides the dialog and plays the
// button sound; the disclaimer and end-game dialogs also have a connect button opening the
// invitation page of the game's player chat (an address of the scene's configuration).
#pragma once

#include <string>

#include "hud/abstract_dialog.h"
#include "world/audio/sound_effect.h"

namespace Orlin::Audio {
class OrlinAudioManager;
}

namespace Orlin::GameLogic {

// The shared behaviour: the close tap hides, then plays `buttonSfx`.
template <class T>
class InformationDialog : public UI::AbstractDialog<T> {
 public:
  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;

  void Show() { this->ShowInternal(nullptr, nullptr); }

  void HandleCloseButtonClickedEvent(engine::SceneNode* node) override {
    UI::AbstractDialog<T>::HandleCloseButtonClickedEvent(node);
    PlayButtonSound();
  }

 protected:
  void UpdateDataInternal() override {}
  virtual Audio::OrlinAudioManager* AudioManager() const;
  void PlayButtonSound() const;
};

// Adds the connect button to an information dialog.
template <class T>
class ConnectInformationDialog : public InformationDialog<T> {
 public:
  engine::Ref<engine::SceneNode> connectButton;
  // The invitation page of the player chat.
  std::string chatInvitationUrl;

  void HandleConnectClick();

 protected:
  void OnAwake() override;
};

class ComingSoonDialogue : public InformationDialog<ComingSoonDialogue> {
 public:
  ORLIN_REFLECT(ComingSoonDialogue);

 protected:
  void OnStart() override;
  Audio::OrlinAudioManager* AudioManager() const override { return audioManager; }

 private:
  Audio::OrlinAudioManager* audioManager = nullptr;
};

class DisclaimerDialogue : public ConnectInformationDialog<DisclaimerDialogue> {
 public:
  ORLIN_REFLECT(DisclaimerDialogue);
};

class EndGameDialogue : public ConnectInformationDialog<EndGameDialogue> {
 public:
  ORLIN_REFLECT(EndGameDialogue);
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::ComingSoonDialogue)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::DisclaimerDialogue)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::EndGameDialogue)
