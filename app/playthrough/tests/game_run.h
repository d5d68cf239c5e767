// One run of the orlin program on a data folder, headless on the harness's clocks: the
// program's own start-up (GameProgram) on the shipped content, stepped by hand, with readers
// for what the screen and the records show.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/startup/game_program.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/runtime/culture.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/source_dirs.h"
#include "engine/testing/temp_folder.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/events/event_system.h"
#include "hud/hud_gate.h"
#include "hud/privacy_dialogue.h"
#include "tutorial/tutorial_advisor.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_step.h"
#include "ui_framework/menus/menu.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/player/local_player.h"
#include "world/scene/world_input_gate.h"
#include "world/trees/tree_controller.h"
#include "world/trees/tree_manager.h"

namespace orlin::testing {

namespace fs = std::filesystem;

inline constexpr const char* kHud = "Canvas/SafeArea/Menus/HUD";
inline constexpr const char* kSplash = "Canvas/SafeArea/Menus/OrlinSplashScreen";
inline constexpr const char* kSeedChoice = "Canvas/SafeArea/Menus/ChooseSeedMenu";
inline constexpr const char* kSeedTile =
    "Canvas/SafeArea/Menus/ChooseSeedMenu/Seeds/Content/Seed_1";

// A fresh data folder under the temporary directory, removed at the end.
class DataFolder : public engine::testing::TempFolder {
 public:
  DataFolder() : TempFolder("orlin-play-") {}
};

class GameRun {
 public:
  // Opens and starts the program on `data`; the wall clock starts at `wallTicks` when given
  // (time spent away between two runs). With `consent` the player's agreement is written first,
  // as an earlier run would have; `culture` is the one given with --culture.
  explicit GameRun(const fs::path& data, std::optional<std::int64_t> wallTicks = std::nullopt,
                   bool consent = false, const char* culture = "en-US")
      : program_({engine::testing::ProjectSourceDir() / "content", data,
                  &engine::CultureInfo::Get(culture), ORLIN_VERSION}) {
    if (wallTicks) app_.WallClock().SetUtcTicks(*wallTicks);
    engine::Screen::SetResolution(540, 960);
    // A phone: touches, no mouse (whose pointer the UI would otherwise follow every frame).
    engine::Input::SetTouchSupported(true);
    EXPECT_TRUE(program_.Open()) << program_.Error();
    if (consent)
      engine::SettingsStore::Default()->SetInt(Orlin::GameLogic::PrivacyDialogue::kAgreedFlag, 1);
    program_.Startup().onProgress = [this](int left, int total) {
      progress_.emplace_back(left, total);
    };
    EXPECT_TRUE(program_.Start()) << program_.Error();
    app_.Step();
  }
  ~GameRun() {
    program_.Close();
    engine::Screen::Reset();
    engine::Input::SetTouchSupported(touchSupported_);
  }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  static bool InGame() {
    return engine::SceneManager::GetActiveScene().Name() == "Game" &&
           Orlin::GameLogic::LocalPlayer::Instance().IsInitialized();
  }
  // The game's splash over the scene (shown at every start, for a few seconds).
  static bool SplashShowing() {
    const engine::SceneNode* splash = engine::UiDriver::Find(kSplash);
    return splash && splash->ActiveInHierarchy();
  }
  // The world takes input: the tree is built, the splash (and any menu) has gone and the HUD
  // and input are given back.
  static bool Playable() {
    const Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
    const Quarn::Menu* menu = menus ? menus->CurrentMenu() : nullptr;
    return Orlin::GameLogic::TreeManager::Instance().CurrentTreeController() != nullptr &&
           !SplashShowing() && (!menu || menu->Name() == "HUD") &&
           Orlin::GameLogic::HudGate::Instance().IsActive() &&
           !Orlin::GameLogic::WorldInputGate::IsInputBlocked();
  }
  // Steps frames until the game scene is up with its player, or `frames` have passed.
  bool RunToGame(int frames = 1500) {
    for (int i = 0; i < frames && !InGame(); ++i) app_.Step();
    return InGame();
  }
  // The same, planting the seed when the seed choice shows (a new player).
  bool RunToPlayable(int frames = 600, double delta = engine::HeadlessApp::kDefaultDelta) {
    for (int i = 0; i < frames && !Playable(); ++i) {
      if (i % 10 == 0 && SeedChoiceShowing()) driver_.Tap(kSeedTile);
      app_.Step(1, delta);
    }
    return Playable();
  }
  static bool SeedChoiceShowing() {
    const engine::SceneNode* menu = engine::UiDriver::Find(kSeedChoice);
    return menu && menu->ActiveInHierarchy();
  }

