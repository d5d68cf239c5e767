/*
 * Turns touches, mouse and keys into events on UI nodes. Each Process call serves the selected
 * element first, then the touches, or the mouse when there are none. A pointer's record in
 * pointers_ outlives the frame: the new position and hit are written into it before ProcessPress,
 * ProcessMove and ProcessDrag read them, and the pressed and dragged nodes stay there until
 * release. A touch record is erased on release, while mouse records last until OnDisable.
 */
#include "engine/ui/events/standalone_input_module.h"

#include "engine/core/scene_changes.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/execute_events.h"

ORLIN_DEFINE_TYPE(engine::StandaloneInputModule, engine::BaseInputModule,
                  "Engine.EventSystems.StandaloneInputModule")

namespace engine {

void StandaloneInputModule::Reflect(ClassBuilder<StandaloneInputModule>&) {}

namespace {
// Mouse buttons count down from here, each with a record of its own: button 0 is -1, button 1 is
// -2, button 2 is -3.
constexpr int kMouseLeftId = -1;
}

// `created` tells the caller that the record has no earlier position to measure a delta from. The
// reference holds until the entry is erased, even when other pointers are added.
PointerEventData& StandaloneInputModule::GetPointerData(int id, bool& created) {
  auto& slot = pointers_[id];
  created = !slot;
  if (created) {
    slot = std::make_unique<PointerEventData>(GetEventSystem());
    slot->pointerId = id;
  }
  return *slot;
}

PointerEventData* StandaloneInputModule::GetLastPointerEventData(int pointerId) const {
  const auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.get();
}

bool StandaloneInputModule::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* d = GetLastPointerEventData(pointerId);
  return d && d->pointerEnter;
}

void StandaloneInputModule::Raycast(PointerEventData& data) {
  hits_.clear();
  if (EventSystem* es = GetEventSystem()) es->RaycastAll(data, hits_);
  data.pointerCurrentRaycast = FindFirstRaycast(hits_);
}

void StandaloneInputModule::Process() {
  if (!GetEventSystem()) return;
  // A handler that uses the update event holds back this frame's move event, but not submit or
  // cancel.
  const bool used = SendUpdateEventToSelectedObject();
  if (GetEventSystem()->SendNavigationEvents()) {
    if (!used) SendMoveEventToSelectedObject();
    SendSubmitEventToSelectedObject();
  }
  // Any touch, even one that just ended, keeps the mouse out for this frame.
  if (!ProcessTouchEvents() && Input::MousePresent()) ProcessMouseEvent();
}

bool StandaloneInputModule::ProcessTouchEvents() {
  const std::vector<Touch> touches = Input::Touches();
  for (const Touch& touch : touches) {
    bool created = false;
    PointerEventData& data = GetPointerData(touch.fingerId, created);
    data.Reset();
    // A finger first seen after its Began phase still counts as a press, so its handlers get a
    // down before any up.
    const bool pressed = created || touch.phase == TouchPhase::Began;
    const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    if (created) data.position = touch.position;
    // The delta needs last frame's position, so it is taken before the position is overwritten:
    // from x 100 to 104 gives 4.
    data.delta = pressed ? glm::vec2(0.0f) : touch.position - data.position;
    data.position = touch.position;
    data.button = InputButton::Left;
    // With no node under it, a cancelled touch still sends pointer up to the pressed node, but
    // finds no click handler and no drop target.
    if (touch.phase == TouchPhase::Canceled)
      data.pointerCurrentRaycast = {};
    else
      Raycast(data);
    ProcessPress(data, pressed, released, true);
    if (!released) {
      ProcessMove(data);
      ProcessDrag(data);
    } else {
      // This destroys the record `data` refers to, so nothing may use it afterwards. ProcessPress
      // has already sent the exit.
      pointers_.erase(touch.fingerId);
    }
  }
  return !touches.empty();
}

