#include "engine/gui/immediate_gui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/screen.h"

namespace engine {

namespace {

struct State {
  ImGuiContext* context = nullptr;
  bool hooked = false;
  bool inFrame = false;
  FrameRenderer* renderer = nullptr;
  bool glReady = false;
  std::deque<InputEvent> pending;  // for ImGui, applied at the next frame's opening
  std::map<KeyCode, int> reserved;
  std::set<int> capturedButtons, capturedFingers;
  std::set<KeyCode> capturedKeys;
  glm::vec2 pointer{0.0f};  // the last pointer position the filter saw, engine pixels
  bool wantKeyboard = false;
  std::int64_t framesWithContent = 0;
  bool frameContent = false;  // the last closed frame holds something to draw
  bool skipped = false;       // frames were skipped (no GUI script) since the last one opened
  Engine::HookId openHook = 0, closeHook = 0;
};

State& S() {
  static State state;
  return state;
}

// A font of a size that reads on the screen: DejaVu Sans when it is installed, else ImGui's own
// font scaled up.
void LoadFont(ImGuiIO& io) {
  const float size = std::clamp(static_cast<float>(Screen::Height()) / 48.0f, 13.0f, 40.0f);
  constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::error_code ec;
  if (std::filesystem::is_regular_file(kFont, ec) && io.Fonts->AddFontFromFileTTF(kFont, size))
    return;
  io.Fonts->AddFontDefault();
  io.FontGlobalScale = size / 13.0f;
}

void CreateContext() {
  State& st = S();
  if (st.context) return;
  IMGUI_CHECKVERSION();
  st.context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no layout file next to the program
  io.LogFilename = nullptr;
  const std::pair<ImGuiKey_, KeyCode> keys[] = {{ImGuiKey_Tab, KeyCode::Tab},
                                                {ImGuiKey_LeftArrow, KeyCode::LeftArrow},
                                                {ImGuiKey_RightArrow, KeyCode::RightArrow},
                                                {ImGuiKey_UpArrow, KeyCode::UpArrow},
                                                {ImGuiKey_DownArrow, KeyCode::DownArrow},
                                                {ImGuiKey_PageUp, KeyCode::PageUp},
                                                {ImGuiKey_PageDown, KeyCode::PageDown},
                                                {ImGuiKey_Home, KeyCode::Home},
                                                {ImGuiKey_End, KeyCode::End},
                                                {ImGuiKey_Delete, KeyCode::Delete},
                                                {ImGuiKey_Backspace, KeyCode::Backspace},
                                                {ImGuiKey_Space, KeyCode::Space},
                                                {ImGuiKey_Enter, KeyCode::Return},
                                                {ImGuiKey_Escape, KeyCode::Escape},
                                                {ImGuiKey_A, KeyCode::A},
                                                {ImGuiKey_C, static_cast<KeyCode>('c')},
                                                {ImGuiKey_V, static_cast<KeyCode>('v')},
                                                {ImGuiKey_X, static_cast<KeyCode>('x')},
                                                {ImGuiKey_Y, static_cast<KeyCode>('y')},
                                                {ImGuiKey_Z, KeyCode::Z}};
  for (const auto& [imgui, key] : keys) io.KeyMap[imgui] = ImmediateGui::KeyIndex(key);
  LoadFont(io);
}

// Over a GUI window that takes the pointer (as drawn in the frame last closed).
bool OverWindow(glm::vec2 enginePosition) {
  if (S().skipped) return false;  // the windows of the last frame shown are gone
  ImGuiContext& g = *S().context;
  const ImVec2 p(enginePosition.x, static_cast<float>(Screen::Height()) - enginePosition.y);
  for (ImGuiWindow* w : g.Windows)
    if (w->Active && !w->Hidden && !(w->Flags & ImGuiWindowFlags_NoMouseInputs) &&
        w->OuterRectClipped.Contains(p))
      return true;
  return false;
}

bool Reserved(KeyCode key) {
  const auto it = S().reserved.find(key);
  return it != S().reserved.end() && it->second > 0;
}

// What the GUI keeps from the game (and notes what the rest of a captured press is).
bool Take(const InputEvent& e) {
  State& st = S();
  using Kind = InputEvent::Kind;
  switch (e.kind) {
    case Kind::Text:
      return true;
    case Kind::Key:
      if (e.down) {
        if (!Reserved(e.key) && !st.wantKeyboard) return false;
        st.capturedKeys.insert(e.key);
        return true;
      }
      return st.capturedKeys.erase(e.key) > 0 || Reserved(e.key);
    case Kind::MouseMove:
      st.pointer = e.position;
      return false;
    case Kind::MouseButton:
      if (e.down) {
        if (!OverWindow(st.pointer)) return false;
        st.capturedButtons.insert(e.id);
        return true;
      }
      return st.capturedButtons.erase(e.id) > 0;
    case Kind::Scroll:
      return OverWindow(st.pointer);
    case Kind::TouchDown:
      st.pointer = e.position;
      if (!OverWindow(e.position)) return false;
      st.capturedFingers.insert(e.id);
      return true;
    case Kind::TouchMove:
      st.pointer = e.position;
      return st.capturedFingers.count(e.id) > 0;
    case Kind::TouchUp:
    case Kind::TouchCancel:
      return st.capturedFingers.erase(e.id) > 0;
  }
  return false;
}

bool Filter(const InputEvent& e) {
  State& st = S();
  if (!st.context) return false;
  InputEvent copy = e;
  if (e.kind == InputEvent::Kind::Text) {
    // A reserved key's character is the key's, not text.
    std::erase_if(copy.text, [](char c) { return Reserved(static_cast<KeyCode>(c)); });
  }
  st.pending.push_back(std::move(copy));
  return Take(e);
}

// Feeds the waiting events to ImGui up to the first one that would undo a change of this frame
// (a press and its release in one batch are seen in two frames).
void ApplyEvents(ImGuiIO& io) {
  State& st = S();
  std::set<int> buttons;
  std::set<KeyCode> keys;
  const float height = static_cast<float>(Screen::Height());
  auto setPointer = [&](glm::vec2 p) { io.MousePos = ImVec2(p.x, height - p.y); };
  auto setButton = [&](int button, bool down) {
    if (button < 0 || button >= 5 || io.MouseDown[button] == down) return true;
    if (!buttons.insert(button).second) return false;
    io.MouseDown[button] = down;
    return true;
  };
  using Kind = InputEvent::Kind;
  while (!st.pending.empty()) {
    const InputEvent& e = st.pending.front();
    bool applied = true;
    switch (e.kind) {
      case Kind::MouseMove:
      case Kind::TouchMove:
        setPointer(e.position);
        break;
      case Kind::TouchDown:
      case Kind::TouchUp:
      case Kind::TouchCancel:
        if (e.kind != Kind::TouchCancel) setPointer(e.position);
        applied = setButton(0, e.kind == Kind::TouchDown);
        break;
      case Kind::MouseButton:
        applied = setButton(e.id, e.down);
        break;
      case Kind::Scroll:
        io.MouseWheelH += e.position.x;
        io.MouseWheel += e.position.y;
        break;
      case Kind::Key: {
        const int index = ImmediateGui::KeyIndex(e.key);
        if (index <= 0 || index >= static_cast<int>(IM_ARRAYSIZE(io.KeysDown))) break;
        if (io.KeysDown[index] == e.down) break;
        if (!keys.insert(e.key).second) {
          applied = false;
          break;
        }
        io.KeysDown[index] = e.down;
        break;
      }
      case Kind::Text:
        io.AddInputCharactersUTF8(e.text.c_str());
        break;
    }
    if (!applied) break;
    st.pending.pop_front();
  }
  io.KeyCtrl = io.KeysDown[ImmediateGui::KeyIndex(KeyCode::LeftControl)];
  io.KeyShift = io.KeysDown[ImmediateGui::KeyIndex(KeyCode::LeftShift)];
}

void OpenFrame() {
  State& st = S();
  if (st.inFrame) return;
  ImGui::SetCurrentContext(st.context);
  ImGuiIO& io = ImGui::GetIO();
  // No GUI script to run: the frame is skipped (ImGui's own frame would be most of a quiet
  // frame's work, a simulated day's sixth). What came in meanwhile is dropped, and the keys and
  // buttons start up again when frames resume.
  if (Lifecycle::FrameListCount(Lifecycle::FrameCallback::Gui) == 0) {
    st.pending.clear();
    st.frameContent = false;
    st.wantKeyboard = false;
    st.skipped = true;
    return;
  }
  if (std::exchange(st.skipped, false)) {
    std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
  }
  if (st.renderer && !st.glReady) {
    st.glReady = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!st.glReady) {
      Debug::LogError("The immediate-mode GUI cannot draw: its OpenGL 3 back end did not start");
      st.renderer->SetOverlay(nullptr);
      st.renderer = nullptr;
    }
  }
  if (st.glReady) {
    ImGui_ImplOpenGL3_NewFrame();
  } else if (!io.Fonts->IsBuilt()) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  io.DisplaySize = ImVec2(static_cast<float>(std::max(Screen::Width(), 1)),
                          static_cast<float>(std::max(Screen::Height(), 1)));
  io.DeltaTime = static_cast<float>(std::max(Time::UnscaledDeltaTime(), 1e-4));
  ApplyEvents(io);
  ImGui::NewFrame();
  st.inFrame = true;
}

// What a GUI script left open (it threw halfway through a window): closed, and said once per
// frame.
void LogRecovery(void*, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Debug::LogWarning(std::string("The immediate-mode GUI closed what a script left open: ") + text);
}

// Closes the frame (once).
void CloseFrame() {
  State& st = S();
  if (!st.inFrame) return;
  st.inFrame = false;
  ImGui::ErrorCheckEndFrameRecover(LogRecovery);
  ImGui::Render();
  const ImGuiIO& io = ImGui::GetIO();
  st.wantKeyboard = io.WantTextInput;
  const ImDrawData* data = ImGui::GetDrawData();
  st.frameContent = data && data->CmdListsCount > 0;
  if (st.frameContent) ++st.framesWithContent;
}

// The renderer's overlay pass (after the GUI callbacks; the GUI's own closing may have run
// first).
bool DrawOverRenderer() {
  CloseFrame();
  if (!S().frameContent || !S().glReady) return false;
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  return true;
}

void Hook() {
  State& st = S();
  st.openHook = Engine::AddPhaseHook(FramePhase::Render, [] { OpenFrame(); });
  st.closeHook = Engine::AddPhaseHook(FramePhase::AfterGui, [] { CloseFrame(); });
}

void OnReset() {
  State& st = S();
  if (st.inFrame) {
    ImGui::EndFrame();
    st.inFrame = false;
  }
  st.pending.clear();
  st.capturedButtons.clear();
  st.capturedFingers.clear();
  st.capturedKeys.clear();
  st.reserved.clear();
  st.wantKeyboard = false;
  ImGuiIO& io = ImGui::GetIO();
  std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
  std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
  Hook();
}

}  // namespace

