/*
 * Sets the drag threshold from the screen's density when the event system is first enabled, and
 * applies the multi-touch setting whenever the input module is enabled.
 */
#include "ui_framework/input/advanced_event_system.h"

#include <cmath>
#include <typeinfo>

#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace Quarn {

// The negated comparison also catches a density that is not a number, which a plain test for zero
// or less would let through.
int AdvancedEventSystem::PixelDragFor(float referencePixelDrag, int referenceDPI, float dpi) {
  // A zero density would make dragging start at the first pixel (every tap a drag).
  if (!(dpi > 0.0f) || referenceDPI <= 0 || !std::isfinite(dpi))
    return static_cast<int>(std::nearbyint(referencePixelDrag));
  // With the defaults of 8 and 100, a 320 dpi screen gives 25.6, so 26 pixels.
  return static_cast<int>(
      std::nearbyint(referencePixelDrag * dpi / static_cast<float>(referenceDPI)));
}

void AdvancedEventSystem::UpdatePixelDrag() {
  SetPixelDragThreshold(PixelDragFor(referencePixelDrag, referenceDPI, engine::Screen::Dpi()));
}

void AdvancedEventSystem::OnEnable() {
  EventSystem::OnEnable();
  // A threshold set by other code after the first enable survives later ones.
  if (pixelDragSet) return;
  pixelDragSet = true;
  UpdatePixelDrag();
}

void AdvancedEventSystem::Reflect(engine::ClassBuilder<AdvancedEventSystem>& b){
    ORLIN_PRIVATE_FIELDS(b, referenceDPI, referencePixelDrag)}

AdvancedInputModule* AdvancedInputModule::Current() {
  engine::EventSystem* system = engine::EventSystem::Current();
  engine::BaseInputModule* module = system ? system->CurrentInputModule() : nullptr;
  if (!module || typeid(*module) != typeid(AdvancedInputModule)) return nullptr;
  return static_cast<AdvancedInputModule*>(module);
}

void AdvancedInputModule::OnEnable() {
  StandaloneInputModule::OnEnable();
  // The setter only stores the flag, so a change takes effect at the next enable.
  engine::Input::SetMultiTouchEnabled(multiTouchEnabled);
}

void AdvancedInputModule::Reflect(engine::ClassBuilder<AdvancedInputModule>& b) {
  ORLIN_PRIVATE_FIELDS(b, multiTouchEnabled)
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::AdvancedEventSystem, "Quarn.AdvancedEventSystem")
ORLIN_CLASS(Quarn::AdvancedInputModule, "Quarn.AdvancedInputModule")
