// The scene's event system and pointer input module, tuned for phones: the drag threshold is
// scaled to the screen's density, and multi-touch is switched as the scene says.
#pragma once

#include "engine/ui/events/event_system.h"
#include "engine/ui/events/standalone_input_module.h"

namespace Quarn {

class AdvancedEventSystem : public engine::EventSystem {
 public:
  // threshold = referencePixelDrag x dpi / referenceDPI, rounded half to even. A screen that
  // reports no density (or a reference of 0) keeps the reference drag itself.
  void UpdatePixelDrag();
  static int PixelDragFor(float referencePixelDrag, int referenceDPI, float screenDpi);

  ORLIN_REFLECT(AdvancedEventSystem);

 protected:
  // The threshold is taken once, when the system first goes live.
  void OnEnable() override;

 private:
  bool pixelDragSet = false;
  int referenceDPI = 100;
  float referencePixelDrag = 8.0f;
};

class AdvancedInputModule : public engine::StandaloneInputModule {
 public:
  // The current event system's input module when its class is exactly this one; else null.
  static AdvancedInputModule* Current();
  engine::PointerEventData* GetLastPointerEventDataPublic(int id) const {
    return GetLastPointerEventData(id);
  }
  bool MultiTouchEnabled() const { return multiTouchEnabled; }
  void SetMultiTouchEnabled(bool v) { multiTouchEnabled = v; }

  ORLIN_REFLECT(AdvancedInputModule);

 protected:
  void OnEnable() override;

 private:
  bool multiTouchEnabled = true;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::AdvancedEventSystem)
ORLIN_DECLARE_TYPE(Quarn::AdvancedInputModule)
