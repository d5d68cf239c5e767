// The settings menu on the shipped game scene and content: opened from the HUD's settings button
// with the camera locked; the first opening stores the three switches and sends the push setting
// once; music off silences the music and is on the disk at once; a push change the server
// refuses is neither stored nor kept on screen; the version and player id lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backend/hub/backend_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_manager.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen_capture.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/text/text.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/menus/choose_seed_menu.h"
#include "hud/menus/settings_menu.h"
#include "hud/menus/tests/shipped_game_test.h"
#include "hud/privacy_dialogue.h"
#include "hud/widgets/switching_toggle.h"
#include "tutorial/tutorial_advisor.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_step.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/trees/tree_manager.h"
#include "world/zen/zen_mode_manager.h"

namespace Orlin::UI {
namespace {

using CameraState = GameLogic::AbstractCameraController::CameraState;

// Ends in a slash because the helpers append a child's path: "Music" becomes
// "Canvas/SafeArea/Menus/SettingsMenu/Music/Switch".
constexpr const char* kMenu = "Canvas/SafeArea/Menus/SettingsMenu/";
constexpr const char* kSettingsButton = "Canvas/SafeArea/Menus/HUD/SettingsButton";
constexpr const char* kBackButton = "Canvas/SafeArea/Menus/HUD/BackButton";
// The same key counts the recorded calls in PushCalls and picks the call to refuse through the
// backend's Fail.
constexpr const char* kPushCall = "ExecuteFunction/SetPushNotificationsEnabled";

// The tests act through taps and compare up to four views of one switch: what the screen shows,
// what StashManager returns, what the file holds and which calls the local backend recorded.
class SettingsMenuTest : public Testing::ShippedGameTest {
 protected:
  // The settings on a file, as on a device.
  SettingsMenuTest() {
    engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>(SettingsFile()));
    // The base constructor set this flag while another default store was in place. The store has
    // just been replaced, so the consent has to be given again here, after SetDefault.
    Quarn::StashManager::SetBool(GameLogic::PrivacyDialogue::kAgreedFlag, true);
  }
  std::filesystem::path SettingsFile() const { return dataDir_ / "settings.db"; }

