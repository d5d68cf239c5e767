/*
 * Keeps the display's size, density, safe area and sleep timeout as process-wide values behind
 * static accessors, which other rendering code such as the frame buffer reads.
 */
#include "engine/render/screen.h"

#include "engine/core/scene_changes.h"

namespace engine {

namespace {
int width = 1280;
int height = 720;
float dpi = 96.0f;
Rect safeArea;  // empty: the whole screen
int sleepTimeout = Screen::SystemSetting;
}  // namespace

int Screen::Width() {
  return width;
}
int Screen::Height() {
  return height;
}
float Screen::Dpi() {
  return dpi;
}
// Clamps both sides to at least 1: a 0 x 600 window is stored as 1 x 600.
void Screen::SetResolution(int w, int h) {
  SceneChanges::Mark();
  width = w > 0 ? w : 1;
  height = h > 0 ? h : 1;
}
void Screen::SetDpi(float d) {
  dpi = d;
}
Rect Screen::SafeArea() {
  // Tested at read time, so the fallback follows later resolution changes.
  if (safeArea.width <= 0 || safeArea.height <= 0)
    return Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
  return safeArea;
}
void Screen::SetSafeArea(Rect area) {
  safeArea = area;
}
int Screen::SleepTimeout() {
  return sleepTimeout;
}
void Screen::SetSleepTimeout(int seconds) {
  sleepTimeout = seconds;
}
void Screen::Reset() {
  safeArea = Rect();
  sleepTimeout = SystemSetting;
  width = 1280;
  height = 720;
  dpi = 96.0f;
}

}  // namespace engine
