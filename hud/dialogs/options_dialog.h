// An options dialog with music and sound switches on the framework's audio volumes, a data-policy
// button and the build's version with its commit. No screen opens it; a scene may bind a control
// to its Show. A switch keeps a stored volume as it is while it agrees with it: opening the
// dialog never rounds a volume to 0 or 1.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "hud/abstract_dialog.h"

namespace engine {
class SceneNode;
}
namespace Quarn {
class AdvancedText;
}

namespace Orlin::UI {

class ToggleButton;

class OptionsDialog : public AbstractDialog<OptionsDialog> {
 public:
  ORLIN_REFLECT(OptionsDialog);

  engine::Ref<ToggleButton> musicToggle;
  engine::Ref<ToggleButton> soundToggle;
  engine::Ref<ToggleButton> numbersToggle;
  engine::Ref<engine::SceneNode> dataPolicyButton;
  engine::Ref<engine::SceneNode> charityButton;
  engine::Ref<engine::SceneNode> creditsButton;
  engine::Ref<engine::SceneNode> resetAppButton;
  engine::Ref<Quarn::AdvancedText> versionText;

  void Show() { ShowInternal(nullptr, nullptr); }
  // "<bundle version> (<commit>)".
  static std::string VersionLine();
  void HandleMusicToggleChanged();
  void HandleSoundToggleChanged();
  void HandleDataPolicyClick(engine::SceneNode*);

 protected:
  void OnAwake() override;
  void UpdateDataInternal() override;

 private:
  // Volume 0 when switched off; 1 when switched on from 0; otherwise as it is.
  static void ApplySwitch(const char* category, bool on);
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::OptionsDialog)
