// The orlin executable. With --frames N or --seconds S it runs the engine on simulated clocks
// (frames of 1/60 s, as fast as the machine allows) and stops; without them it runs in real
// time until it is asked to quit (SIGINT or SIGTERM, or closing the window). Either way it draws
// into a window where a display exists (not with --headless), else offscreen through EGL, else not
// at all (said once). It ends with a one-line status.
//
// Start-up (orlin::GameProgram): the data folder (locked for the run: a second process on it is
// refused; data paths and the settings store in it), the culture, the content folder, the build
// scenes, then the backend services and the loading scene, whose loader asks for the privacy
// consent and then runs the backend start-up (login and the game data, with a progress line per
// load) and loads the game scene. Shut-down: the optional screenshot, the engine's quit (whose
// subscribers save the settings, as they do on a loss of focus), the status line (with the game
// data's state, the logins that reached the backend and the scene as it was at the quit), then the
// settings are saved again for what the quit hooks changed. Exit codes: 0 done, 1 the run failed
// (data folder, build scenes, backend state, screenshot, settings save), 2 bad arguments or content
// without the backend's files.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/startup/console_log.h"
#include "app/startup/game_program.h"
#include "app/startup/game_startup.h"
#include "app/startup/new_player_steps.h"
#include "app/startup/simulated_frames.h"
#include "app/startup/startup_status_view.h"
#ifdef ORLIN_DEVTOOLS
#include "devtools/console/developer_console.h"
#endif
#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/core/clocks.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/gui/immediate_gui.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/runtime/culture.h"
#include "engine/settings/settings_store.h"

namespace {

namespace fs = std::filesystem;

// What the local backend reads from the content folder; without it the game cannot load.
constexpr const char* kBackendFiles[] = {"backend/title_data.json", "backend/catalog.json",
                                         "backend/stores.json"};

std::atomic<bool> stopRequested{false};

extern "C" void OnSignal(int) {
  stopRequested = true;
}

// The content folder when none is given: the source tree's content/ when this build still sits
// next to it, else content/ in the working directory.
fs::path DefaultContentFolder() {
#ifdef ORLIN_SOURCE_CONTENT_DIR
  std::error_code ec;
  if (fs::is_directory(ORLIN_SOURCE_CONTENT_DIR, ec)) return ORLIN_SOURCE_CONTENT_DIR;
#endif
  return fs::absolute("content");
}

// The renderer: in a window when a display exists and a window is wanted, else offscreen; null
// (after one message) when neither works, and the run goes on without drawing.
std::unique_ptr<engine::FrameRenderer> StartRenderer(const orlin::Options& options) {
  engine::Screen::SetResolution(options.width, options.height);
  std::string error;
  std::unique_ptr<engine::GraphicsContext> context;
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!options.headless && display) {
    context = engine::GraphicsContext::CreateWindow("Orlin", options.width, options.height, error);
    if (!context) std::fprintf(stderr, "orlin: %s; drawing offscreen\n", error.c_str());
  }
  if (!context) {
    std::string offscreenError;
    context = engine::GraphicsContext::CreateOffscreen(offscreenError);
    if (!context) {
      std::fprintf(stderr,
                   "orlin: no display and no offscreen OpenGL (%s): running without "
                   "drawing\n",
                   offscreenError.c_str());
      return nullptr;
    }
  }
  auto renderer = engine::FrameRenderer::Create(std::move(context), error);
  if (!renderer) {
    std::fprintf(stderr, "orlin: the renderer could not start (%s): running without drawing\n",
                 error.c_str());
    return nullptr;
  }
  renderer->Install();
  std::printf("orlin: drawing %s at %dx%d\n",
              renderer->Context().IsWindow() ? "in a window" : "offscreen", engine::Screen::Width(),
              engine::Screen::Height());
  return renderer;
}

// Sound: on the sound card in a real-time run with a window wanted, else mixed into memory at
// the engine's clock (headless and simulated runs stay deterministic). Without a sound card the
// run goes on silent after one warning.
void StartAudio(const orlin::Options& options) {
  if (options.headless || options.Simulated()) {
    engine::AudioSystem::SetDevice(std::make_unique<engine::MemoryAudioDevice>(48000, 1.0));
    return;
  }
  if (engine::AudioSystem::OpenSoundCard()) std::puts("orlin: sound on the sound card");
}

