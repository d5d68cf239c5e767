// The immediate-mode GUI in the frame, headless (built, not drawn): what a GUI script draws, and
// which input the GUI keeps from the game.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/gui/clipboard.h"
#include "engine/gui/immediate_gui.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"

namespace {

using engine::ImmediateGui;
using engine::Input;
using engine::InputInjector;
using engine::KeyCode;

// Draws what the test gives it in the GUI pass.
class GuiScript : public engine::Script {
 public:
  ORLIN_REFLECT(GuiScript);
  std::function<void()> draw;
  bool inFrame = false;

 protected:
  void OnGUI() override {
    inFrame = ImmediateGui::InFrame();
    if (draw && inFrame) draw();
  }
};

}  // namespace

ORLIN_TYPE(GuiScript, engine::Script, "Tests.GuiScript")
void GuiScript::Reflect(engine::ClassBuilder<GuiScript>&) {}

namespace {

class ImmediateGuiTest : public ::testing::Test {
 protected:
  ImmediateGuiTest() {
    engine::Screen::SetResolution(400, 300);
    ImmediateGui::Use();
    script_ = engine::SceneNode::Create("Gui")->AddComponent<GuiScript>();
    app_.Step();  // the hooks run from the next frame
  }
  ~ImmediateGuiTest() override { engine::Screen::Reset(); }

  // A window over the left half of the screen (ImGui's top-left pixels).
  void DrawPanel() {
    script_->draw = [] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(200, 300));
      ImGui::Begin("Panel", nullptr, ImGuiWindowFlags_NoSavedSettings);
      ImGui::TextUnformatted("hello");
      ImGui::End();
    };
    app_.Step(2);
  }

  engine::HeadlessApp app_;
  GuiScript* script_ = nullptr;
};

TEST_F(ImmediateGuiTest, GuiScriptsDrawInsideTheFrame) {
  const auto before = ImmediateGui::FramesWithContent();
  app_.Step();
  EXPECT_TRUE(script_->inFrame);
  EXPECT_FALSE(ImmediateGui::InFrame());                 // closed after the GUI callbacks
  EXPECT_EQ(ImmediateGui::FramesWithContent(), before);  // nothing drawn yet
  DrawPanel();
  EXPECT_GT(ImmediateGui::FramesWithContent(), before);
}

TEST_F(ImmediateGuiTest, APressOnAGuiWindowDoesNotReachTheGame) {
  DrawPanel();
  // Engine pixels count from the bottom-left corner: x 50 is over the panel, x 350 is not.
  struct Case {
    float x;
    bool gameSeesIt;
  };
  for (const Case c : {Case{50, false}, Case{350, true}}) {
    SCOPED_TRACE(c.x);
    InputInjector::MouseMove({c.x, 150});
    InputInjector::MouseButton(0, true);
    InputInjector::TouchDown(0, {c.x, 150});
    app_.Step();
    EXPECT_EQ(Input::GetMouseButton(0), c.gameSeesIt);
    EXPECT_EQ(Input::TouchCount(), c.gameSeesIt ? 1 : 0);
    InputInjector::MouseButton(0, false);
    InputInjector::TouchUp(0, {c.x, 150});
    app_.Step(2);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::TouchCount(), 0);
  }
}

TEST_F(ImmediateGuiTest, ReservedKeysGoToTheGuiOnly) {
  ImmediateGui::ReserveKey(KeyCode::Backslash);
  bool guiSaw = false;
  script_->draw = [&] {
    guiSaw = guiSaw || ImGui::IsKeyPressed(ImmediateGui::KeyIndex(KeyCode::Backslash), false);
  };
  InputInjector::Key(KeyCode::Backslash, true);
  InputInjector::Key(KeyCode::A, true);
  app_.Step();
  EXPECT_TRUE(guiSaw);
  EXPECT_FALSE(Input::GetKey(KeyCode::Backslash));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  InputInjector::Key(KeyCode::Backslash, false);
  InputInjector::Key(KeyCode::A, false);
  ImmediateGui::ReleaseKey(KeyCode::Backslash);
  app_.Step();
  InputInjector::Key(KeyCode::Backslash, true);
  app_.Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Backslash));  // released: the game's again
}

TEST_F(ImmediateGuiTest, KeysAndTextGoToAFocusedTextField) {
  std::string text;
  script_->draw = [&] {
    ImGui::Begin("Field", nullptr, ImGuiWindowFlags_NoSavedSettings);
    if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
    char buffer[32] = {};
    std::copy(text.begin(), text.end(), buffer);
    if (ImGui::InputText("##field", buffer, sizeof buffer)) text = buffer;
    ImGui::End();
  };
  app_.Step(3);
  InputInjector::Key(KeyCode::A, true);
  InputInjector::Text("ab");
  app_.Step(2);
  EXPECT_EQ(text, "ab");
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

TEST(Clipboard, HeadlessTheClipboardIsHeldInMemory) {
  engine::Clipboard::SetText("copied line\n\nstack");
  EXPECT_EQ(engine::Clipboard::GetText(), "copied line\n\nstack");
}

}  // namespace

namespace {

TEST_F(ImmediateGuiTest, AScriptThatThrowsInsideAWindowLeavesTheFrameWhole) {
  script_->draw = [] {
    ImGui::Begin("Broken", nullptr, ImGuiWindowFlags_NoSavedSettings);
    ImGui::PushID(7);
    throw std::runtime_error("halfway");
  };
  app_.Step(2);  // the engine logs the exception; the GUI closes the window itself
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Warning, "closed what a script left open"));
  script_->draw = nullptr;
  DrawPanel();
  EXPECT_FALSE(ImmediateGui::InFrame());
}

}  // namespace

// Without a GUI script nothing runs ImGui's frame (most of a quiet frame's work); what comes in
// meanwhile is dropped, and when a script comes back a key released in between is not held.
TEST_F(ImmediateGuiTest, WithoutAGuiScriptTheFrameIsSkippedAndResumesClean) {
  bool held = false;
  script_->draw = [&] { held = ImGui::IsKeyDown(ImmediateGui::KeyIndex(KeyCode::D)); };
  InputInjector::Key(KeyCode::D, true);
  app_.Step();
  ASSERT_TRUE(held);

  script_->SetEnabled(false);
  const int frames = ImGui::GetFrameCount();
  InputInjector::Key(KeyCode::D, false);
  app_.Step(3);
  EXPECT_EQ(ImGui::GetFrameCount(), frames);
  EXPECT_FALSE(ImmediateGui::InFrame());

  script_->SetEnabled(true);
  app_.Step();
  EXPECT_TRUE(script_->inFrame);
  EXPECT_GT(ImGui::GetFrameCount(), frames);
  EXPECT_FALSE(held);
}