void StandaloneInputModule::ProcessMouseEvent() {
  const glm::vec2 mouse(Input::MousePosition());
  bool created = false;
  PointerEventData& left = GetPointerData(kMouseLeftId, created);
  left.Reset();
  if (created) left.position = mouse;
  left.delta = mouse - left.position;
  left.position = mouse;
  left.scrollDelta = Input::MouseScrollDelta();
  left.button = InputButton::Left;
  bool buttons = false;
  for (int b = 0; b < Input::kMouseButtons; ++b)
    buttons = buttons || Input::GetMouseButton(b) || Input::GetMouseButtonDown(b) ||
              Input::GetMouseButtonUp(b);
  // Read before the raycast and the handlers, so a UI change they cause differs from the stored
  // count and brings a new raycast next frame.
  const std::uint64_t ui = SceneChanges::UiCount();
  if (created || buttons || left.delta != glm::vec2(0.0f) || left.IsScrolling() ||
      ui != mouseRaycastUi_) {
    Raycast(left);
    mouseRaycastUi_ = ui;
  }
  for (int b = 0; b < Input::kMouseButtons; ++b) {
    PointerEventData& data = b == 0 ? left : GetPointerData(kMouseLeftId - b, created);
    if (b > 0) {
      // The other buttons borrow the left button's position and hit instead of casting again.
      // Their scroll is zero because the wheel is delivered once, from the left record.
      data.Reset();
      data.position = left.position;
      data.delta = left.delta;
      data.scrollDelta = glm::vec2(0.0f);
      data.button = static_cast<InputButton>(b);
      data.pointerCurrentRaycast = left.pointerCurrentRaycast;
    }
    // The press comes before the drag because it sets the press position and drag node that
    // ProcessDrag measures and uses.
    ProcessPress(data, Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b), false);
    if (b == 0) ProcessMove(data);
    ProcessDrag(data);
  }
  if (left.IsScrolling())
    ExecuteEvents::ExecuteHierarchy<ScrollHandler>(left.pointerCurrentRaycast.Node(), left,
                                                   &ScrollHandler::OnScroll);
}

// Compares the nearest select handler with the selection, so pressing a child of the selected
// element keeps it, while pressing empty space clears it. It only deselects; the newly pressed
// element is not selected here.
void StandaloneInputModule::DeselectIfSelectionChanged(SceneNode* over, BaseEventData& data) {
  EventSystem* es = GetEventSystem();
  SceneNode* selectable = ExecuteEvents::GetEventHandler<SelectHandler>(over);
  if (es && selectable != es->CurrentSelected()) es->SetSelected(nullptr, &data);
}

void StandaloneInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released,
                                         bool touch) {
  SceneNode* over = data.pointerCurrentRaycast.Node();
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = glm::vec2(0.0f);
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    DeselectIfSelectionChanged(over, data);
    // A finger does not hover before it lands, so enter is sent ahead of down. The mouse gets its
    // enter from ProcessMove.
    if (touch && data.pointerEnter.Get() != over) HandlePointerExitAndEnter(data, over);
    SceneNode* press = ExecuteEvents::ExecuteHierarchy<PointerDownHandler>(
        over, data, &PointerDownHandler::OnPointerDown);
    // Without a down handler the click handler counts as pressed, so that the release can match
    // it.
    if (!press) press = ExecuteEvents::GetEventHandler<PointerClickHandler>(over);
    const double now = Time::UnscaledTime();
    if (press && press == data.lastPress.Get()) {
      // Presses on one node at 10.0 and 10.2 seconds give a count of 2; a third at 10.6 comes 0.4
      // later and starts again at 1.
      data.clickCount = now - data.clickTime < kMultiClickSeconds ? data.clickCount + 1 : 1;
    } else {
      data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = press;
    data.rawPointerPress = over;
    // The drag node is looked up apart from the press node: a button inside a draggable list takes
    // the press while the list takes the drag.
    data.pointerDrag = ExecuteEvents::GetEventHandler<DragHandler>(over);
    if (SceneNode* drag = data.DragNode())
      ExecuteEvents::Execute<InitializePotentialDragHandler>(
          drag, data, &InitializePotentialDragHandler::OnInitializePotentialDrag);
  }
  if (released) {
    ExecuteEvents::Execute<PointerUpHandler>(data.PressNode(), data,
                                             &PointerUpHandler::OnPointerUp);
    // Looked up from the node now under the pointer, so a release over a different element does
    // not match the pressed node and gives no click.
    SceneNode* clickHandler = ExecuteEvents::GetEventHandler<PointerClickHandler>(over);
    if (data.PressNode() && data.PressNode() == clickHandler && data.eligibleForClick)
      ExecuteEvents::Execute<PointerClickHandler>(clickHandler, data,
                                                  &PointerClickHandler::OnPointerClick);
    // Drop goes out before end drag, and the drag fields are cleared only after both, so handlers
    // can still read what was dragged.
    if (data.DragNode() && data.dragging)
      ExecuteEvents::ExecuteHierarchy<DropHandler>(over, data, &DropHandler::OnDrop);
    data.eligibleForClick = false;
    // Kept for the click count of the next press. A press node destroyed meanwhile leaves the
    // older value.
    if (data.PressNode()) data.lastPress = data.pointerPress;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    if (data.DragNode() && data.dragging)
      ExecuteEvents::Execute<EndDragHandler>(data.DragNode(), data, &EndDragHandler::OnEndDrag);
    data.dragging = false;
    data.pointerDrag = nullptr;
    if (touch) {
      HandlePointerExitAndEnter(data, nullptr);  // the finger is gone
    } else if (over != data.EnterNode()) {
      HandlePointerExitAndEnter(data, nullptr);
      HandlePointerExitAndEnter(data, over);
    }
  }
}

