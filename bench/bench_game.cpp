// The game itself, on the program's own start-up (GameProgram) with the shipped content, headless
// on manual clocks:
// - BM_GameFrame: one 1/60 s frame of the game scene at tree level 5, watered and producing,
//   with two items in sockets, each with its visitor, and the HUD, without drawing (with the
//   heap allocations per frame, "allocs");
//   BM_GameFrameDrawn the same frame drawn offscreen (the CPU of this thread is the draw submission
//   on top of the frame; Mesa's rasteriser threads are not counted) and BM_GameFrameInWindow in
//   a window (under xvfb-run), both reporting "cores_at_60fps", the process's CPU (every thread)
//   per frame times 60, and "drawn", the share of frames drawn; BM_ConsentScreenInWindow the
//   same for the privacy dialogue of a first start, a screen where nothing moves;
// - BM_StartupToGame: from a fresh engine to the game scene ready for input on a data folder that
//   has started before (the tables come from the device cache; wall time);
// - BM_SimulatedDay: 24 hours of game time at the engine's largest frame step, its files synced
//   once at the end as the program's simulated runs do (`synced_each_save:1`: every save synced,
//   as a real-time run does);
// - BM_HourMemory: an hour of game time without drawing at 1/60 s frames; reports the resident
//   memory at the 10th and the 60th minute and the process's peak (it runs first, before any
//   other benchmark of the process has drawn; filtered to run later, their memory counts too).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/startup/game_program.h"
#include "backend/gamedata/game_data_enums.h"
#include "bench/allocation_counter.h"
#include "bench/game_session.h"
#include "engine/core/event.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen.h"
#include "engine/runtime/culture.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/temp_folder.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/events/event_data.h"
#include "hud/hud_gate.h"
#include "hud/privacy_dialogue.h"
#include "ui_framework/menus/menu.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/player/local_player.h"
#include "world/scene/world_input_gate.h"
#include "world/sockets/item_placement.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_controller.h"
#include "world/trees/tree_manager.h"

ORLIN_DEFINE_COUNTING_ALLOCATOR();

