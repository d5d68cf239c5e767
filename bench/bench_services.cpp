// The local game backend's round trip per call: the call, the frame that delivers its answer,
// and the work done then (SQLite reads and, for server functions, one committed transaction).
// BM_EmptyFrame is the frame alone, to tell the call's own work from the frame wait.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/runtime/guid.h"
#include "engine/services/backend/local_game_backend.h"
#include "engine/testing/headless_app.h"

namespace {

using engine::services::FunctionRequest;
using engine::services::LocalGameBackend;

class BackendBench {
 public:
  BackendBench()
      : dir_(std::filesystem::temp_directory_path() /
             ("orlin-bench-backend-" + engine::Guid::NewGuid().ToString())) {
    backend_ = std::make_unique<LocalGameBackend>(engine::services::LocalBackendOptions{
        dir_ / "state.db", std::filesystem::path(ORLIN_SOURCE_DIR) /
                               "engine/services/backend/tests/fixtures/backend"});
    Login();
  }
  ~BackendBench() {
    backend_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Steps frames until the answer has come.
  void Await(const bool& done) {
    while (!done) app_.Step();
  }
  void Login() {
    bool done = false;
    backend_->LoginWithDeviceId(
        "bench", true, [&](const auto&) { done = true; }, [&](const auto&) { done = true; });
    Await(done);
  }

  engine::HeadlessApp app_;
  std::filesystem::path dir_;
  std::unique_ptr<LocalGameBackend> backend_;
};

void BM_EmptyFrame(benchmark::State& state) {
  BackendBench bench;
  for (auto _ : state) bench.app_.Step();
}
BENCHMARK(BM_EmptyFrame)->UseRealTime();

void BM_BackendLogin(benchmark::State& state) {
  BackendBench bench;
  for (auto _ : state) bench.Login();
}
BENCHMARK(BM_BackendLogin)->UseRealTime();

void BM_BackendTitleData(benchmark::State& state) {
  BackendBench bench;
  for (auto _ : state) {
    bool done = false;
    bench.backend_->GetTitleData(
        {"android_config_NEW", "referral_devkey"}, [&](const auto&) { done = true; },
        [&](const auto&) { done = true; });
    bench.Await(done);
  }
}
BENCHMARK(BM_BackendTitleData)->UseRealTime();

// A server function as the game calls it: asking for a player event, so one transaction is
// committed per call.
void BM_BackendServerFunction(benchmark::State& state) {
  BackendBench bench;
  const FunctionRequest request{"GetPushNotificationsEnabled", std::nullopt, true, false};
  for (auto _ : state) {
    bool done = false;
    bench.backend_->ExecuteFunction(
        request, [&](const auto&) { done = true; }, [&](const auto&) { done = true; });
    bench.Await(done);
  }
}
BENCHMARK(BM_BackendServerFunction)->UseRealTime();

void BM_BackendInventory(benchmark::State& state) {
  BackendBench bench;
  for (auto _ : state) {
    bool done = false;
    bench.backend_->GetInventory([&](const auto&) { done = true; },
                                 [&](const auto&) { done = true; });
    bench.Await(done);
  }
}
BENCHMARK(BM_BackendInventory)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
