// The pointer input module for touches and the mouse (the mouse stands in for a touch where
// there are none), with key navigation of the selected element. Per pointer, in this order:
// press (down; a potential drag), move (exit and enter), drag (begin once past the threshold,
// then drag), release (up, click when released over the element that took the press and no
// drag began, drop, end drag, then exit for touches). A wheel turn scrolls the element under
// the mouse. Submit and cancel (Return or Space, Escape: the back key) go to the selected
// element.
#pragma once

#include <map>
#include <memory>

#include "engine/ui/events/base_input_module.h"

namespace engine {

class StandaloneInputModule : public BaseInputModule {
 public:
  void Process() override;
  bool IsPointerOverGameObject(int pointerId) const override;
  // The pointer data of `pointerId` from the last frame it was seen; null when none.
  PointerEventData* GetLastPointerEventData(int pointerId) const;
  // Presses within this many seconds on one element count up the click count.
  static constexpr double kMultiClickSeconds = 0.3;

  ORLIN_REFLECT(StandaloneInputModule);

 protected:
  void OnDisable() override;

 private:
  PointerEventData& GetPointerData(int id, bool& created);
  void Raycast(PointerEventData& data);
  bool ProcessTouchEvents();
  void ProcessMouseEvent();
  void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch);
  void ProcessMove(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  void DeselectIfSelectionChanged(SceneNode* over, BaseEventData& data);
  bool SendUpdateEventToSelectedObject();
  void SendMoveEventToSelectedObject();
  void SendSubmitEventToSelectedObject();
  // Ends what a pointer started (a drag, hovering) when it goes away without a release.
  void Release(PointerEventData& data);

  std::vector<RaycastResult> hits_;  // reused by Raycast
  // The mouse is raycast again only when it moved, scrolled or has a button down or changing,
  // or the UI changed (SceneChanges::UiCount) since its last raycast.
  std::uint64_t mouseRaycastUi_ = ~0ull;

  std::map<int, std::unique_ptr<PointerEventData>> pointers_;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::StandaloneInputModule)
