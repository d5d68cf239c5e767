// An on/off switch on a button: a tap flips it and plays its sound; each state shows its own
// node. Setting the state always raises the change event, also when it did not change.
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Button;
class SceneNode;
}  // namespace engine

namespace Orlin::UI {

class SwitchingToggle : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(SwitchingToggle);

  engine::Event<bool> OnToggleChanged;
  engine::Ref<engine::Button> toggleButton;
  engine::Ref<engine::SceneNode> enabledObjectWhileOn;
  engine::Ref<engine::SceneNode> enabledObjectWhileOff;
  Audio::SoundEffect toggleSfx = Audio::SoundEffect::TOGGLE;

  bool IsOn() const { return isOn; }
  // Stores, raises OnToggleChanged(value), then shows the node of the state.
  void SetIsOn(bool value);
  // The tap: the opposite state and the switch's sound.
  void HandleClick();

 protected:
  void OnCachedAwake() override;
  void Start() override { ShowState(); }

 private:
  void ShowState();

  bool isOn = false;
  engine::Ref<Audio::OrlinAudioManager> audioManager;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::SwitchingToggle)
