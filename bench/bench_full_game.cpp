// The whole game at once, on the program's own start-up (GameProgram) with the shipped content,
// headless on manual clocks, as on a phone (touches, no mouse): the tree at level 10, watered
// above its perfect mark, every open socket holding an item with its visitor, a mythical creature
// staying at the tree and the fireflies out at their places, with the HUD.
// - BM_FirstHourMemory: a new player's first hour at 1/60 s frames without drawing, the world
//   set up as above after planting; reports the resident memory at the 10th and the 60th minute
//   and the process's peak (it runs first, before any drawn benchmark left Mesa's memory behind);
// - BM_WholeGameFrame: one 1/60 s frame of that scene, without drawing (`drawn:0`, with the heap
//   allocations per frame) and drawn offscreen (`drawn:1`: this thread's CPU is the draw
//   submission on top of the frame; Mesa's rasteriser threads are not counted);
// - BM_WholeSimulatedDay: 24 hours of game time of that scene at the engine's largest frame step,
//   its files synced once at the end as the program's simulated runs do.
// Each reports what was running: `sockets` filled, `visitors`, `fireflies` and `mythical`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/startup/game_program.h"
#include "bench/allocation_counter.h"
#include "bench/game_session.h"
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
#include "world/fireflies/fireflies_manager.h"
#include "world/mythicals/mythical_manager.h"
#include "world/player/local_player.h"
#include "world/scene/world_input_gate.h"
#include "world/sockets/item_placement.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_controller.h"
#include "world/trees/tree_manager.h"

ORLIN_DEFINE_COUNTING_ALLOCATOR();

namespace {

using namespace orlin::bench;

constexpr int kLevel = 10;

// The program on a fresh data folder with the consent given, stepped by hand, brought to the
// whole game at level 10.
class WholeGame : public GameSession {
 public:
  explicit WholeGame(const fs::path& data, bool simulated = false)
      : GameSession(data, /*consent=*/true, simulated) {}

  // Empty when everything runs, else what did not come.
  std::string SetUp() {
    if (!SetLevel(kLevel)) return "the game did not reach level 10";
    FillSockets();
    auto& mythicals = Orlin::GameLogic::MythicalManager::Instance();
    if (!mythicals.NextMythicalRecord()) return "no mythical creature to bring";
    mythicals.SpawnNextMythical();
    // The visitors arrive, the creature stands at the tree and the fireflies come out (one every
    // 20 s up to three).
    auto& fireflies = Orlin::GameLogic::FirefliesManager::Instance();
    for (int i = 0;
         i < 120 * 60 && !(Visitors() == Sockets() && fireflies.ActiveFireflies().size() >= 3 &&
                           mythicals.CurrentMythicalSceneNode());
         ++i) {
      app.Step();
      if (i % 600 == 0) Water();
    }
    Water();
    if (Filled() != Sockets()) return "not every socket holds an item";
    if (Visitors() != Sockets()) return "not every item has its visitor";
    if (fireflies.ActiveFireflies().size() < 3) return "the fireflies did not come out";
    if (!mythicals.CurrentMythicalSceneNode()) return "the mythical creature did not come";
    return {};
  }
  void Report(benchmark::State& state) const {
    state.counters["sockets"] = Filled();
    state.counters["visitors"] = Visitors();
    state.counters["fireflies"] = static_cast<double>(
        Orlin::GameLogic::FirefliesManager::Instance().ActiveFireflies().size());
    state.counters["mythical"] =
        Orlin::GameLogic::MythicalManager::Instance().CurrentMythicalSceneNode() ? 1 : 0;
  }

 private:
  // Each open socket gets the first item it takes that stands nowhere yet.
  static void FillSockets() {
    using Placement = Orlin::GameLogic::ItemPlacement;
    Orlin::GameLogic::LocalPlayer::Instance().SetEcoPoints(1e9);
    std::vector<Orlin::GameData::ItemEnum::ItemSort> placed;
    for (const auto& socket : TreeManager::Instance().CurrentTree()->Sockets()->ToArray()) {
      const auto* allowed = socket->GetCurrentlyAllowedItemSorts();
      if (!allowed || !socket->Settings()) continue;
      for (const auto sort : *allowed) {
        if (std::find(placed.begin(), placed.end(), sort) != placed.end()) continue;
        if (Placement::PlaceItem(socket->Settings()->Name, sort) == Placement::Result::Placed) {
          placed.push_back(sort);
          break;
        }
      }
    }
  }
  static int Sockets() {
    return static_cast<int>(TreeManager::Instance().CurrentTree()->Sockets()->ToArray().size());
  }
  static int Filled() {
    int filled = 0;
    for (const auto& socket : TreeManager::Instance().CurrentTree()->Sockets()->ToArray())
      if (socket->CurrentItem()) ++filled;
    return filled;
  }
  static int Visitors() {
    int visitors = 0;
    for (const auto& socket : TreeManager::Instance().CurrentTree()->Sockets()->ToArray()) {
      const auto* nodes = TreeManager::Instance().SpawnedNodesOf(socket.get());
      if (nodes && nodes->animalObject) ++visitors;
    }
    return visitors;
  }
};

// Whole game seconds of frames of `delta`, the tree watered every minute as a player would.
void Play(WholeGame& game, double seconds, double delta) {
  const auto frames = std::llround(seconds / delta);
  const auto minute = std::llround(60.0 / delta);
  for (long long i = 0; i < frames; ++i) {
    game.app.Step(1, delta);
    if (i % minute == 0) WholeGame::Water();
  }
}

void BM_FirstHourMemory(benchmark::State& state) {
  for (auto _ : state) {
    DataFolder data;
    WholeGame game(data.Path());
    if (const std::string why = game.SetUp(); !why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    game.Report(state);
    Play(game, 600, 1.0 / 60);
    const double at10 = ProcStatusMegabytes("VmRSS");
    Play(game, 3000, 1.0 / 60);
    state.counters["rss_MB_10min"] = at10;
    state.counters["rss_MB_60min"] = ProcStatusMegabytes("VmRSS");
    state.counters["peak_MB"] = ProcStatusMegabytes("VmHWM");
  }
}
BENCHMARK(BM_FirstHourMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WholeGameFrame(benchmark::State& state) {
  DataFolder data;
  WholeGame game(data.Path());
  if (const std::string why = game.SetUp(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  // Drawn from when everything is out: the set-up's two minutes of frames are slow to draw.
  std::unique_ptr<engine::FrameRenderer> renderer;
  if (state.range(0) == 1) {
    std::string error;
    renderer =
        engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
    if (!renderer) {
      state.SkipWithError(("no offscreen renderer: " + error).c_str());
      return;
    }
    renderer->Install();
    game.app.Step(3);
  }
  game.Report(state);
  {
    orlin_bench::AllocationCounter allocations(state);
    for (auto _ : state) game.app.Step();
  }
  if (renderer) renderer->Uninstall();
}
BENCHMARK(BM_WholeGameFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WholeSimulatedDay(benchmark::State& state) {
  const double delta = engine::Time::MaximumDeltaTime();
  for (auto _ : state) {
    state.PauseTiming();
    DataFolder data;
    auto game = std::make_unique<WholeGame>(data.Path(), /*simulated=*/true);
    if (const std::string why = game->SetUp(); !why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    game->Report(state);
    state.ResumeTiming();
    Play(*game, 24 * 3600.0, delta);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["frame_s"] = delta;
}
BENCHMARK(BM_WholeSimulatedDay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
