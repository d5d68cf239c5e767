// Offscreen frames at 540 x 960 on the software rasteriser: a scene of 200 lit meshes, drawn
// and read back each iteration (the read-back waits for the frame to finish, as a screenshot
// does). Reports the draw calls per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/testing/headless_app.h"

namespace {

void BM_MeshFrame(benchmark::State& state) {
  engine::HeadlessApp app;
  engine::Screen::SetResolution(540, 960);
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  if (!renderer) {
    state.SkipWithError(("no offscreen OpenGL context: " + error).c_str());
    return;
  }
  engine::Camera* camera = engine::SceneNode::Create("Camera")->AddComponent<engine::Camera>();
  camera->GetTransform()->SetPosition({0, 0, -30});
  engine::SceneNode::Create("Light")->AddComponent<engine::Light>();
  const auto cube = engine::Model::CubeMesh();
  std::shared_ptr<engine::Material> materials[4];
  for (int i = 0; i < 4; ++i) {
    materials[i] = std::make_shared<engine::Material>("Standard");
    materials[i]->SetColor({0.2f * i + 0.2f, 0.5f, 1.0f - 0.2f * i, 1});
  }
  const int meshes = static_cast<int>(state.range(0));
  for (int i = 0; i < meshes; ++i) {
    engine::SceneNode* node = engine::SceneNode::Create("Mesh");
    node->GetTransform()->SetPosition({(i % 10) * 2.0f - 9, (i / 10 % 20) * 2.0f - 19, i % 3});
    node->GetTransform()->SetRotation(glm::quat(glm::vec3(0.3f * i, 0.2f * i, 0)));
    node->AddComponent<engine::MeshFilter>()->SetSharedMesh(cube);
    node->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(materials[i % 4]);
  }
  for (auto _ : state) {
    renderer->RenderFrame();
    benchmark::DoNotOptimize(engine::FrameBuffer::Pixels().data());
  }
  state.counters["draw_calls"] = renderer->LastFrame().drawCalls;
  renderer.reset();
  engine::Screen::Reset();
}
BENCHMARK(BM_MeshFrame)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
