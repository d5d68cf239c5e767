/*
 * Holds the window logic to which two scene components forward their creation, enable, disable,
 * destruction and GUI steps. Create must come first, since it builds the page instances that
 * Enable searches for a start page. Enable reserves the activation keys only when the console is
 * to stay on, and each GUI pass then handles those keys before drawing the window and the overlay.
 * The stay-on flag and the start page are static and shared by both components, so they have to be
 * set before a component is enabled.
 */
#include "devtools/console/developer_console.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "devtools/console/gui_utility.h"
#include "devtools/console/log_console.h"
#include "engine/core/log.h"
#include "engine/core/memory_profiler.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/gesture/gesture_manager.h"
#include "engine/gui/immediate_gui.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_group.h"
#include "platform/settings/runtime_player_settings.h"

ORLIN_DEFINE_TYPE(Quarn::DeveloperConsole, Quarn::CachedSceneBehaviour,
                  "Quarn.DeveloperConsole.DeveloperConsole")
ORLIN_DEFINE_TYPE(Quarn::DeveloperConsoleLoading, Quarn::CachedSceneBehaviour,
                  "Quarn.DeveloperConsole.DeveloperConsoleLoading")

namespace Quarn {

void DeveloperConsole::Reflect(engine::ClassBuilder<DeveloperConsole>&) {}
void DeveloperConsoleLoading::Reflect(engine::ClassBuilder<DeveloperConsoleLoading>&) {}

namespace {

bool& StayOn() {
  static bool stay = false;
  return stay;
}

// A function-local static is built on first use, so a setter called during static initialisation
// already finds the string constructed.
std::string& StartPage() {
  static std::string page;
  return page;
}

ImVec4 ToImGui(const glm::vec4& c) {
  return ImVec4(c.r, c.g, c.b, c.a);
}

}  // namespace

void DeveloperConsoleWindow::SetStayOnWhenEnabled(bool stay) {
  StayOn() = stay;
}

bool DeveloperConsoleWindow::StayOnWhenEnabled() {
  return StayOn();
}

void DeveloperConsoleWindow::SetStartPage(std::string page) {
  StartPage() = std::move(page);
}

void DeveloperConsoleWindow::Show(bool enable) {
  isVisible = enable;
  // Gestures follow the opposite of the window even when there is no node; the collider and canvas
  // group below need one.
  if (engine::GestureManager* gestures = engine::GestureManager::Instance())
    gestures->SetEnabled(!enable);
  if (!node_) return;
  if (auto* collider = node_->GetComponentInChildren<engine::Collider>(true))
    collider->SetEnabled(enable);
  if (auto* group = node_->GetComponentInChildren<engine::CanvasGroup>(true)) {
    group->SetInteractable(enable);
    group->SetBlocksRaycasts(enable);
  }
}

const GUISkin* DeveloperConsoleWindow::CustomSkin() const {
  // The comparison is strict: with the default minimum of 350, a screen of exactly 350 still gets
  // the custom skin. The window keeps ownership of the skin returned.
  if (mobileCustomSkin && engine::Screen::Dpi() > static_cast<float>(minimumDPIForMobileSkin))
    return mobileCustomSkin.get();
  return customSkin.get();
}

std::vector<const engine::ClassInfo*> DeveloperConsoleWindow::GetConsoles() {
  // Create asks for this list once, so a console created in this scene keeps the log page alone
  // after the scene changes.
  if (engine::SceneManager::GetActiveScene().Name() == "Loading")
    return {&engine::ClassOf<LogConsole>()};
  std::vector<const engine::ClassInfo*> out;
  const engine::ClassInfo& page = engine::ClassOf<IConsole>();
  // The tabs later appear in the order in which the registry lists the classes. Abstract ones are
  // left out because each entry is going to be instantiated.
  for (const engine::ClassInfo* info : engine::ClassInfo::All())
    if (info->IsSubclassOf(page) && !info->IsAbstract()) out.push_back(info);
  return out;
}

void DeveloperConsoleWindow::InitializeConsoles() {
  const engine::ClassInfo& page = engine::ClassOf<IConsole>();
  for (const engine::ClassInfo* info : GetConsoles()) {
    engine::AnyObject object = info->Create();
    if (!object) continue;
    auto* console = static_cast<IConsole*>(info->Upcast(object.ptr.get(), page));
    // The aliasing constructor shares ownership of the whole created object while pointing at its
    // IConsole part, so the page lives on after the local object goes. Instances are appended, so
    // a second call would add every page again.
    if (console) consoleInstances.push_back(std::shared_ptr<IConsole>(object.ptr, console));
  }
}

void DeveloperConsoleWindow::Create(engine::SceneNode* node) {
  node_ = node;
  // The window starts hidden, so its input blockers start off. Unlike Show(false), this leaves the
  // gesture manager untouched.
  if (node_) {
    if (auto* collider = node_->GetComponentInChildren<engine::Collider>(true))
      collider->SetEnabled(false);
    if (auto* group = node_->GetComponentInChildren<engine::CanvasGroup>(true)) {
      group->SetInteractable(false);
      group->SetBlocksRaycasts(false);
    }
  }
  // The exception is caught here so that the pages are still created below.
  try {
    version_ = RuntimePlayerSettings::BundleVersion();
  } catch (const std::exception& e) {
    // Without the player settings the label shows "v" alone.
    engine::Debug::LogWarning(std::string("Developer Console: no version: ") + e.what());
  }
  engine::ImmediateGui::Use();
  InitializeConsoles();
}

bool DeveloperConsoleWindow::Enable() {
  // Leaving before the reservation means that a component about to be switched off holds no keys.
  if (!StayOn()) return false;
  ReserveKeys(true);
  // This name is tested before the pages, so it cannot open a page that bears it. A name that
  // matches no page leaves the window closed, with the keys ready to open it.
  if (StartPage() == "Statistics")
    ShowStats(true);  // the overlay alone, the window closed
  else if (!StartPage().empty() && SelectPage(StartPage()))
    Show(true);
  return true;
}

void DeveloperConsoleWindow::Disable() {
  ReserveKeys(false);
}

void DeveloperConsoleWindow::Destroy() {
  ReserveKeys(false);
  // Dispose runs while the instances are still held; clearing the list then drops the console's
  // share in them.
  for (const auto& console : consoleInstances) console->Dispose();
  consoleInstances.clear();
}

void DeveloperConsoleWindow::ReserveKeys(bool reserve) {
  // Makes repeated calls harmless to the balance: Disable followed by Destroy releases each key
  // once.
  if (reserve == keysReserved_) return;
  keysReserved_ = reserve;
  // Release walks the same list as the reservation did, so activationKeyCode must stay unchanged
  // while the keys are held.
  for (const engine::KeyCode key : activationKeyCode) {
    if (reserve)
      engine::ImmediateGui::ReserveKey(key);
    else
      engine::ImmediateGui::ReleaseKey(key);
  }
}

bool DeveloperConsoleWindow::SelectPage(std::string_view name) {
  // The match is exact, including case, and the first one wins. Without a match the current tab
  // stays selected.
  for (std::size_t i = 0; i < consoleInstances.size(); ++i)
    if (consoleInstances[i]->Name() == name) {
      currentToolbarIndex = static_cast<int>(i);
      return true;
    }
  return false;
}

void DeveloperConsoleWindow::OnGUI() {
  // The ImGui calls below are valid only between the start and the end of a frame.
  if (!engine::ImmediateGui::InFrame()) return;
  // The skin for this pass; the previous look comes back after it.
  const ImGuiStyle previous = ImGui::GetStyle();
  const float previousScale = ImGui::GetIO().FontGlobalScale;
  if (const GUISkin* skin = CustomSkin()) {
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg] = ToImGui(skin->windowBackground);
    // The skin scales what was set before: a previous 1.5 with a skin scale of 2 gives 3. Without
    // the restore at the end, this would multiply again on every pass.
    ImGui::GetIO().FontGlobalScale = previousScale * skin->fontScale;
  }
  // The false argument turns key repeat off, so holding a key toggles once. Each key toggles by
  // itself: two pressed in the same frame cancel out. Coming before the drawing, a toggle shows in
  // this same pass.
  for (const engine::KeyCode key : activationKeyCode)
    if (ImGui::IsKeyPressed(engine::ImmediateGui::KeyIndex(key), false)) Show(!isVisible);
  if (isVisible) DrawWindow();
  if (showStats) DrawStats();
  ImGui::GetStyle() = previous;
  ImGui::GetIO().FontGlobalScale = previousScale;
}