void StandaloneInputModule::ProcessMove(PointerEventData& data) {
  HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.Node());
}

void StandaloneInputModule::ProcessDrag(PointerEventData& data) {
  SceneNode* drag = data.DragNode();
  if (!drag || !data.IsPointerMoving()) return;
  if (!data.dragging) {
    const float threshold = static_cast<float>(GetEventSystem()->PixelDragThreshold());
    const glm::vec2 moved = data.pressPosition - data.position;
    // Squares are compared to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 and
    // just begins the drag. A handler that clears useDragThreshold after the press lets any
    // movement begin it.
    if (!data.useDragThreshold || glm::dot(moved, moved) >= threshold * threshold) {
      ExecuteEvents::Execute<BeginDragHandler>(drag, data, &BeginDragHandler::OnBeginDrag);
      data.dragging = true;
      data.eligibleForClick = false;  // a press that turned into a drag is no click
    }
  }
  if (!data.dragging) return;
  if (data.PressNode() && data.PressNode() != data.DragNode()) {
    // The element that took the press hands the pointer over to the one dragged.
    ExecuteEvents::Execute<PointerUpHandler>(data.PressNode(), data,
                                             &PointerUpHandler::OnPointerUp);
    // Cleared so that the pointer up is sent once: later drag frames skip this block, and the
    // release finds no pressed node.
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  // Read again because the handlers above may have destroyed the dragged node.
  if (SceneNode* d = data.DragNode())
    ExecuteEvents::Execute<DragHandler>(d, data, &DragHandler::OnDrag);
}

// A drag under way gets its end and hovering its exit, but no pointer up, click or drop is sent.
void StandaloneInputModule::Release(PointerEventData& data) {
  if (data.DragNode() && data.dragging)
    ExecuteEvents::Execute<EndDragHandler>(data.DragNode(), data, &EndDragHandler::OnEndDrag);
  data.dragging = false;
  data.pointerDrag = nullptr;
  data.pointerPress = nullptr;
  HandlePointerExitAndEnter(data, nullptr);
}

void StandaloneInputModule::OnDisable() {
  for (auto& [id, data] : pointers_) Release(*data);
  pointers_.clear();
}

// Process has already checked the event system, so these three senders use it without a test.
bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
  EventSystem* es = GetEventSystem();
  SceneNode* selected = es->CurrentSelected();
  if (!selected) return false;
  BaseEventData data(es);
  ExecuteEvents::Execute<UpdateSelectedHandler>(selected, data,
                                                &UpdateSelectedHandler::OnUpdateSelected);
  return data.Used();
}

void StandaloneInputModule::SendMoveEventToSelectedObject() {
  EventSystem* es = GetEventSystem();
  SceneNode* selected = es->CurrentSelected();
  if (!selected) return;
  AxisEventData data(es);
  // Later tests win, so Left and Up going down in one frame move up. Only the frame of the key
  // press counts; holding a key does not repeat.
  if (Input::GetKeyDown(KeyCode::LeftArrow)) data.moveDir = MoveDirection::Left;
  if (Input::GetKeyDown(KeyCode::RightArrow)) data.moveDir = MoveDirection::Right;
  if (Input::GetKeyDown(KeyCode::UpArrow)) data.moveDir = MoveDirection::Up;
  if (Input::GetKeyDown(KeyCode::DownArrow)) data.moveDir = MoveDirection::Down;
  if (data.moveDir == MoveDirection::None) return;
  data.moveVector = {Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical")};
  ExecuteEvents::Execute<MoveHandler>(selected, data, &MoveHandler::OnMove);
}

void StandaloneInputModule::SendSubmitEventToSelectedObject() {
  EventSystem* es = GetEventSystem();
  SceneNode* selected = es->CurrentSelected();
  if (!selected) return;
  // Submit and cancel share this object, so if both fire in one frame the cancel handlers see
  // whatever the submit handlers left in it.
  BaseEventData data(es);
  if (Input::GetButtonDown("Submit"))
    ExecuteEvents::Execute<SubmitHandler>(selected, data, &SubmitHandler::OnSubmit);
  if (Input::GetButtonDown("Cancel"))
    ExecuteEvents::Execute<CancelHandler>(selected, data, &CancelHandler::OnCancel);
}

}  // namespace engine