  // The text shown by the element at `path` (from a root of the loaded scenes); empty when it
  // is not on screen.
  static std::string Shown(const std::string& path) {
    for (const engine::ScreenText& t : engine::UiDriver::ReadScreen())
      if (t.path == path) return t.text;
    return {};
  }
  // What a tap at the centre of the element at `path` would hit, topmost first.
  static std::vector<engine::RaycastResult> HitsAt(const std::string& path) {
    std::vector<engine::RaycastResult> hits;
    engine::EventSystem* events = engine::EventSystem::Current();
    const auto rect = engine::UiDriver::ScreenRect(engine::UiDriver::Find(path));
    if (!events || !rect) return hits;
    engine::PointerEventData at(events);
    at.position = {rect->x + rect->width / 2, rect->y + rect->height / 2};
    events->RaycastAll(at, hits);
    return hits;
  }
  // True when a tap on the element at `path` reaches it (nothing lies over it).
  static bool OnTop(const std::string& path) {
    const auto hits = HitsAt(path);
    const engine::SceneNode* target = engine::UiDriver::Find(path);
    for (const engine::SceneNode* n = hits.empty() ? nullptr : hits.front().node.Get(); n;
         n = n->Parent())
      if (n == target) return true;
    return false;
  }
  // The same as text, for the message of a tap that did not do what it should.
  static std::string HitsText(const std::string& path) {
    std::string text = "hits at " + path + ":";
    for (const engine::RaycastResult& hit : HitsAt(path))
      if (hit.node)
        text +=
            " " + (hit.node->Parent() ? hit.node->Parent()->Name() + "/" : "") + hit.node->Name();
    return text;
  }
  static bool Showing(const std::string& text) {
    const auto screen = engine::UiDriver::ReadScreen();
    return std::any_of(screen.begin(), screen.end(), [&](const engine::ScreenText& t) {
      std::string joined = t.text;
      std::replace(joined.begin(), joined.end(), '\n', ' ');
      return joined == text;
    });
  }
  // Steps frames of `delta` until `done` holds; false after `frames`.
  template <class Done>
  bool Until(Done done, int frames = 600, double delta = engine::HeadlessApp::kDefaultDelta) {
    for (int i = 0; i < frames && !done(); ++i) app_.Step(1, delta);
    return done();
  }
  // Every warning logged that holds `part`, one per line.
  std::string WarningsWith(std::string_view part) {
    std::string text;
    for (const engine::LogEntry& e : app_.Log().Entries())
      if (e.type == engine::LogType::Warning && e.message.find(part) != std::string::npos)
        text += e.message + "\n";
    return text;
  }
  // Every error and exception logged, one per line.
  std::string Errors() {
    std::string text;
    for (const engine::LogEntry& e : app_.Log().Entries())
      if (e.type == engine::LogType::Error || e.type == engine::LogType::Exception)
        text += e.message + "\n";
    return text;
  }

  engine::HeadlessApp app_;
  GameProgram program_;
  engine::UiDriver driver_{app_};
  std::vector<std::pair<int, int>> progress_;

 private:
  bool touchSupported_ = engine::Input::TouchSupported();
};

// The tutorial step the advisor shows ("-" when it is hidden).
inline std::string TutorialStepShown() {
  const auto* manager = Orlin::Tutorial::TutorialManager::Instance();
  const auto* advisor = manager ? manager->TutorialAdvisor() : nullptr;
  return advisor && advisor->IsBusy() && advisor->StepData() ? advisor->StepData()->StepName()
                                                             : "-";
}
// Pages through the step the advisor shows with its button, as a player reads it; returns the
// button's texts, page by page.
inline std::string PageThroughTutorial(GameRun& run) {
  constexpr const char* kNext = "Canvas/SafeArea/Tutorial/Advisor/Panel/NextButton";
  std::string buttons;
  for (int i = 0; i < 10 && TutorialStepShown() != "-"; ++i) {
    buttons += (buttons.empty() ? "" : " ") + GameRun::Shown(std::string(kNext) + "/Label");
    if (!run.driver_.Tap(kNext)) return buttons + " (no button)";
    run.app_.Step(2);
  }
  return buttons;
}

inline double Balance() {
  return Orlin::GameLogic::LocalPlayer::Instance().EcoPoints();
}
inline double Water() {
  return Orlin::GameLogic::TreeManager::Instance().CurrentTree()->WaterLevel();
}
// The instance id of the tree's controller (0 while the world has none): a rebuilt world has
// another one, though its controller may take the freed one's address.
inline std::int64_t TreeControllerId() {
  const auto* controller = Orlin::GameLogic::TreeManager::Instance().CurrentTreeController();
  return controller ? controller->InstanceId() : 0;
}
inline int Level() {
  return Orlin::GameLogic::TreeManager::Instance().CurrentTree()->TreeLevel();
}

}  // namespace orlin::testing
