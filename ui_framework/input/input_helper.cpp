/*
 * Answers touch queries from the engine's touches or, failing those, from the mouse buttons. The
 * position, phase and finger id queries prefer a real touch whenever one exists, while TouchCount,
 * GetTouch and Touches also look at the platform. The first use of State sets up the shared data
 * and, where the mouse stands in, starts a routine that records the mouse position at the end of
 * each frame. MouseTouch subtracts that position to get the movement of the current frame.
 */
#include "ui_framework/input/input_helper.h"

#include <limits>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "foundation/jobs/tasklet.h"

namespace Quarn {

namespace {

// Runs without end and writes through the pointer it was given, which must therefore outlive it;
// State passes the address of a static.
engine::Routine TrackMouse(glm::vec2* lastPosition) {
  for (;;) {
    co_await engine::WaitForEndOfFrame{};
    *lastPosition = glm::vec2(engine::Input::MousePosition());
  }
}

}  // namespace

InputHelper::StateData& InputHelper::State() {
  static StateData state;
  // The hook is registered once. It assigns a fresh value to the same object, so the address stays
  // valid and the next call initializes again.
  static const bool hooked = [] {
    engine::Engine::AddResetHook([] { state = StateData{}; });
    return true;
  }();
  (void)hooked;
  if (!state.initialized) {
    state.initialized = true;
    // Starting from the current position makes the first delta zero instead of a jump from the
    // origin.
    state.lastPosition = glm::vec2(engine::Input::MousePosition());
    // Where the mouse stands in, deltas are taken against the end of the previous frame.
    if (engine::Application::IsEditor() || !engine::Input::TouchSupported())
      Tasklet::Create(TrackMouse(&state.lastPosition));
  }
  return state;
}

bool InputHelper::TouchMode() {
  return !engine::Application::IsEditor() && engine::Input::TouchSupported();
}

bool InputHelper::IsInputAvailable() {
  return HasTouches() || engine::Input::GetMouseButton(0);
}

bool InputHelper::IsMouseInputAvailable() {
  return engine::Input::GetMouseButton(0);
}

glm::vec3 InputHelper::GetMouseScreenPosition() {
  // Zero also stands for "not pressed", so callers who must tell it from the screen corner should
  // ask IsMouseInputAvailable first.
  return engine::Input::GetMouseButton(0) ? engine::Input::MousePosition() : glm::vec3(0.0f);
}

glm::vec3 InputHelper::GetInputScreenPosition() {
  if (HasTouches()) return glm::vec3(engine::Input::GetTouch(0).position, 0.0f);
  return GetMouseScreenPosition();
}

glm::vec3 InputHelper::GetInputWorldPosition(const glm::vec3& worldReferencePoint) {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return glm::vec3(0.0f);
  const glm::vec3 screen = GetInputScreenPosition();
  // The straight distance from camera to point is used as the depth: a camera at (0, 0, -10) and a
  // reference at the origin give 10.
  const float depth =
      glm::distance(camera->Node()->GetTransform()->Position(), worldReferencePoint);
  return camera->ScreenToWorldPoint({screen.x, screen.y, depth});
}

glm::vec3 InputHelper::Acceleration() {
  const glm::vec3 a = engine::Input::Acceleration();
  return {-a.y, a.x, a.z};
}

int InputHelper::TouchCount() {
  if (TouchMode()) return engine::Input::TouchCount();
  int held = 0;
  // Each held button adds 1, so two held buttons count as two touches.
  for (int b = 0; b < engine::Input::kMouseButtons; ++b) held += engine::Input::GetMouseButton(b);
  return held;
}

glm::vec2 InputHelper::GetTouchLocation(int fingerId) {
  if (HasTouches()) {
    for (const engine::Touch& t : engine::Input::Touches())
      if (t.fingerId == fingerId) return t.position;
    return glm::vec2(0.0f);
  }
  // With the mouse the finger id is not looked at: any id gets the position while the primary
  // button is held, else zero.
  return glm::vec2(GetMouseScreenPosition());
}

engine::TouchPhase InputHelper::GetTouchPhase(int fingerId) {
  if (HasTouches()) {
    for (const engine::Touch& t : engine::Input::Touches())
      if (t.fingerId == fingerId) return t.phase;
    return engine::TouchPhase::Ended;
  }
  // Without touches the finger id is taken as a button number. A held button reports Moved even
  // when the mouse rests, unlike in MouseTouch, and an idle one reports Ended.
  if (engine::Input::GetMouseButtonDown(fingerId)) return engine::TouchPhase::Began;
  if (engine::Input::GetMouseButton(fingerId) && !engine::Input::GetMouseButtonUp(fingerId))
    return engine::TouchPhase::Moved;
  return engine::TouchPhase::Ended;
}

std::vector<glm::vec3> InputHelper::TouchPositions() {
  std::vector<glm::vec3> out;
  if (HasTouches()) {
    for (const engine::Touch& t : engine::Input::Touches()) out.emplace_back(t.position, 0.0f);
    return out;
  }
  // Without touches there is still one entry, zero when the primary button is up, whereas
  // FingerIds is then empty.
  out.push_back(GetMouseScreenPosition());
  return out;
}

std::vector<int> InputHelper::FingerIds() {
  std::vector<int> out;
  if (HasTouches()) {
    for (const engine::Touch& t : engine::Input::Touches()) out.push_back(t.fingerId);
  } else if (engine::Input::GetMouseButton(0)) {
    out.push_back(0);
  }
  return out;
}

engine::Touch InputHelper::MouseTouch(int button) {
  StateData& s = State();
  engine::Touch t;
  t.fingerId = button;
  t.position = glm::vec2(engine::Input::MousePosition());
  t.deltaPosition = t.position - s.lastPosition;
  t.deltaTime = static_cast<float>(engine::Time::DeltaTime());
  t.tapCount = 1;
  const glm::vec2 d = t.position - s.lastPosition;
  // A press is tested first, so a button pressed and released within one frame reports Began.
  if (engine::Input::GetMouseButtonDown(button))
    t.phase = engine::TouchPhase::Began;
  else if (engine::Input::GetMouseButtonUp(button))
    t.phase = engine::TouchPhase::Ended;
  else if (engine::Input::GetMouseButton(button) &&
           glm::dot(d, d) > std::numeric_limits<float>::denorm_min())
    t.phase = engine::TouchPhase::Moved;
  else
    t.phase = engine::TouchPhase::Stationary;
  return t;
}

engine::Touch InputHelper::GetTouch(int index) {
  // A button released this frame still counts as active, so that the caller gets to see its Ended
  // phase.
  const bool mouseActive =
      index >= 0 && index < engine::Input::kMouseButtons &&
      (engine::Input::GetMouseButton(index) || engine::Input::GetMouseButtonUp(index));
  if (TouchMode() || !mouseActive) {
    if (index >= 0 && index < engine::Input::TouchCount()) return engine::Input::GetTouch(index);
    engine::Touch none;
    none.fingerId = -1;
    none.phase = engine::TouchPhase::Canceled;
    return none;
  }
  return MouseTouch(index);
}

const std::vector<engine::Touch>& InputHelper::Touches() {
  StateData& s = State();
  if (engine::Application::IsMobilePlatform() && !engine::Application::IsEditor())
    return engine::Input::Touches();
  // Only the mouse path fills this list; on a mobile device the engine's own list was returned
  // above.
  s.touches.clear();
  for (int b = 0; b < engine::Input::kMouseButtons; ++b)
    if (engine::Input::GetMouseButton(b) || engine::Input::GetMouseButtonUp(b))
      s.touches.push_back(MouseTouch(b));
  return s.touches;
}

}  // namespace Quarn