void DeveloperConsoleWindow::DrawWindow() {
  const auto w = static_cast<float>(engine::Screen::Width());
  const auto h = static_cast<float>(engine::Screen::Height());
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(w, h));
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                      ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin("Developer Console", nullptr, kFlags)) {
    if (ImGui::Button("Close")) Show(false);
    ImGui::SameLine();
    if (ImGui::Button("Toggle Stats")) showStats = !showStats;
    const std::string version = "v" + version_;
    // Right-aligns the version: with the content edge at 1000 and a text 60 wide it starts at 940.
    // The maximum keeps it from going left of the cursor's x in a narrow window.
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x -
                                                         ImGui::CalcTextSize(version.c_str()).x));
    ImGui::TextUnformatted(version.c_str());
    GUIUtility::DrawSeparator(false, 2);

    constexpr int kPerRow = 4;
    // Four cells have three gaps between them: 800 available with a spacing of 8 gives (800 - 24)
    // / 4 = 194.
    const float cell =
        (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x * (kPerRow - 1)) /
        kPerRow;
    for (std::size_t i = 0; i < consoleInstances.size(); ++i) {
      if (i % kPerRow != 0) ImGui::SameLine();
      // The index as ID keeps two pages with the same name apart for ImGui.
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::Selectable(consoleInstances[i]->Name().c_str(),
                            static_cast<int>(i) == currentToolbarIndex, 0,
                            ImVec2(std::max(cell, 1.0f), 0)))
        currentToolbarIndex = static_cast<int>(i);
      ImGui::PopID();
    }
    // The check covers an empty page list, where index 0 is already out of range. As the tabs come
    // first, a click shows its page in this same pass.
    if (currentToolbarIndex >= 0 &&
        currentToolbarIndex < static_cast<int>(consoleInstances.size())) {
      ImGui::BeginChild("page");
      consoleInstances[static_cast<std::size_t>(currentToolbarIndex)]->OnGUI();
      ImGui::EndChild();
    }
  }
  // ImGui needs End after every Begin, even one that returned false, so it stands outside the
  // condition.
  ImGui::End();
}

