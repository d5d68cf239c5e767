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

namespace fs = std::filesystem;
using Orlin::GameLogic::TreeManager;

const fs::path kContent = ORLIN_CONTENT_DIR;

// A fresh data folder under the temporary directory, removed at the end.
class DataFolder : public engine::testing::TempFolder {
 public:
  DataFolder() : TempFolder("orlin-bench-") {}
};

// The program on a data folder with the consent given, stepped by hand.
class GameSession {
 public:
  // `consent`: the privacy consent given (else the start waits on its dialogue). `simulated`: the
  // files synced once at the end, as the program's simulated runs do, instead of at every save.
  explicit GameSession(const fs::path& data, bool consent = true, bool simulated = false)
      : program_({kContent, data, &engine::CultureInfo::Get("en-US"), ORLIN_VERSION,
                  /*syncEachSave=*/!simulated}) {
    engine::Screen::SetResolution(540, 960);
    // A phone: touches, no mouse (whose pointer the UI would otherwise follow every frame).
    engine::Input::SetTouchSupported(true);
    ok_ = program_.Open();
    if (!ok_) return;
    if (consent)
      engine::SettingsStore::Default()->SetInt(Orlin::GameLogic::PrivacyDialogue::kAgreedFlag, 1);
    ok_ = program_.Start();
  }
  ~GameSession() {
    program_.Close();
    engine::Screen::Reset();
    engine::Input::SetTouchSupported(false);
  }

  // The world takes input: the tree is built, no splash or other menu is up, the HUD and input
  // are given back.
  static bool Playable() {
    const Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
    const Quarn::Menu* menu = menus ? menus->CurrentMenu() : nullptr;
    const engine::SceneNode* splash = engine::UiDriver::Find(kSplash);
    return TreeManager::Instance().CurrentTreeController() != nullptr &&
           !(splash && splash->ActiveInHierarchy()) && (!menu || menu->Name() == "HUD") &&
           Orlin::GameLogic::HudGate::Instance().IsActive() &&
           !Orlin::GameLogic::WorldInputGate::IsInputBlocked();
  }
  // Steps until the world takes input, planting the seed when the seed choice shows; false when
  // it did not within `frames`.
  bool RunToPlayable(double delta = 1.0 / 60, int frames = 5000) {
    for (int i = 0; ok_ && i < frames && !Playable(); ++i) {
      const engine::SceneNode* seeds = engine::UiDriver::Find(kSeedChoice);
      if (i % 10 == 0 && seeds && seeds->ActiveInHierarchy()) driver_.Tap(kSeedTile);
      app.Step(1, delta);
    }
    return ok_ && Playable();
  }
  // The current tree at `level`, its world rebuilt, watered above its perfect mark.
  bool SetLevel(int level) {
    TreeManager& trees = TreeManager::Instance();
    if (!RunToPlayable()) return false;
    bool rebuilt = false;
    const engine::EventHandle changed =
        trees.OnCurrentTreeChanged.Add([&](Orlin::GameLogic::TreeController*) { rebuilt = true; });
    trees.CurrentTree()->SetTreeLevel(level);
    trees.HandleTreeLevelUpgradedEvent(level);
    for (int i = 0; i < 600 && !(rebuilt && Playable()); ++i) app.Step();
    trees.OnCurrentTreeChanged.Remove(changed);
    if (!rebuilt || !Playable()) return false;
    Water();
    app.Step(120);  // the camera's glide and the counters settle
    return trees.CurrentTree()->TreeLevel() == level;
  }
  // Items in the first two sockets (a dandelion in front, a burrow at the left root), each with
  // its first visitor.
  bool PlaceTwoItems() {
    using Orlin::GameData::ItemEnum;
    using Placement = Orlin::GameLogic::ItemPlacement;
    Orlin::GameLogic::LocalPlayer::Instance().SetEcoPoints(10000);
    if (Placement::PlaceItem("GroundFront", ItemEnum::ItemSort::Dandelion) !=
            Placement::Result::Placed ||
        Placement::PlaceItem("RootLeft", ItemEnum::ItemSort::Burrow) != Placement::Result::Placed)
      return false;
    const auto visited = [] {
      int visitors = 0;
      for (const auto& socket : TreeManager::Instance().CurrentTree()->Sockets()->ToArray()) {
        const auto* nodes = TreeManager::Instance().SpawnedNodesOf(socket.get());
        if (nodes && nodes->animalObject) ++visitors;
      }
      return visitors;
    };
    for (int i = 0; i < 600 && visited() < 2; ++i) app.Step();
    return visited() == 2;
  }
  // Taps the tree until its water is above the perfect mark.
  static void Water() {
    auto* tree = TreeManager::Instance().CurrentTreeController();
    engine::PointerEventData tap(nullptr);
    for (int i = 0; i < 40; ++i) tree->HandleClickEvent(tap);
  }

  engine::HeadlessApp app;
  orlin::GameProgram program_;

 private:
  static constexpr const char* kSplash = "Canvas/SafeArea/Menus/OrlinSplashScreen";
  static constexpr const char* kSeedChoice = "Canvas/SafeArea/Menus/ChooseSeedMenu";
  static constexpr const char* kSeedTile =
      "Canvas/SafeArea/Menus/ChooseSeedMenu/Seeds/Content/Seed_1";
  engine::UiDriver driver_{app};
  bool ok_ = false;
};

// A line of /proc/self/status ("VmRSS", "VmHWM": the resident memory now and at its peak) in MB.
double ProcStatusMegabytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
  return 0;
}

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