void ImmediateGui::Use() {
  State& st = S();
  CreateContext();
  if (st.hooked) return;
  st.hooked = true;
  Hook();
  Engine::AddResetHook(OnReset);
  InputInjector::SetFilter(Filter);
}

bool ImmediateGui::InUse() {
  return S().hooked;
}

bool ImmediateGui::InFrame() {
  return S().inFrame;
}

ImGuiContext* ImmediateGui::Context() {
  return S().context;
}

void ImmediateGui::AttachRenderer(FrameRenderer* renderer) {
  State& st = S();
  if (st.renderer == renderer) return;
  if (st.renderer) {
    st.renderer->SetOverlay(nullptr);
    if (st.glReady) ImGui_ImplOpenGL3_Shutdown();
    st.glReady = false;
  }
  st.renderer = renderer;
  if (renderer) renderer->SetOverlay(DrawOverRenderer);
}

void ImmediateGui::ReserveKey(KeyCode key) {
  ++S().reserved[key];
}

void ImmediateGui::ReleaseKey(KeyCode key) {
  auto& reserved = S().reserved;
  const auto it = reserved.find(key);
  if (it != reserved.end() && --it->second <= 0) reserved.erase(it);
}

std::int64_t ImmediateGui::FramesWithContent() {
  return S().framesWithContent;
}

}  // namespace engine