void DeveloperConsoleWindow::RecordFrameTime(float seconds) {
  // Overwrites the oldest sample; after slot 59 the index wraps to 0, which keeps it within the
  // array.
  deltaTimes[static_cast<std::size_t>(index)] = seconds;
  index = (index + 1) % numSamples;
}

float DeveloperConsoleWindow::AverageFrameTime() const {
  float sum = 0;
  for (const float t : deltaTimes) sum += t;
  // Divides by the full ring. Slots not yet written count as their initial zero, so the figure
  // settles once 60 frames are recorded.
  return sum / numSamples;
}

std::string DeveloperConsoleWindow::FrameRateText() const {
  const float average = AverageFrameTime();
  char text[64];
  // An average of 0.02 seconds prints "50.0 FPS (20.0ms)". The floor prevents a division by zero
  // and caps the rate at about 100000.
  std::snprintf(text, sizeof text, "%.1f FPS (%.1fms)", 1.0 / std::max(average, 0.00001f),
                average * 1000.0);
  return text;
}

const std::string& DeveloperConsoleWindow::MemoryText() {
  const engine::MemoryCounters memory = engine::MemoryProfiler::Read();
  const auto mb = [](std::uint64_t bytes) {
    return static_cast<double>(static_cast<float>(bytes) * (1.0f / 1048576.0f));
  };
  char line[96];
  // The text is built in a member and returned by reference, so the next call overwrites what an
  // earlier caller still refers to.
  stringBuilder.clear();
  std::snprintf(line, sizeof line, "  Script Heap Size: %.2f MB\n", mb(memory.heapSize));
  stringBuilder += line;
  std::snprintf(line, sizeof line, "  Total Allocated Memory: %.2f MB\n", mb(memory.allocated));
  stringBuilder += line;
  std::snprintf(line, sizeof line, "  Reserved Memory: %.2f MB\n", mb(memory.reserved));
  stringBuilder += line;
  std::snprintf(line, sizeof line, "  Unused Reserved Memory: %.2f MB\n",
                mb(memory.unusedReserved));
  stringBuilder += line;
  return stringBuilder;
}

void DeveloperConsoleWindow::DrawStats() {
  // Samples are taken only here, so the ring stands still while the overlay is hidden.
  RecordFrameTime(static_cast<float>(engine::Time::UnscaledDeltaTime()));
  const auto w = static_cast<float>(engine::Screen::Width());
  // On a screen 1920 wide the overlay runs from 1420 to 1870, which leaves 50 free at the right
  // edge.
  ImGui::SetNextWindowPos(ImVec2(w - 500, 19));
  ImGui::SetNextWindowSize(ImVec2(450, 500));
  // The overlay takes no input: the game below it stays playable.
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoResize |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                      ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin("Statistics", nullptr, kFlags)) {
    ImGui::TextUnformatted("Graphics:");
    ImGui::TextUnformatted(MemoryText().c_str());
  }
  ImGui::End();
  // At a fixed place on the screen, over everything.
  const std::string fps = FrameRateText();
  ImGui::GetForegroundDrawList()->AddText(ImVec2(170, 19), IM_COL32_WHITE, fps.c_str());
}

void DeveloperConsole::OnCachedEnable() {
  // A false result means no keys were reserved, so nothing stays held when the object goes
  // inactive.
  if (!window_.Enable()) Node()->SetActive(false);
}

void DeveloperConsole::OnDestroy() {
  window_.Destroy();
  // This override replaces the singleton base's step, so it has to call it explicitly, here after
  // the window has released its keys and pages.
  SceneBehaviourSingleton<DeveloperConsole>::OnDestroy();
}

void DeveloperConsoleLoading::OnCachedEnable() {
  if (!window_.Enable()) Node()->SetActive(false);
}

}  // namespace Quarn