std::int64_t RunSimulated(const orlin::Options& options) {
  auto real = std::make_shared<engine::ManualRealClock>(0.0);
  engine::Clocks::SetReal(real);
  constexpr int kFramesPerSecond = orlin::kFramesPerSecond;
  const double delta = 1.0 / kFramesPerSecond;
  // Seconds are counted in frames: summed frame lengths drift by a frame on long runs.
  const std::int64_t limit = options.frames >= 0
                                 ? options.frames
                                 : orlin::FramesForSeconds(options.seconds, kFramesPerSecond);
  std::int64_t frames = 0;
  while (!engine::Engine::HasQuit()) {
    if (frames >= limit) break;
    real->Advance(delta);
    engine::Engine::Step(delta);
    ++frames;
  }
  return frames;
}

std::int64_t RunRealTime(engine::FrameRenderer* renderer) {
  // Between frames the loop waits for the next frame's time, or less when input comes first.
  if (renderer)
    engine::Engine::SetSleeper(
        [renderer](double seconds) { renderer->Context().WaitForInput(seconds); });
  engine::Engine::AddPhaseHook(engine::FramePhase::FrameStart, [] {
    if (stopRequested) engine::Application::Quit();
  });
  // A signal that came during start-up stops the run before its first frame.
  if (stopRequested) return 0;
  return engine::Engine::Run({});
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit makes writes fail with an error (reported, exit 1) instead of killing us.
  std::signal(SIGXFSZ, SIG_IGN);
  orlin::Options options;
  switch (orlin::ParseOptions(argc, argv, options)) {
    case orlin::ParseResult::Help:
      orlin::PrintUsage(stdout);
      return 0;
    case orlin::ParseResult::Error:
      orlin::PrintUsage(stderr);
      return 2;
    case orlin::ParseResult::Run:
      break;
  }

  // Arguments are checked before anything is created on disk.
  const engine::CultureInfo* pinnedCulture = nullptr;
  if (!options.culture.empty()) {
    pinnedCulture = engine::CultureInfo::Find(options.culture);
    if (!pinnedCulture) {
      std::fprintf(stderr, "orlin: unknown culture '%s'\n", options.culture.c_str());
      return 2;
    }
  }
  fs::path contentFolder;
  if (!options.contentDir.empty()) {
    std::error_code ec;
    contentFolder = fs::absolute(options.contentDir, ec);
    if (ec || !fs::is_directory(contentFolder, ec)) {
      std::fprintf(stderr, "orlin: no content folder '%s'\n", options.contentDir.c_str());
      return 2;
    }
  } else {
    contentFolder = DefaultContentFolder();
  }
  for (const char* file : kBackendFiles) {
    std::error_code ec;
    if (!fs::is_regular_file(contentFolder / file, ec)) {
      std::fprintf(stderr, "orlin: the content folder '%s' has no backend content (%s)\n",
                   contentFolder.c_str(), file);
      return 2;
    }
  }
  // A screenshot that cannot be written fails now, not after the whole run.
  if (!options.screenshot.empty()) {
    if (const std::string why = orlin::ScreenshotPathProblem(options.screenshot); !why.empty()) {
      std::fprintf(stderr, "orlin: could not write the screenshot '%s': %s\n",
                   options.screenshot.c_str(), why.c_str());
      return 1;
    }
  }
  if (options.devConsole) {
#ifdef ORLIN_DEVTOOLS
    Quarn::DeveloperConsoleWindow::SetStayOnWhenEnabled(true);
    Quarn::DeveloperConsoleWindow::SetStartPage(options.devConsolePage);
#else
    std::fputs("orlin: this build has no developer tools (--dev-console)\n", stderr);
    return 2;
#endif
  }
  // One line per log event from here on.
  orlin::ConsoleLog console;

  // Real-time runs stop on a signal from here on, so the settings are saved even then.
  if (!options.Simulated()) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
  }

  // A simulated run syncs its files once, at its end, instead of at every save.
  orlin::GameProgram program({contentFolder, options.dataDir, pinnedCulture,
                              /*version=*/ORLIN_VERSION, /*syncEachSave=*/!options.Simulated()});
  if (!program.Open()) {
    std::fprintf(stderr, "orlin: %s\n", program.Error().c_str());
    return 1;
  }
  std::printf("orlin: device %s\n", program.DeviceId().c_str());
  program.onSavedAtQuit = [] { std::puts("orlin: settings saved on quit"); };
  // One line per load: the start (nothing loaded) and repeated counts are not loads.
  program.Startup().onProgress = [shown = 0](int left, int total) mutable {
    if (total - left <= shown) return;
    shown = total - left;
    std::printf("orlin: game data %d of %d loaded\n", shown, total);
    std::fflush(stdout);
  };
  std::unique_ptr<orlin::NewPlayerSteps> newPlayer;
  if (options.plant) {
    newPlayer = std::make_unique<orlin::NewPlayerSteps>(*engine::SettingsStore::Default(),
                                                        [] { std::puts("orlin: seed planted"); });
  }
  // Without its backend the game cannot load; the run goes on (the settings are still saved)
  // and ends as failed.
  const bool started = program.Start();
  if (!started) std::fprintf(stderr, "orlin: %s\n", program.Error().c_str());
  std::unique_ptr<engine::FrameRenderer> renderer = StartRenderer(options);
  // The immediate-mode GUI (the developer tools) draws over the pictures.
  engine::ImmediateGui::AttachRenderer(renderer.get());
  StartAudio(options);
  // Links open in the desktop's browser from a window; headless runs only log them.
  if (renderer && renderer->Context().IsWindow())
    engine::Application::SetUrlOpener(
        [](const std::string& url) { engine::Application::OpenWithDesktopOpener(url); });
  // While the content shows nothing, the screen shows the start-up's progress.
  if (renderer) orlin::StartupStatusView::Create(program.Startup());
  const std::int64_t frames =
      options.Simulated() ? RunSimulated(options) : RunRealTime(renderer.get());

  int exitCode = started ? 0 : 1;
  if (!options.screenshot.empty() && !renderer) {
    std::fprintf(stderr,
                 "orlin: cannot take the screenshot '%s': nothing was drawn (no display "
                 "and no offscreen OpenGL)\n",
                 options.screenshot.c_str());
    exitCode = 1;
  } else if (!options.screenshot.empty()) {
    std::error_code ec;
    const fs::path shot = fs::absolute(options.screenshot, ec);
    if (!ec && engine::ScreenCapture::CaptureScreenshot(shot.string())) {
      std::printf("orlin: screenshot %s\n", shot.string().c_str());
    } else {
      std::fprintf(stderr, "orlin: could not write the screenshot '%s'\n",
                   options.screenshot.c_str());
      exitCode = 1;
    }
  }

  engine::ImmediateGui::AttachRenderer(nullptr);
  renderer.reset();
  engine::AudioSystem::SetDevice(nullptr);  // closes the sound card

  // Quit first (a real-time run has quit already): the quit hooks may still change settings.
  // The status line comes last.
  program.Quit();
  newPlayer.reset();
  std::printf(
      "orlin: %lld frames, %.2f s of game time, scene '%s' with %zu root nodes, %s, %zu "
      "logins, data in %s, culture %s\n",
      static_cast<long long>(frames), engine::Time::TimeSinceStart(), program.SceneAtQuit().c_str(),
      program.RootsAtQuit(), orlin::StartupStatusView::StatusText(program.Startup()).c_str(),
      program.Startup().Logins(), engine::Application::PersistentDataPath().c_str(),
      engine::CultureInfo::CurrentCulture().Name().c_str());
  std::fflush(stdout);
  // The game cannot be played on game data that failed to load: the run failed.
  if (!program.Startup().Ready() && !program.Startup().DataFailure().empty()) {
    std::fprintf(stderr, "orlin: the game data could not be loaded: %s\n",
                 program.Startup().DataFailure().c_str());
    exitCode = 1;
  }
  if (!program.Close()) {
    std::fputs("orlin: could not save the settings\n", stderr);
    exitCode = 1;
  }
  engine::Clocks::UseSystemClocks();
  return exitCode;
}
