// Rendering scripts of the framework: a blur image effect on an offscreen 540 x 960 frame (drawn
// and read back), a frame with a planar reflection camera (a mirrored floor under 50 cubes), and
// 20 trails of 200 segments rebuilt every frame (the mesh building alone, without drawing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/testing/headless_app.h"
#include "platform/rendering/extended_trail_renderer.h"
#include "platform/rendering/image_effects.h"
#include "platform/rendering/reflection_fx.h"

namespace {

// Sets the screen size before the renderer is created. On failure the run is already marked as
// skipped and the result is null, so callers must return at once. The size is global state, which
// is why each caller ends with Screen::Reset().
std::unique_ptr<engine::FrameRenderer> OffscreenRenderer(benchmark::State& state) {
  engine::Screen::SetResolution(540, 960);
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  if (!renderer) state.SkipWithError(("no offscreen OpenGL context: " + error).c_str());
  return renderer;
}

// Builds the scene shared by the blur and reflection benchmarks and returns its camera, so each
// can add its own component to that node.
engine::Camera* SceneOfCubes(int count) {
  engine::Camera* camera = engine::SceneNode::Create("Main")->AddComponent<engine::Camera>();
  camera->Node()->SetTag("MainCamera");
  camera->GetTransform()->SetPosition({0, 4, -16});
  // The pitch is given in degrees and converted, as glm's quaternion constructor takes Euler
  // angles in radians.
  camera->GetTransform()->SetRotation(glm::quat(glm::radians(glm::vec3(15, 0, 0))));
  const auto cube = engine::Model::CubeMesh();
  auto material = std::make_shared<engine::Material>("Standard");
  material->SetColor({0.8f, 0.4f, 0.3f, 1});
  for (int i = 0; i < count; ++i) {
    engine::SceneNode* node = engine::SceneNode::Create("Cube");
    // Ten cubes to a row, with i / 10 as integer division. For 50 cubes, x runs from -7 to 7.4, y
    // from 0.6 to 5.4 over five rows, and z cycles through 0, 1 and 2.
    node->GetTransform()->SetPosition({(i % 10) * 1.6f - 7, 0.6f + (i / 10) * 1.2f, i % 3});
    node->AddComponent<engine::MeshFilter>()->SetSharedMesh(cube);
    node->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  }
  return camera;
}

void BM_BlurEffectFrame(benchmark::State& state) {
  engine::HeadlessApp app;
  auto renderer = OffscreenRenderer(state);
  if (!renderer) return;
  engine::Camera* camera = SceneOfCubes(50);
  // Argument 0 draws the plain scene as a baseline and 1 adds the blur, so the difference between
  // the two results is the cost of the effect.
  if (state.range(0)) camera->Node()->AddComponent<Quarn::Rendering::BlurImageEffect>();
  for (auto _ : state) {
    renderer->RenderFrame();
    benchmark::DoNotOptimize(engine::FrameBuffer::Pixels().data());
  }
  state.counters["draw_calls"] = renderer->LastFrame().drawCalls;
  // The renderer is released by hand, before the screen state is reset and before the app declared
  // above it is destroyed.
  renderer.reset();
  engine::Screen::Reset();
}
BENCHMARK(BM_BlurEffectFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReflectionFrame(benchmark::State& state) {
  engine::HeadlessApp app;
  auto renderer = OffscreenRenderer(state);
  if (!renderer) return;
  engine::Camera* camera = SceneOfCubes(50);
  // The node is inactive while the component is added and configured, so the settings are in place
  // when it becomes active again.
  camera->Node()->SetActive(false);
  auto* fx = camera->Node()->AddComponent<Quarn::Rendering::ReflectionFx>();
  fx->reflectionMask = 1;
  fx->quality = Quarn::Rendering::ReflectionFx::Quality::Medium;
  auto mirror = std::make_shared<engine::Material>("FX/MirrorReflection");
  // The floor's renderer below uses this same material object. A separate copy there would not be
  // the one listed with the effect.
  fx->reflectiveMaterials = {mirror};
  camera->Node()->SetActive(true);
  engine::SceneNode* floor = engine::SceneNode::Create("Floor");
  // As a layer bit, 4 is the value 16, which the mask of 1 above doesn't contain. This sets the
  // floor apart from the cubes, which keep their default layer.
  floor->SetLayer(4);
  auto plane = std::make_shared<engine::Mesh>();
  // A 40 by 40 square at height 0, below the cube centres. Both triangles run in the same
  // direction around it, so they face the same way.
  plane->SetVertices({{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}});
  plane->SetTriangles({0, 1, 2, 2, 3, 0});
  floor->AddComponent<engine::MeshFilter>()->SetSharedMesh(plane);
  floor->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mirror);
  floor->AddComponent<Quarn::Rendering::ReflectiveObject>();
  for (auto _ : state) {
    app.Step();  // the reflection renders after the frame's updates
    renderer->RenderFrame();
    benchmark::DoNotOptimize(engine::FrameBuffer::Pixels().data());
  }
  renderer.reset();
  engine::Screen::Reset();
}
BENCHMARK(BM_ReflectionFrame)->Unit(benchmark::kMillisecond);

void BM_TwentyTrails(benchmark::State& state) {
  engine::HeadlessApp app;
  constexpr int kTrails = 20;
  constexpr int kSegments = 200;
  engine::SceneNode* emitters[kTrails];
  for (int i = 0; i < kTrails; ++i) {
    emitters[i] = engine::SceneNode::Create("Trail");
    emitters[i]->SetActive(false);
    auto* t = emitters[i]->AddComponent<Quarn::Rendering::ExtendedTrailRenderer>();
    // 200 / 60 is about 3.33 seconds, the time 200 frames take at sixty a second. With a minimum
    // distance of 0, the small step of about 0.06 units per frame isn't held back by a distance
    // threshold.
    t->time = kSegments / 60.0f;
    t->minVertexDistance = 0;
    emitters[i]->SetActive(true);
  }
  int frame = 0;
  // Moves each emitter on a circle of radius 3 by 0.02 radians per frame, then steps the app once.
  // The offset of i radians and the depth of i * 0.1 keep the trails apart. The frame counter is
  // captured by reference, so the motion continues unbroken from the warm-up into the timed loop.
  auto step = [&] {
    for (int i = 0; i < kTrails; ++i) {
      const float a = 0.02f * static_cast<float>(frame) + static_cast<float>(i);
      emitters[i]->GetTransform()->SetPosition({std::cos(a) * 3, std::sin(a) * 3, i * 0.1f});
    }
    ++frame;
    app.Step();
  };
  // The 210 untimed steps exceed the 200 segments by ten, so timing starts with long trails rather
  // than with growing ones.
  for (int i = 0; i < kSegments + 10; ++i) step();  // full trails
  for (auto _ : state) step();
  // The nominal total, 20 * 200 = 4,000, worked out from the constants and not counted from the
  // meshes.
  state.counters["segments"] = kTrails * kSegments;
}
BENCHMARK(BM_TwentyTrails)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
