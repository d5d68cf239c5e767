// Offscreen frames at 540 x 960 on the software rasteriser, drawn and read back each iteration
// (the read-back waits for the frame to finish, as a screenshot does): a scene of 200 lit
// meshes, and a UI of 400 or 2,000 elements (cards of a sliced frame, an icon, a text and a
// plain badge), without masks and with each of five panels under a rect mask. Reports the draw
// calls per frame: the UI's grow with its textures and masks, not its elements.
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
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/graphics/mask.h"
#include "engine/ui/text/text.h"

namespace {

// An offscreen renderer at the phone's portrait size; none (and the benchmark skipped) without
// an offscreen OpenGL context.
std::unique_ptr<engine::FrameRenderer> OffscreenRenderer(benchmark::State& state) {
  engine::Screen::SetResolution(540, 960);
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  if (!renderer) state.SkipWithError(("no offscreen OpenGL context: " + error).c_str());
  return renderer;
}

void BM_MeshFrame(benchmark::State& state) {
  engine::HeadlessApp app;
  auto renderer = OffscreenRenderer(state);
  if (!renderer) return;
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

// A node under `parent` covering `r` (canvas units from the bottom-left corner of the screen).
engine::SceneNode* Place(const char* name, engine::SceneNode* parent, float x, float y, float w,
                         float h) {
  engine::SceneNode* n = engine::SceneNode::CreateWithRectTransform(name, parent);
  engine::RectTransform* rt = n->GetRectTransform();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0, 0});
  rt->SetSizeDelta({w, h});
  rt->SetAnchoredPosition({x, y});
  return n;
}

std::shared_ptr<engine::Sprite> Frame(glm::u8vec4 edge, glm::u8vec4 fill) {
  auto t = std::make_shared<engine::Texture2D>(8, 8, fill);
  for (int i = 0; i < 8; ++i)
    for (int k : {0, 1, 6, 7}) {
      t->SetPixel(i, k, edge);
      t->SetPixel(k, i, edge);
    }
  std::string error;
  return engine::Sprite::Create(t, engine::Rect(0, 0, 8, 8), {0.5f, 0.5f}, 100, {2, 2, 2, 2},
                                error);
}

void BM_UiFrame(benchmark::State& state) {
  engine::HeadlessApp app;
  auto renderer = OffscreenRenderer(state);
  if (!renderer) return;
  engine::SceneNode* root = engine::SceneNode::CreateWithRectTransform("Canvas");
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::CanvasScaler>();
  const auto frame = Frame({40, 60, 90, 255}, {200, 210, 230, 255});
  const auto icon = engine::Sprite::FromTexture(
      std::make_shared<engine::Texture2D>(16, 16, glm::u8vec4(240, 180, 60, 255)));
  const int elements = static_cast<int>(state.range(0));
  const bool masked = state.range(1) != 0;
  // Five panels side by side, cards in rows within each.
  const int cards = elements / 4, perPanel = (cards + 4) / 5;
  const int columns = 2, rows = (perPanel + columns - 1) / columns;
  const float panelW = 540.0f / 5, cardW = panelW / columns, cardH = 960.0f / rows;
  const float iconSide = std::min(cardH, cardW * 0.4f) - 4;
  for (int p = 0; p < 5; ++p) {
    engine::SceneNode* panel = Place("Panel", root, panelW * static_cast<float>(p), 0, panelW, 960);
    if (masked) panel->AddComponent<engine::RectMask2D>();
    for (int c = 0; c < perPanel && p * perPanel + c < cards; ++c) {
      const float x = cardW * static_cast<float>(c % columns);
      const float y = cardH * static_cast<float>(c / columns);
      auto* back = Place("Card", panel, x, y, cardW - 1, cardH - 1)->AddComponent<engine::Image>();
      back->SetSprite(frame);
      back->SetType(engine::Image::Type::Sliced);
      Place("Icon", back->Node(), 2, 2, iconSide, iconSide)
          ->AddComponent<engine::Image>()
          ->SetSprite(icon);
      auto* text = Place("Price", back->Node(), iconSide + 4, 0, cardW - iconSide - 12, cardH - 1)
                       ->AddComponent<engine::Text>();
      text->SetText(std::to_string(100 + c));
      text->SetFontSize(std::min(14.0f, cardH * 0.6f));
      text->SetColor({0.1f, 0.1f, 0.2f, 1});
      Place("Badge", back->Node(), cardW - 6, cardH - 6, 4, 4)
          ->AddComponent<engine::Image>()
          ->SetColor({0.8f, 0.2f, 0.2f, 1});
    }
  }
  engine::CanvasUpdateRegistry::PerformUpdate();
  for (auto _ : state) {
    renderer->RenderFrame();
    benchmark::DoNotOptimize(engine::FrameBuffer::Pixels().data());
  }
  state.counters["draw_calls"] = renderer->LastFrame().uiDrawCalls;
  state.counters["graphics"] = renderer->LastFrame().uiGraphics;
  renderer.reset();
  engine::Screen::Reset();
}
BENCHMARK(BM_UiFrame)
    ->ArgNames({"elements", "masked"})
    ->Args({400, 0})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
