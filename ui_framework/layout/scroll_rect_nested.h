// A scroll view inside another: a drag across the axes it scrolls (mostly horizontal when it
// does not scroll horizontally, mostly vertical when it does not scroll vertically) is handed
// to the outer scroll view for the whole gesture; other drags scroll this one.
#pragma once

#include "engine/ui/controls/scroll_rect.h"

namespace Quarn {

class ScrollRectNested : public engine::ScrollRect {
 public:
  engine::ScrollRect* ParentScrollRect() const { return parentScrollRect.Get(); }
  void SetParentScrollRect(engine::ScrollRect* value) { parentScrollRect = value; }
  bool RoutingToParent() const { return routeToParent; }

  void OnInitializePotentialDrag(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  ORLIN_REFLECT(ScrollRectNested);

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::ScrollRect> parentScrollRect;
  bool routeToParent = false;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::ScrollRectNested)
