// The UI drawn on Mesa's rasteriser, offscreen at 1080 x 1920, against Dear ImGui (Debian's
// libimgui-dev with its OpenGL 3 back end) on the same 2,000 labels in the same font (DejaVu Sans,
// 11 px), placed alike (20 columns of 100 rows), white on black:
// - BM_Labels/orlin and BM_Labels/imgui: one frame of unchanged labels; ours is a canvas of
//   2,000 texts, ImGui's its immediate-mode frame (built anew every frame, as it works);
// - BM_LabelsChanged/orlin and /imgui: the same frame with every label's text changed;
// - BM_ChangeEveryLabel: our part alone, without drawing: the 2,000 texts set and the frame's
//   layout and mesh rebuild.
// The CPU time is this thread's: the UI's work and its GL submission (the rasteriser's threads are
// not counted); `submit_us` is the CPU of the GL submission alone (our RenderFrame, ImGui's
// RenderDrawData); the wall time waits for the frame to be finished (glFinish).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <time.h>

#include <backends/imgui_impl_opengl3.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/text/font.h"
#include "engine/ui/text/text.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kColumns = 20, kRows = 100, kLabels = kColumns * kRows;
constexpr float kCellW = static_cast<float>(kWidth) / kColumns;
constexpr float kCellH = static_cast<float>(kHeight) / kRows;
constexpr float kFontSize = 11;

// The text of label `i` in frame `frame` (every label changes from one frame to the next).
std::string LabelText(int i, int frame) {
  std::array<char, 32> buf{};
  std::snprintf(buf.data(), buf.size(), "N %d", (i * 7 + frame * 13) % 100000);
  return buf.data();
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Our side: a canvas of 2,000 texts on an offscreen renderer.
struct OrlinLabels {
  engine::HeadlessApp app;
  std::unique_ptr<engine::FrameRenderer> renderer;
  std::vector<engine::Text*> labels;

  explicit OrlinLabels(benchmark::State& state) {
    engine::Screen::SetResolution(kWidth, kHeight);
    std::string error;
    renderer =
        engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
    if (!renderer) {
      state.SkipWithError(("no offscreen OpenGL context: " + error).c_str());
      return;
    }
    engine::SceneNode* root = engine::SceneNode::CreateWithRectTransform("Canvas");
    root->AddComponent<engine::Canvas>();
    for (int i = 0; i < kLabels; ++i) {
      engine::SceneNode* n = engine::SceneNode::CreateWithRectTransform("Label", root);
      engine::RectTransform* rt = n->GetRectTransform();
      rt->SetAnchorMin({0, 1});
      rt->SetAnchorMax({0, 1});
      rt->SetPivot({0, 1});
      rt->SetSizeDelta({kCellW, kCellH});
      rt->SetAnchoredPosition(
          {kCellW * static_cast<float>(i % kColumns), -kCellH * static_cast<float>(i / kColumns)});
      auto* text = n->AddComponent<engine::Text>();
      text->SetFontSize(kFontSize);
      text->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
      text->SetVerticalOverflow(engine::VerticalWrapMode::Overflow);
      text->SetText(LabelText(i, 0));
      labels.push_back(text);
    }
    engine::CanvasUpdateRegistry::PerformUpdate();
    renderer->RenderFrame();
    glFinish();
  }
  ~OrlinLabels() {
    renderer.reset();
    engine::Screen::Reset();
  }
  void Change(int frame) {
    for (int i = 0; i < kLabels; ++i)
      labels[static_cast<std::size_t>(i)]->SetText(LabelText(i, frame));
    engine::CanvasUpdateRegistry::PerformUpdate();
  }
};

// ImGui's side: its own context, the font atlas from the same file, drawn into a frame-buffer
// object of the same size.
struct ImGuiLabels {
  std::unique_ptr<engine::GraphicsContext> context;
  GLuint framebuffer = 0, color = 0;
  ImGuiContext* imgui = nullptr;
  bool ok = false;

  explicit ImGuiLabels(benchmark::State& state) {
    std::string error;
    context = engine::GraphicsContext::CreateOffscreen(error);
    if (!context) {
      state.SkipWithError(("no offscreen OpenGL context: " + error).c_str());
      return;
    }
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kWidth, kHeight);
    io.DeltaTime = 1.0f / 60.0f;
    const std::string font = engine::Font::Default()->Path();
    if (font.empty() || !io.Fonts->AddFontFromFileTTF(font.c_str(), kFontSize)) {
      state.SkipWithError("the default font file is not there");
      return;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
      state.SkipWithError("ImGui's OpenGL 3 back end did not start");
      return;
    }
    ok = true;
  }
  ~ImGuiLabels() {
    if (ok) ImGui_ImplOpenGL3_Shutdown();
    if (imgui) ImGui::DestroyContext(imgui);
    glDeleteRenderbuffers(1, &color);
    glDeleteFramebuffers(1, &framebuffer);
  }
  // One frame of the labels as texts of `frame`; returns the CPU seconds of its submission.
  double Frame(int frame) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
    ImGui::Begin("labels", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs);
    std::array<char, 32> buf{};
    for (int i = 0; i < kLabels; ++i) {
      ImGui::SetCursorPos(ImVec2(kCellW * static_cast<float>(i % kColumns),
                                 kCellH * static_cast<float>(i / kColumns)));
      std::snprintf(buf.data(), buf.size(), "N %d", (i * 7 + frame * 13) % 100000);
      ImGui::TextUnformatted(buf.data());
    }
    ImGui::End();
    ImGui::Render();
    const double start = ThreadCpuSeconds();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return ThreadCpuSeconds() - start;
  }
};

