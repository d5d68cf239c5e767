// The developer console: a full-screen tool window with a header ("Close", "Toggle Stats", the
// version), one row of tabs with the pages' names and the selected page below them, and a
// statistics overlay (frame rate, memory) drawn with the window shown or not. Its activation
// keys (Backslash and Caret) toggle the window and never reach the game.
//
// Two scene components carry it, alike step for step: DeveloperConsole (a scene-script
// singleton) and DeveloperConsoleLoading (for the loading scene). Scene data places them; when
// enabled each switches its own scene object off again, so the console placed in the scenes is
// never drawn, unless a developer build asks it to stay on (StayOnWhenEnabled).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "devtools/console/i_console.h"
#include "engine/input/input.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/core/scene_behaviour_singleton.h"

namespace engine {
class SceneNode;
}

namespace Quarn {

// The look of the console's drawing: a scale of the font and the window's background.
struct GUISkin {
  float fontScale = 1.0f;
  glm::vec4 windowBackground{0.06f, 0.06f, 0.06f, 0.94f};
};

// The state and behaviour both components share.
class DeveloperConsoleWindow {
 public:
  static constexpr int numSamples = 60;

  std::shared_ptr<GUISkin> customSkin;
  std::shared_ptr<GUISkin> mobileCustomSkin;
  std::vector<engine::KeyCode> activationKeyCode{engine::KeyCode::Backslash,
                                                 engine::KeyCode::Caret};
  glm::vec4 tapRect{0, 100, 50, 50};  // x, y, width, height; no tap toggles the console
  int minimumDPIForMobileSkin = 350;
  bool isVisible = false;
  std::vector<std::shared_ptr<IConsole>> consoleInstances;
  int currentToolbarIndex = 0;
  int taps = 0;
  bool showStats = false;
  std::string stringBuilder;
  std::array<float, numSamples> deltaTimes{};
  int index = 0;

  DeveloperConsoleWindow() { stringBuilder.reserve(400); }

  // Shows or hides the window: the touch gestures are off while it shows, and the first collider
  // and canvas group on the console's object or its children take input exactly while it shows.
  void Show(bool enable);
  void ShowStats(bool show) { showStats = show; }
  // The mobile skin on a screen denser than minimumDPIForMobileSkin, else the custom one (may be
  // none).
  const GUISkin* CustomSkin() const;

  // The page types: LogConsole alone in the scene "Loading", else every page class registered.
  static std::vector<const engine::ClassInfo*> GetConsoles();
  void InitializeConsoles();

  // The component's creation, enable, disable and destruction steps.
  void Create(engine::SceneNode* node);
  // False when the component switches its object off.
  bool Enable();
  void Disable();
  void Destroy();

  // The GUI pass: the activation keys, the window, the overlay.
  void OnGUI();

  // Selects the page of that name (false when there is none).
  bool SelectPage(std::string_view name);
  // The overlay's figures: the average of the ring of frame times, the frame-rate line and the
  // memory lines.
  void RecordFrameTime(float seconds);
  float AverageFrameTime() const;
  std::string FrameRateText() const;
  const std::string& MemoryText();

  // Whether the components stay on when enabled (a developer build's choice; off by default).
  static void SetStayOnWhenEnabled(bool stay);
  static bool StayOnWhenEnabled();
  // A console that stays on opens at once on the page of this name when it has one, or shows
  // the statistics overlay alone for "Statistics" (empty: it starts closed).
  static void SetStartPage(std::string page);

 private:
  void DrawWindow();
  void DrawStats();
  void ReserveKeys(bool reserve);

  engine::SceneNode* node_ = nullptr;
  bool keysReserved_ = false;
  std::string version_;  // the bundle version, read at creation
};

class DeveloperConsole : public SceneBehaviourSingleton<DeveloperConsole> {
 public:
  ORLIN_REFLECT(DeveloperConsole);
  DeveloperConsoleWindow& Window() { return window_; }
  void Show(bool enable) { window_.Show(enable); }
  void ShowStats(bool show) { window_.ShowStats(show); }
  static std::vector<const engine::ClassInfo*> GetConsoles() {
    return DeveloperConsoleWindow::GetConsoles();
  }

 protected:
  void OnAwake() override { window_.Create(Node()); }
  void OnCachedEnable() override;
  void OnDisable() override { window_.Disable(); }
  void OnDestroy() override;
  void OnGUI() override { window_.OnGUI(); }

 private:
  DeveloperConsoleWindow window_;
};

class DeveloperConsoleLoading : public CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(DeveloperConsoleLoading);
  DeveloperConsoleWindow& Window() { return window_; }
  void Show(bool enable) { window_.Show(enable); }
  void ShowStats(bool show) { window_.ShowStats(show); }

 protected:
  void OnCachedAwake() override { window_.Create(Node()); }
  void OnCachedEnable() override;
  void OnDisable() override { window_.Disable(); }
  void OnDestroy() override { window_.Destroy(); }
  void OnGUI() override { window_.OnGUI(); }

 private:
  DeveloperConsoleWindow window_;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::DeveloperConsole)
ORLIN_DECLARE_TYPE(Quarn::DeveloperConsoleLoading)
