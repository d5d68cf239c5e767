// The game's start-up: from a fresh engine to the backend hub's OnReady on the local backend
// with the shipped content, frames stepped as fast as the machine allows (manual clocks, 1/60 s
// per frame). A first start on an empty data folder downloads every table; a cached start on a
// folder that has started once takes them from the settings store. Wall time, since the
// backend's state and the settings are SQLite files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/startup/game_startup.h"
#include "engine/core/application.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = ORLIN_CONTENT_DIR;

// A fresh data folder under the temporary directory, removed at the end.
class DataFolder : public engine::testing::TempFolder {
 public:
  DataFolder() : TempFolder("orlin-bench-") {}
  // Empties the folder for a first start.
  void Clear() {
    std::error_code ec;
    fs::remove_all(Path(), ec);
    fs::create_directories(Path());
  }
};

// One start of the program on `data` until the game data is ready; returns the frames it took
// (0 when it did not get ready).
int StartUntilReady(const fs::path& data) {
  engine::HeadlessApp app;
  engine::Application::SetDataDirectory(data.string());
  engine::Application::SetDataPath(kContent.string());
  engine::Application::SetVersion(ORLIN_VERSION);
  auto settings = std::make_shared<engine::SettingsStore>(data / "settings.db");
  engine::SettingsStore::SetDefault(settings);
  int frames = 0;
  {
    orlin::GameStartup startup(kContent, data);
    if (startup.Start()) {
      while (!startup.Ready() && frames < 10000) {
        app.Step();
        ++frames;
      }
      if (!startup.Ready()) frames = 0;
    }
  }
  settings->Save();
  engine::SettingsStore::SetDefault(nullptr);
  return frames;
}

void BM_StartupFirst(benchmark::State& state) {
  DataFolder data;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    data.Clear();
    state.ResumeTiming();
    frames = StartUntilReady(data.Path());
  }
  if (frames == 0) state.SkipWithError("the game data did not get ready");
  state.counters["frames"] = frames;
}
BENCHMARK(BM_StartupFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupCached(benchmark::State& state) {
  DataFolder data;
  data.Clear();
  if (StartUntilReady(data.Path()) == 0) state.SkipWithError("the first start did not get ready");
  int frames = 0;
  for (auto _ : state) frames = StartUntilReady(data.Path());
  if (frames == 0) state.SkipWithError("the game data did not get ready");
  state.counters["frames"] = frames;
}
BENCHMARK(BM_StartupCached)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
