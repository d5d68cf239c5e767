// The orlin executable. With --frames N or --seconds S it runs the engine headless on simulated
// clocks (frames of 1/60 s, as fast as the machine allows) and stops; without them it runs in
// real time until it is asked to quit (SIGINT or SIGTERM). It ends with a one-line status.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/application.h"
#include "engine/core/clocks.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void OnSignal(int) {
  stopRequested = true;
}

struct Options {
  long long frames = -1;
  double seconds = -1;
  std::string dataDir;
};

void Usage() {
  std::fputs(
      "usage: orlin [--frames N | --seconds S] [--data-dir DIR]\n"
      "  --frames N     run N frames headless, then stop\n"
      "  --seconds S    run S seconds of game time headless, then stop\n"
      "  --data-dir DIR keep the player's data in DIR\n",
      stderr);
}

bool ParseNumber(std::string_view text, double& out) {
  std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && out >= 0;
}

// False (after a message) on bad arguments.
bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return false;
    if (arg != "--frames" && arg != "--seconds" && arg != "--data-dir") {
      std::fprintf(stderr, "orlin: unknown option '%s'\n", argv[i]);
      return false;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "orlin: missing value for %s\n", argv[i]);
      return false;
    }
    std::string_view value = argv[++i];
    double number = 0;
    if (arg == "--frames") {
      if (!ParseNumber(value, number) ||
          number != static_cast<double>(static_cast<long long>(number))) {
        std::fprintf(stderr, "orlin: --frames needs a whole number, not '%s'\n", argv[i]);
        return false;
      }
      options.frames = static_cast<long long>(number);
    } else if (arg == "--seconds") {
      if (!ParseNumber(value, number)) {
        std::fprintf(stderr, "orlin: --seconds needs a number of seconds, not '%s'\n", argv[i]);
        return false;
      }
      options.seconds = number;
    } else {
      if (value.empty()) {
        std::fputs("orlin: --data-dir needs a folder\n", stderr);
        return false;
      }
      options.dataDir = value;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    Usage();
    return 2;
  }
  if (!options.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
      std::fprintf(stderr, "orlin: cannot use data folder '%s': %s\n", options.dataDir.c_str(),
                   ec.message().c_str());
      return 1;
    }
    engine::Application::SetDataDirectory(std::filesystem::absolute(options.dataDir).string());
  }

  engine::Engine::Reset();
  bool headless = options.frames >= 0 || options.seconds >= 0;
  std::int64_t frames = 0;
  if (headless) {
    auto real = std::make_shared<engine::ManualRealClock>(0.0);
    engine::Clocks::SetReal(real);
    const double delta = 1.0 / 60.0;
    double startTime = engine::Time::TimeSinceStart();
    while (!engine::Engine::HasQuit()) {
      if (options.frames >= 0 && frames >= options.frames) break;
      // Frame lengths add up with rounding errors: S seconds are reached within a nanosecond.
      if (options.seconds >= 0 &&
          engine::Time::TimeSinceStart() - startTime >= options.seconds - 1e-9)
        break;
      real->Advance(delta);
      engine::Engine::Step(delta);
      ++frames;
    }
  } else {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    engine::Engine::AddPhaseHook(engine::FramePhase::FrameStart, [] {
      if (stopRequested) engine::Application::Quit();
    });
    frames = engine::Engine::Run({});
  }

  engine::Scene scene = engine::SceneManager::GetActiveScene();
  std::printf(
      "orlin: %lld frames, %.2f s of game time, scene '%s' with %zu root nodes, data in %s\n",
      static_cast<long long>(frames), engine::Time::TimeSinceStart(), scene.Name().c_str(),
      scene.RootCount(), engine::Application::PersistentDataPath().c_str());
  if (!engine::Engine::HasQuit()) engine::Application::Quit();
  engine::Clocks::UseSystemClocks();
  return 0;
}