  void Play() {
    StartNewPlayer();
    Plant();
    Seconds(2);
  }
  // Waits for the menu and the camera lock together, for up to StepUntil's 900 frames, then gives
  // the screen three more. The HUD must be up, so call Play first.
  void Open() {
    ASSERT_TRUE(driver_.Tap(kSettingsButton)) << engine::UiDriver::ScreenAsText();
    ASSERT_TRUE(StepUntil([] {
      return SettingsMenu::Instance() && SettingsMenu::Instance()->IsActive() &&
             GameLogic::AbstractCameraController::Instance()->CurrentState() == CameraState::Locked;
    }));
    app_.Step(3);
  }
  // The wait reads the menu's Instance without a null check, so this may only follow an Open.
  void Close() {
    ASSERT_TRUE(driver_.Tap(kBackButton));
    ASSERT_TRUE(StepUntil([] { return !SettingsMenu::Instance()->IsActive(); }));
    app_.Step(2);
  }
  static SwitchingToggle* Switch(const char* row) {
    return engine::UiDriver::Find(std::string(kMenu) + row + "/Switch")
        ->GetComponent<SwitchingToggle>();
  }
  // Needs the menu open. The three frames let the tap take effect, but they don't wait for a
  // server answer; a push change needs its own wait on IsPushRequestPending.
  void Tap(const char* row) {
    ASSERT_TRUE(driver_.Tap(std::string(kMenu) + row + "/Switch"));
    app_.Step(3);
  }
  static std::string Text(const char* name) {
    return engine::UiDriver::Find(std::string(kMenu) + name)
        ->GetComponent<engine::Text>()
        ->GetText();
  }
  // What a fresh read of the settings file holds under `key` (-1 when absent), once the store's
  // writer has written every commit asked for so far (saves return before the disk has them).
  int OnDisk(const char* key) const {
    EXPECT_TRUE(engine::SettingsStore::Default()->WaitUntilWritten());
    // A second store on the same file sees what was written, not what the default store holds in
    // memory.
    engine::SettingsStore fresh(SettingsFile());
    // Asking for the key first keeps a missing value (-1) apart from a switch stored as off (0);
    // on is stored as 1.
    return fresh.HasKey(key) ? fresh.GetInt(key) : -1;
  }
  // Counts calls made, not calls accepted: a refused one raises the number too.
  std::size_t PushCalls() const { return services_.backend->Local().CallsOf(kPushCall).size(); }
};

TEST_F(SettingsMenuTest, TheFirstOpeningStoresThreeTruesAndSendsThePushSettingOnce) {
  Play();
  // None of the keys may exist yet, or the values checked below could have been stored before the
  // menu opened.
  for (const char* key :
       {SettingsMenu::kMusicKey, SettingsMenu::kSfxKey, SettingsMenu::kNotificationsKey})
    ASSERT_FALSE(Quarn::StashManager::HasKey(key)) << key;
  Open();
  for (const char* key :
       {SettingsMenu::kMusicKey, SettingsMenu::kSfxKey, SettingsMenu::kNotificationsKey}) {
    // The fallback is false, so a key that was never stored fails here instead of passing as on.
    EXPECT_TRUE(Quarn::StashManager::GetBool(key, false)) << key;
    EXPECT_EQ(OnDisk(key), 1) << key;
  }
  // Fatal on a mismatch, because the next check reads the first recorded call and would index an
  // empty list.
  ASSERT_EQ(PushCalls(), 1u);
  EXPECT_EQ(services_.backend->Local().CallsOf(kPushCall)[0].args.dump().find("true") !=
                std::string::npos,
            true);
  for (const char* row : {"Music", "Sfx", "Notifications"}) {
    EXPECT_TRUE(Switch(row)->IsOn()) << row;
    EXPECT_TRUE(
        engine::UiDriver::Find(std::string(kMenu) + row + "/Switch/On")->ActiveInHierarchy());
    EXPECT_FALSE(engine::UiDriver::Find(std::string(kMenu) + row + "/Switch/Off")->ActiveSelf());
  }
  EXPECT_EQ(Text("Version"), "Version: 0.1.0");
  const std::string id = Backend::BackendManager::Instance()->Player().BackendId();
  // With an empty id the next comparison would still pass on the bare "Player ID: " label.
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(Text("PlayerId"), "Player ID: " + id);

  // Closing frees the camera; opening again sends nothing the backend already has.
  Close();
  EXPECT_EQ(GameLogic::AbstractCameraController::Instance()->CurrentState(), CameraState::Free);
  Open();
  // The total is still the one call from the first opening.
  EXPECT_EQ(PushCalls(), 1u);
}

TEST_F(SettingsMenuTest, TheFirstOpeningBringsItsTutorialStepOnce) {
  // Marked done before play starts so the Intro step can't occupy the advisor. It is then idle
  // before Open, and the step found afterwards comes from the opening.
  Quarn::StashManager::SetBool(Tutorial::TutorialStep::DoneKey("Intro"), true);
  Play();
  const Tutorial::TutorialAdvisor* advisor =
      Tutorial::TutorialManager::Instance()->TutorialAdvisor();
  ASSERT_FALSE(advisor->IsBusy());
  Open();
  ASSERT_TRUE(advisor->IsBusy());
  EXPECT_EQ(advisor->StepData()->StepName(), "ThankYou");
  ASSERT_TRUE(driver_.Tap("Canvas/SafeArea/Tutorial/Advisor/Panel/NextButton"));
  app_.Step(2);
  EXPECT_FALSE(advisor->IsBusy());
  Close();
  Open();
  EXPECT_FALSE(advisor->IsBusy());
}

TEST_F(SettingsMenuTest, MusicOffSilencesTheMusicAndIsKeptAcrossARestart) {
  Play();
  Open();
  auto* audio = Audio::OrlinAudioManager::Instance();
  ASSERT_TRUE(audio);
  ASSERT_FALSE(audio->ambientAudioSources.empty());
  // The first ambient source stands for the music. The pointer is kept through closing and
  // reopening, so the later checks look at the same source.
  engine::AudioSource* music = audio->ambientAudioSources.front().Get();
  EXPECT_TRUE(music->IsPlaying());

  Tap("Music");
  EXPECT_FALSE(Switch("Music")->IsOn());
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ(OnDisk(SettingsMenu::kMusicKey), 0) << "on the disk at once";
  // The other switch keeps the 1 that the first opening stored: a tap writes its own setting
  // without disturbing this one.
  EXPECT_EQ(OnDisk(SettingsMenu::kSfxKey), 1);

  // The next opening shows it off and keeps it off.
  Close();
  Open();
  EXPECT_FALSE(Switch("Music")->IsOn());
  EXPECT_TRUE(engine::UiDriver::Find(std::string(kMenu) + "Music/Switch/Off")->ActiveInHierarchy());
  EXPECT_FALSE(music->IsPlaying());
  Tap("Music");
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(OnDisk(SettingsMenu::kMusicKey), 1);
}

TEST_F(SettingsMenuTest, APushChangeTheServerRefusesIsNeitherStoredNorKeptOnScreen) {
  Play();
  Open();
  // The baseline is the call sent by the first opening; the refused change makes it 2 and the
  // accepted one 3.
  ASSERT_EQ(PushCalls(), 1u);
  // The refusal hits the next push call only; the second tap below goes through.
  services_.backend->Fail(kPushCall, 2, 1);
  Tap("Notifications");
  // The stored value and the switch are settled once the answer is in, so checking sooner could
  // catch the change half made.
  ASSERT_TRUE(StepUntil([] { return !SettingsMenu::Instance()->IsPushRequestPending(); }));
  EXPECT_EQ(PushCalls(), 2u);
  EXPECT_TRUE(Quarn::StashManager::GetBool(SettingsMenu::kNotificationsKey, false));
  EXPECT_TRUE(Switch("Notifications")->IsOn()) << "back to what the server has";
  EXPECT_EQ(PushCalls(), 2u) << "taking the change back sends nothing";

  // Taken: stored, and on the disk.
  Tap("Notifications");
  ASSERT_TRUE(StepUntil([] { return !SettingsMenu::Instance()->IsPushRequestPending(); }));
  EXPECT_EQ(PushCalls(), 3u);
  EXPECT_FALSE(Switch("Notifications")->IsOn());
  // The fallback is true here, so only a stored false passes.
  EXPECT_FALSE(Quarn::StashManager::GetBool(SettingsMenu::kNotificationsKey, true));
  EXPECT_EQ(OnDisk(SettingsMenu::kNotificationsKey), 0);
}

// Drawn offscreen: the settings menu with its switches on, then zen mode without the HUD's bars.
// With ORLIN_SCREENSHOT_DIR set both screens are written there.
TEST_F(SettingsMenuTest, TheSettingsMenuAndZenModeDrawOnScreen) {
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  // Without a context there are no pixels to compare, so the test is skipped, not failed.
  if (!renderer) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here: " << error;
  renderer->Install();
  const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR");
  // Reads the colour at the middle of a node's rectangle. The values are copied out of the frame
  // buffer so they can be compared with those of a later frame.
  const auto pixel = [](engine::SceneNode* node) {
    const auto rect = engine::UiDriver::ScreenRect(node);
    EXPECT_TRUE(rect.has_value());
    // A node without a rectangle has already failed the check above; returning an empty colour
    // avoids reading a missing value.
    if (!rect) return std::vector<int>{};
    const int x = static_cast<int>(rect->x + rect->width * 0.5f);
    const int y = static_cast<int>(rect->y + rect->height * 0.5f);
    const auto& p = engine::FrameBuffer::Pixels();
    // Rows follow one another with four values per pixel: at a width of 540, the point (270, 480)
    // starts at (480 * 540 + 270) * 4 = 1037880. The fourth value is left out of the comparison.
    const std::size_t i = (static_cast<std::size_t>(y) * engine::FrameBuffer::Width() + x) * 4;
    return std::vector<int>{p[i], p[i + 1], p[i + 2]};
  };
  // A player past these steps: their panel would lie over the menu.
  for (const char* step : {"Intro", "TreeUpgrade", "ThankYou"})
    Quarn::StashManager::SetBool(Tutorial::TutorialStep::DoneKey(step), true);
  Play();
  engine::SceneNode* bottomBar = engine::UiDriver::Find("Canvas/SafeArea/Menus/HUD/BottomBar");
  // Taken before the menu opens, as the reference for both zen mode checks at the end.
  const std::vector<int> withBar = pixel(bottomBar);
  Open();
  app_.Step(2);
  const std::vector<int> on = pixel(engine::UiDriver::Find(std::string(kMenu) + "Music/Switch/On"));
  if (dir) engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/settings_menu.png");
  Tap("Music");
  app_.Step(2);
  // The Off picture is measured at its own middle and must differ from the On colour taken before
  // the tap.
  EXPECT_NE(pixel(engine::UiDriver::Find(std::string(kMenu) + "Music/Switch/Off")), on);
  Tap("Music");
  Close();

  ASSERT_TRUE(driver_.Tap("Canvas/SafeArea/Menus/HUD/ZenButton"));
  app_.Step(3);
  ASSERT_TRUE(GameLogic::ZenModeManager::Instance().IsZenModeActive());
  if (dir) engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/zen_mode.png");
  // The bar must still have a screen rectangle in zen mode, since the lambda expects one; what
  // changes is the colour drawn there.
  EXPECT_NE(pixel(bottomBar), withBar) << "the bottom bar is not drawn in zen mode";
  ASSERT_TRUE(driver_.Tap("Canvas/SafeArea/Menus/HUD/ZenButton"));
  app_.Step(3);
  // The same button leaves zen mode, and the colour must return exactly, with no tolerance.
  EXPECT_EQ(pixel(bottomBar), withBar);
}

}  // namespace
}  // namespace Orlin::UI
