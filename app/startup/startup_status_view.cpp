/*
 * Builds a full-screen canvas with a title, a progress bar and a status line, and keeps it in step
 * with a GameStartup. Create makes the nodes once and fills the view's pointers; after that Update
 * calls Refresh, which polls the startup instead of subscribing to it. StatusText and Progress
 * work from the startup alone, so they can be used without a view.
 */
#include "app/startup/startup_status_view.h"

#include <algorithm>
#include <cstdio>

#include "app/startup/game_startup.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"

namespace orlin {

namespace {

using engine::RectTransform;
using engine::SceneNode;

// A child of `parent` anchored between `anchorMin` and `anchorMax` (fractions of the parent),
// inset by `offsetMin` / `offsetMax` canvas units.
SceneNode* Element(const char* name, SceneNode* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                   glm::vec2 offsetMin = glm::vec2(0), glm::vec2 offsetMax = glm::vec2(0)) {
  SceneNode* n = SceneNode::CreateWithRectTransform(name, parent);
  RectTransform* rt = n->GetRectTransform();
  rt->SetAnchorMin(anchorMin);
  rt->SetAnchorMax(anchorMax);
  rt->SetPivot({0.5f, 0.5f});
  rt->SetOffsetMin(offsetMin);
  rt->SetOffsetMax(offsetMax);
  return n;
}

engine::Text* Label(const char* name, SceneNode* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                    float size, const engine::Color& color) {
  auto* t = Element(name, parent, anchorMin, anchorMax)->AddComponent<engine::Text>();
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(engine::TextAnchor::MiddleCenter);
  // Labels only show text, so they must not catch taps.
  t->SetRaycastTarget(false);
  return t;
}

}  // namespace

StartupStatusView* StartupStatusView::Create(const GameStartup& startup) {
  SceneNode* root = SceneNode::CreateWithRectTransform("Startup status");
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(1000);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({540, 960});
  scaler->SetMatchWidthOrHeight(0.5f);
  auto* view = root->AddComponent<StartupStatusView>();
  // Only the address is kept, so the startup must outlive the view.
  view->startup_ = &startup;

  // Everything visible hangs under this child and not directly under the root. Refresh switches
  // the child off while the root stays active, so Update keeps running and can switch it on again.
  SceneNode* content = Element("Content", root, {0, 0}, {1, 1});
  view->content_ = content;
  auto* background = content->AddComponent<engine::Image>();
  background->SetColor({0.16f, 0.30f, 0.20f, 1});
  Label("Title", content, {0, 0.55f}, {1, 0.70f}, 64, {0.96f, 0.92f, 0.75f, 1})->SetText("Orlin");

  SceneNode* bar = Element("Bar", content, {0.15f, 0.42f}, {0.85f, 0.44f});
  bar->AddComponent<engine::Image>()->SetColor({0.08f, 0.16f, 0.10f, 1});
  // Inset by 2 units on every side, so the darker bar shows around the fill as a frame: the lower
  // corner moves by +2, the upper one by -2.
  SceneNode* fill = Element("Fill", bar, {0, 0}, {1, 1}, {2, 2}, {-2, -2});
  view->fill_ = fill->AddComponent<engine::Image>();
  view->fill_->SetColor({0.55f, 0.80f, 0.35f, 1});
  view->fill_->SetType(engine::Image::Type::Filled);
  view->fill_->SetFillMethod(engine::Image::FillMethod::Horizontal);
  view->fill_->SetFillOrigin(0);
  view->status_ = Label("Status", content, {0, 0.34f}, {1, 0.40f}, 20, {0.90f, 0.94f, 0.88f, 1});
  view->Refresh();
  return view;
}

std::string StartupStatusView::StatusText(const GameStartup& startup) {
  char text[96];
  // Built as a string and not in the fixed buffer, because the failure text can have any length.
  if (!startup.Ready() && !startup.DataFailure().empty())
    return "game data failed at " + std::to_string(startup.Total() - startup.Left()) + " of " +
           std::to_string(startup.Total()) + " (" + startup.DataFailure() + ")";
  if (startup.Ready())
    std::snprintf(text, sizeof text, "game data ready (%zu tables downloaded)",
                  startup.ContentDownloads());
  else if (startup.Total() > 0)
    std::snprintf(text, sizeof text, "game data loading (%d of %d loaded)",
                  startup.Total() - startup.Left(), startup.Total());
  else
    std::snprintf(text, sizeof text, "game data not started");
  return text;
}

float StartupStatusView::Progress(const GameStartup& startup) {
  if (startup.Ready()) return 1.0f;
  // Total is -1 until the first progress report, and 0 would divide by zero; both give an empty
  // bar.
  if (startup.Total() <= 0) return 0.0f;
  // With 3 of 12 loads left this is 9 / 12 = 0.75.
  return std::clamp(
      static_cast<float>(startup.Total() - startup.Left()) / static_cast<float>(startup.Total()),
      0.0f, 1.0f);
}

bool StartupStatusView::Showing() const {
  return content_ && content_->ActiveSelf();
}

void StartupStatusView::Update() {
  Refresh();
}

void StartupStatusView::Refresh() {
  // Another camera or canvas means a scene draws: the screen is its own.
  const auto* ownCanvas = Node()->GetComponent<engine::Canvas>();
  bool other = engine::Camera::AllCamerasCount() > 0;
  // The view's own canvas is skipped, or the view would hide itself at once. Nested canvases do
  // not count, only root ones.
  for (const engine::Canvas* c : engine::Canvas::LiveCanvases())
    if (c != ownCanvas && c->IsRootCanvas()) other = true;
  content_->SetActive(!other);
  if (other) return;
  fill_->SetFillAmount(Progress(*startup_));
  const std::string status = StatusText(*startup_);
  if (status_->GetText() != status) status_->SetText(status);
}

}  // namespace orlin
