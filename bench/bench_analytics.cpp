// The frame with web analytics hits in flight to a server that never answers, beside the same
// frame with none: the hits run on their own threads, so the two should cost the same.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/testing/headless_app.h"
#include "engine/testing/loopback_http_server.h"
#include "platform/analytics/google_analytics.h"
#include "platform/core/resource_asset.h"
#include "platform/settings/runtime_player_settings.h"

namespace {

// A frame with `state.range(0)` hits waiting for an answer.
void BM_FrameWithUnansweredHits(benchmark::State& state) {
  engine::HeadlessApp app;
  engine::LoopbackHttpServer server;
  server.ServeHeld("/collect", "");
  auto settings = std::make_shared<Quarn::RuntimePlayerSettings>();
  settings->data = {{Quarn::GoogleAnalytics::kEndpointSetting, server.Url("/collect")}};
  Quarn::ResourceLoading::SetLoader(
      [settings](std::string_view) -> std::shared_ptr<engine::Object> { return settings; });
  for (int i = 0; i < state.range(0); ++i) Quarn::GoogleAnalytics::LogEvent("bench", "frame");
  for (auto _ : state) app.Step();
  Quarn::ResourceLoading::SetLoader(nullptr);
}
BENCHMARK(BM_FrameWithUnansweredHits)->Arg(0)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