void Report(benchmark::State& state, double submitSeconds) {
  state.counters["submit_us"] = benchmark::Counter(
      submitSeconds * 1e6 /
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())));
  state.counters["labels"] = kLabels;
}

// range(0): 0 ours, 1 ImGui's; range(1): 1 when every text changes each frame.
void BM_Labels(benchmark::State& state) {
  const bool changing = state.range(1) != 0;
  double submit = 0;
  int frame = 0;
  if (state.range(0) == 0) {
    OrlinLabels ui(state);
    if (!ui.renderer) return;
    for (auto _ : state) {
      if (changing) ui.Change(++frame);
      const double start = ThreadCpuSeconds();
      ui.renderer->RenderFrame();
      submit += ThreadCpuSeconds() - start;
      glFinish();
    }
    state.counters["draw_calls"] = ui.renderer->LastFrame().uiDrawCalls;
  } else {
    ImGuiLabels ui(state);
    if (!ui.ok) return;
    for (auto _ : state) {
      submit += ui.Frame(changing ? ++frame : 0);
      glFinish();
    }
    state.counters["draw_calls"] = ImGui::GetDrawData()->CmdListsCount;
  }
  Report(state, submit);
}
BENCHMARK(BM_Labels)
    ->ArgNames({"imgui", "changed"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_ChangeEveryLabel(benchmark::State& state) {
  engine::HeadlessApp app;
  engine::Screen::SetResolution(kWidth, kHeight);
  engine::SceneNode* root = engine::SceneNode::CreateWithRectTransform("Canvas");
  root->AddComponent<engine::Canvas>();
  std::vector<engine::Text*> labels;
  for (int i = 0; i < kLabels; ++i) {
    auto* text =
        engine::SceneNode::CreateWithRectTransform("Label", root)->AddComponent<engine::Text>();
    text->GetRectTransform()->SetSizeDelta({kCellW, kCellH});
    text->SetFontSize(kFontSize);
    text->SetText(LabelText(i, 0));
    labels.push_back(text);
  }
  engine::CanvasUpdateRegistry::PerformUpdate();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kLabels; ++i)
      labels[static_cast<std::size_t>(i)]->SetText(LabelText(i, frame));
    engine::CanvasUpdateRegistry::PerformUpdate();
  }
  state.counters["labels"] = kLabels;
  engine::Screen::Reset();
}
BENCHMARK(BM_ChangeEveryLabel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