namespace {

using namespace orlin::bench;

// The process's CPU seconds (every thread: Mesa's rasteriser threads too).
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Whole game seconds of frames of `delta`.
void Play(GameSession& game, double seconds, double delta) {
  const auto frames = std::llround(seconds / delta);
  for (long long i = 0; i < frames; ++i) game.app.Step(1, delta);
}

// First in the process, so that the resident memory is the game's own: what an earlier
// benchmark left (Mesa's contexts and threads after a drawn one: about 100 MB) stays resident.
void BM_HourMemory(benchmark::State& state) {
  for (auto _ : state) {
    DataFolder data;
    GameSession game(data.Path());
    if (!game.SetLevel(5)) {
      state.SkipWithError("the game scene did not reach level 5");
      break;
    }
    Play(game, 600, 1.0 / 60);
    const double at10 = ProcStatusMegabytes("VmRSS");
    Play(game, 3000, 1.0 / 60);
    const double at60 = ProcStatusMegabytes("VmRSS");
    state.counters["rss_MB_10min"] = at10;
    state.counters["rss_MB_60min"] = at60;
    state.counters["peak_MB"] = ProcStatusMegabytes("VmHWM");
  }
}
BENCHMARK(BM_HourMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

enum class Drawing { None, Offscreen, Window };

// A renderer installed into the frame, offscreen or in a window; null (the benchmark skipped)
// when it cannot be made.
std::unique_ptr<engine::FrameRenderer> InstallRenderer(benchmark::State& state, Drawing drawing) {
  if (drawing == Drawing::None) return nullptr;
  std::string error;
  std::unique_ptr<engine::GraphicsContext> context;
  if (drawing == Drawing::Window && !std::getenv("DISPLAY"))
    error = "no display (run it under xvfb-run)";
  else if (drawing == Drawing::Window)
    context = engine::GraphicsContext::CreateWindow("bench", 540, 960, error);
  else
    context = engine::GraphicsContext::CreateOffscreen(error);
  std::unique_ptr<engine::FrameRenderer> renderer;
  if (context) renderer = engine::FrameRenderer::Create(std::move(context), error);
  if (!renderer) {
    state.SkipWithError(("no renderer: " + error).c_str());
    return nullptr;
  }
  renderer->Install();
  return renderer;
}

// Runs the timed frames; with a renderer, also the share of a core the process (all threads)
// takes at 60 frames a second and the share of frames drawn.
void TimedFrames(benchmark::State& state, GameSession& game, engine::FrameRenderer* renderer) {
  const std::int64_t drawnBefore = renderer ? renderer->FramesDrawn() : 0;
  const double cpuBefore = ProcessCpuSeconds();
  {
    orlin_bench::AllocationCounter allocations(state);
    for (auto _ : state) game.app.Step();
  }
  if (!renderer) return;
  const double frames =
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["cores_at_60fps"] = (ProcessCpuSeconds() - cpuBefore) / frames * 60.0;
  state.counters["drawn"] = static_cast<double>(renderer->FramesDrawn() - drawnBefore) / frames;
  renderer->Uninstall();
}

void GameFrame(benchmark::State& state, Drawing drawing) {
  DataFolder data;
  GameSession game(data.Path());
  std::unique_ptr<engine::FrameRenderer> renderer = InstallRenderer(state, drawing);
  if (drawing != Drawing::None && !renderer) return;
  if (!game.SetLevel(5) || !game.PlaceTwoItems()) {
    state.SkipWithError("the game scene did not reach level 5 with two visited items");
    return;
  }
  const double before = Orlin::GameLogic::LocalPlayer::Instance().EcoPoints();
  TimedFrames(state, game, renderer.get());
  if (Orlin::GameLogic::LocalPlayer::Instance().EcoPoints() <= before && state.iterations() > 60)
    state.SkipWithError("the tree did not produce");
}

void BM_GameFrame(benchmark::State& state) {
  GameFrame(state, Drawing::None);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

void BM_GameFrameDrawn(benchmark::State& state) {
  GameFrame(state, Drawing::Offscreen);
}
BENCHMARK(BM_GameFrameDrawn)->Unit(benchmark::kMicrosecond);

// The same frame in a window (under a display: xvfb-run); skipped without one.
void BM_GameFrameInWindow(benchmark::State& state) {
  GameFrame(state, Drawing::Window);
}
BENCHMARK(BM_GameFrameInWindow)->Unit(benchmark::kMicrosecond);

// A first start waiting on the privacy dialogue: a screen where nothing moves, in a window.
void BM_ConsentScreenInWindow(benchmark::State& state) {
  DataFolder data;
  GameSession game(data.Path(), /*consent=*/false);
  std::unique_ptr<engine::FrameRenderer> renderer = InstallRenderer(state, Drawing::Window);
  if (!renderer) return;
  game.app.Step(120);  // the dialogue comes up and settles
  TimedFrames(state, game, renderer.get());
}
BENCHMARK(BM_ConsentScreenInWindow)->Unit(benchmark::kMicrosecond);

void BM_StartupToGame(benchmark::State& state) {
  DataFolder data;
  {
    GameSession first(data.Path());
    if (!first.RunToPlayable()) {
      state.SkipWithError("the first start did not reach the game");
      return;
    }
  }
  for (auto _ : state) {
    auto game = std::make_unique<GameSession>(data.Path());
    if (!game->RunToPlayable()) state.SkipWithError("the game scene did not get ready");
    state.PauseTiming();  // the quit and its saves are not the start-up
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToGame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SimulatedDay(benchmark::State& state) {
  const double delta = engine::Time::MaximumDeltaTime();
  for (auto _ : state) {
    state.PauseTiming();
    DataFolder data;
    auto game = std::make_unique<GameSession>(data.Path(), /*consent=*/true,
                                              /*simulated=*/state.range(0) == 0);
    if (!game->SetLevel(5)) {
      state.SkipWithError("the game scene did not reach level 5");
      break;
    }
    state.ResumeTiming();
    Play(*game, 24 * 3600.0, delta);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["frame_s"] = delta;
}
BENCHMARK(BM_SimulatedDay)
    ->ArgName("synced_each_save")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
