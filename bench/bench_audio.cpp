// Mixing: 32 playing sources (mono and stereo clips, some pitched, some positional) mixed for
// one 60 Hz frame (800 frames at 48 kHz) into the memory device the headless game runs on (it
// keeps the last second), and on a device that keeps nothing (the mixer then only moves the
// sources on). Target: under 0.2 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/testing/headless_app.h"

namespace {

void BM_Mix32SourcesOneFrame(benchmark::State& state) {
  engine::HeadlessApp app;
  const bool keeps = state.range(0) != 0;
  if (keeps)
    engine::AudioSystem::SetDevice(std::make_unique<engine::MemoryAudioDevice>(48000, 1.0));
  else
    engine::AudioSystem::SetDevice(std::make_unique<engine::NullAudioDevice>());
  engine::SceneNode::Create("Ears")->AddComponent<engine::AudioListener>();
  std::string error;
  std::vector<float> samples(48000 * 2 * 10);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<float>((i * 7919) % 2001) / 1000.0f - 1.0f;
  auto mono = engine::AudioClip::Create("mono", 1, 48000, samples, error);
  auto stereo = engine::AudioClip::Create("stereo", 2, 44100, samples, error);
  for (int i = 0; i < 32; ++i) {
    engine::SceneNode* node = engine::SceneNode::Create("Source");
    node->GetTransform()->SetPosition({static_cast<float>(i % 5), 0.0f, 2.0f});
    auto* src = node->AddComponent<engine::AudioSource>();
    src->SetClip(i % 2 ? stereo : mono);
    src->SetLoop(true);
    src->SetPitch(i % 3 == 0 ? 1.5f : 1.0f);
    src->SetSpatialBlend(i % 4 == 0 ? 1.0f : 0.0f);
    src->SetVolume(0.5f);
    src->Play();
  }
  for (auto _ : state) engine::AudioSystem::Mix(800);
  state.SetItemsProcessed(state.iterations() * 32 * 800);
}
BENCHMARK(BM_Mix32SourcesOneFrame)->ArgName("mixed")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
