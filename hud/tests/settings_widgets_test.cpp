// The settings' switches: a switching toggle raises its event on every set and shows the node of
// its state; the options dialog shows the framework's volumes without rounding them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/headless_app.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "hud/dialogs/options_dialog.h"
#include "hud/widgets/small_widgets.h"
#include "hud/widgets/switching_toggle.h"
#include "platform/audio/audio_manager.h"

namespace Orlin::UI {
namespace {

using Quarn::AudioManager;

// Checks that the switches of the settings keep their state, their visible nodes and the stored
// audio volumes in step. The first test wires a SwitchingToggle by hand and records its event
// values in order while it is set and tapped. The second sets volumes before it shows an
// OptionsDialog, then flips the dialog's toggles and reads the volumes back from AudioManager.
TEST(SwitchingToggleTest, EverySetRaisesTheEventAndATapFlipsItsNodes) {
  engine::HeadlessApp app;
  engine::testing_ui::UiScene ui{540, 960};
  engine::UiDriver driver{app};
  engine::SceneNode* node = ui.BoxAt("Switch", engine::Rect(100, 100, 110, 52));
  node->SetActive(false);
  auto* button = node->AddComponent<engine::Button>();
  auto* toggle = node->AddComponent<SwitchingToggle>();
  toggle->toggleButton = button;
  engine::SceneNode* on = ui.Element("On", engine::Rect(0, 0, 110, 52), node);
  engine::SceneNode* off = ui.Element("Off", engine::Rect(0, 0, 110, 52), node);
  toggle->enabledObjectWhileOn = on;
  toggle->enabledObjectWhileOff = off;
  std::vector<bool> changes;
  // Added before the node wakes, so an event raised on waking would be recorded too; the final
  // list of three values shows that there is none.
  toggle->OnToggleChanged.Add([&](bool value) { changes.push_back(value); });
  node->SetActive(true);
  app.Step();
  // Off until set: the start shows the off node only.
  EXPECT_FALSE(on->ActiveSelf());
  EXPECT_TRUE(off->ActiveSelf());

  toggle->SetIsOn(false);  // the same value still raises the event
  // Flips off to on, and the second tap flips it back, which gives false, true, false together
  // with the set above.
  ASSERT_TRUE(driver.Tap("Canvas/Switch"));
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_TRUE(on->ActiveSelf());
  EXPECT_FALSE(off->ActiveSelf());
  ASSERT_TRUE(driver.Tap("Canvas/Switch"));
  EXPECT_EQ(changes, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(off->ActiveSelf());
}

TEST(OptionsDialogTest, OpeningKeepsStoredVolumesAndTheSwitchesSetZeroOrFullOnlyOnChange) {
  engine::HeadlessApp app;
  engine::testing_ui::UiScene ui{540, 960};
  engine::SceneNode* node = ui.Element("OptionsDialog", engine::Rect(0, 0, 540, 960));
  node->SetActive(false);
  auto* dialog = node->AddComponent<OptionsDialog>();
  auto toggle = [&](const char* name) {
    engine::SceneNode* t = ui.Element(name, engine::Rect(0, 0, 48, 48), node);
    auto* button = t->AddComponent<ToggleButton>();
    button->toggleImage = t->AddComponent<engine::Image>();
    return button;
  };
  dialog->musicToggle = toggle("Music");
  dialog->soundToggle = toggle("Sound");
  node->SetActive(true);
  app.Step();
  // Set after the dialog woke but before it is shown, so the toggles can only be right if showing
  // reads the volumes. 0.4 counts as on and 0 as off.
  AudioManager::SetVolume(AudioManager::musicCategoryId, 0.4f);
  AudioManager::SetVolume(AudioManager::sfxCategoryId, 0.0f);

  dialog->Show();
  app.Step(2);
  EXPECT_TRUE(dialog->musicToggle->IsOn());
  EXPECT_FALSE(dialog->soundToggle->IsOn());
  // Still 0.4 after the toggle was put to on: opening must not write the toggle's state back as a
  // full volume.
  EXPECT_FLOAT_EQ(AudioManager::GetVolume(AudioManager::musicCategoryId, false), 0.4f);
  EXPECT_FLOAT_EQ(AudioManager::GetVolume(AudioManager::sfxCategoryId, false), 0.0f);

  dialog->soundToggle->SetIsOn(true);
  EXPECT_FLOAT_EQ(AudioManager::GetVolume(AudioManager::sfxCategoryId, false), 1.0f);
  dialog->musicToggle->SetIsOn(false);
  EXPECT_FLOAT_EQ(AudioManager::GetVolume(AudioManager::musicCategoryId, false), 0.0f);
  // Turning music on again gives 1, not the 0.4 it had before, so the earlier level is not
  // remembered.
  dialog->musicToggle->SetIsOn(true);
  EXPECT_FLOAT_EQ(AudioManager::GetVolume(AudioManager::musicCategoryId, false), 1.0f);
}

}  // namespace
}  // namespace Orlin::UI
