// The handler interfaces a component implements to take an event; the event system delivers
// each event to the first node up the hierarchy from the target that has a live handler of its
// kind, and calls every live handler of that kind on that node.
#pragma once

#include "engine/ui/events/event_data.h"

namespace engine {

// The event kinds by number, as stored by components bound to one kind (button tweens).
enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  UpdateSelected = 8,
  Select = 9,
  Deselect = 10,
  Move = 11,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
  Submit = 15,
  Cancel = 16,
};

#define ORLIN_EVENT_HANDLER(Name, Method, Data) \
  class Name {                                  \
   public:                                      \
    virtual ~Name() = default;                  \
    virtual void Method(Data& eventData) = 0;   \
  };

ORLIN_EVENT_HANDLER(PointerEnterHandler, OnPointerEnter, PointerEventData)
ORLIN_EVENT_HANDLER(PointerExitHandler, OnPointerExit, PointerEventData)
ORLIN_EVENT_HANDLER(PointerDownHandler, OnPointerDown, PointerEventData)
ORLIN_EVENT_HANDLER(PointerUpHandler, OnPointerUp, PointerEventData)
ORLIN_EVENT_HANDLER(PointerClickHandler, OnPointerClick, PointerEventData)
ORLIN_EVENT_HANDLER(InitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
ORLIN_EVENT_HANDLER(BeginDragHandler, OnBeginDrag, PointerEventData)
ORLIN_EVENT_HANDLER(DragHandler, OnDrag, PointerEventData)
ORLIN_EVENT_HANDLER(EndDragHandler, OnEndDrag, PointerEventData)
ORLIN_EVENT_HANDLER(DropHandler, OnDrop, PointerEventData)
ORLIN_EVENT_HANDLER(ScrollHandler, OnScroll, PointerEventData)
ORLIN_EVENT_HANDLER(UpdateSelectedHandler, OnUpdateSelected, BaseEventData)
ORLIN_EVENT_HANDLER(SelectHandler, OnSelect, BaseEventData)
ORLIN_EVENT_HANDLER(DeselectHandler, OnDeselect, BaseEventData)
ORLIN_EVENT_HANDLER(MoveHandler, OnMove, AxisEventData)
ORLIN_EVENT_HANDLER(SubmitHandler, OnSubmit, BaseEventData)
ORLIN_EVENT_HANDLER(CancelHandler, OnCancel, BaseEventData)

#undef ORLIN_EVENT_HANDLER

}  // namespace engine
