// A small UI scene for the toolkit's tests: an overlay canvas of the screen's size with a
// graphic raycaster, an event system with the standalone input module, and boxes (plain
// graphics) placed by screen rectangle.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/events/standalone_input_module.h"

namespace engine::testing_ui {

class Box final : public Graphic {};

// Records every pointer event that reaches its node as "<node>:<event>".
class Recorder final : public Behaviour,
                       public PointerEnterHandler,
                       public PointerExitHandler,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerClickHandler,
                       public InitializePotentialDragHandler,
                       public BeginDragHandler,
                       public DragHandler,
                       public EndDragHandler,
                       public DropHandler,
                       public ScrollHandler {
 public:
  std::vector<std::string>* log = nullptr;
  bool logInitDrag = false;  // every press on a drag handler initialises a potential drag
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override { Add("click"); }
  void OnInitializePotentialDrag(PointerEventData&) override {
    if (logInitDrag) Add("init-drag");
  }
  void OnBeginDrag(PointerEventData&) override { Add("begin-drag"); }
  void OnDrag(PointerEventData&) override { Add("drag"); }
  void OnEndDrag(PointerEventData&) override { Add("end-drag"); }
  void OnDrop(PointerEventData&) override { Add("drop"); }
  void OnScroll(PointerEventData&) override { Add("scroll"); }

 private:
  void Add(const char* what) {
    if (log) log->push_back(Node()->Name() + ":" + what);
  }
};

struct UiScene {
  SceneNode* canvas = nullptr;
  EventSystem* events = nullptr;

  explicit UiScene(int width = 800, int height = 600) {
    Screen::SetResolution(width, height);
    canvas = SceneNode::CreateWithRectTransform("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    SceneNode* es = SceneNode::Create("EventSystem");
    events = es->AddComponent<EventSystem>();
    es->AddComponent<StandaloneInputModule>();
    CanvasUpdateRegistry::PerformUpdate();
  }

  // A node under `parent` (the canvas when null) covering `screen` (bottom-left anchored).
  SceneNode* Element(const std::string& name, const Rect& screen, SceneNode* parent = nullptr) {
    SceneNode* n = SceneNode::CreateWithRectTransform(name, parent ? parent : canvas);
    RectTransform* rt = n->GetRectTransform();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta(screen.Size());
    rt->SetPosition(glm::vec3(screen.Position(), 0.0f));
    return n;
  }
  SceneNode* BoxAt(const std::string& name, const Rect& screen, SceneNode* parent = nullptr) {
    SceneNode* n = Element(name, screen, parent);
    n->AddComponent<Box>();
    return n;
  }
  Recorder* Record(SceneNode* node, std::vector<std::string>& log) {
    auto* r = node->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
};

}  // namespace engine::testing_ui
