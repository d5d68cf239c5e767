/*
 * Turns raw touch, mouse, wheel and key events into input state that holds still for a frame.
 * InputInjector drops malformed events and passes the rest through Feed, where the filter may take
 * them; what is left waits in a queue. Input::Update clears the last frame's changes, then runs
 * the queue through the Apply overloads, and an event whose Apply returns false stays queued for
 * the next Update. The getters only read the one shared State, so their answers depend on Update
 * having run first. Typed text and acceleration bypass the queue.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <set>
#include <string>
#include <variant>

#include "engine/core/frame_pump.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// The values index the table in Describe, so the order here and there must match.
enum class TouchEvent { Down, Move, Up, Cancel };

struct TouchRaw {
  TouchEvent kind;
  int fingerId;
  glm::vec2 position;
};
struct MouseMoveRaw {
  glm::vec2 position;
};
struct MouseButtonRaw {
  int button;
  bool down;
};
struct ScrollRaw {
  glm::vec2 delta;
};
struct KeyRaw {
  KeyCode key;
  bool down;
};
using RawEvent = std::variant<TouchRaw, MouseMoveRaw, MouseButtonRaw, ScrollRaw, KeyRaw>;

// Everything a reset forgets, apart from touchSupported. The filter and the pump live in statics
// of their own and so outlast it.
struct State {
  std::deque<RawEvent> queue;
  // In the order the fingers went down: new touches are appended and erasing keeps the order of
  // the rest.
  std::vector<Touch> touches;
  std::set<int> ignoredFingers;  // fingers down while multi-touch was off and another was held
  bool touchSupported = false;
  bool multiTouch = true;
  glm::vec2 mouse{0.0f};
  glm::vec2 mouseDelta{0.0f};
  // held lasts across frames, while down and up mark this frame's changes only. Apply never sets
  // both down and up for one button in the same frame; the key sets below follow the same rule.
  std::array<bool, Input::kMouseButtons> held{};
  std::array<bool, Input::kMouseButtons> down{};
  std::array<bool, Input::kMouseButtons> up{};
  glm::vec2 scroll{0.0f};
  std::set<KeyCode> keysHeld, keysDown, keysUp;
  glm::vec3 acceleration{0.0f};
};

State& S() {
  static State state;
  return state;
}

// Built on first use and given Update and Reset as its callbacks, so input joins the frame only
// once an event has been queued.
FramePump& Pump() {
  static FramePump pump([] { Input::Update(); }, [] { Input::Reset(); });
  return pump;
}

std::function<bool(const InputEvent&)>& Filter() {
  static std::function<bool(const InputEvent&)> filter;
  return filter;
}

// What the filter sees of a raw event.
InputEvent Describe(const RawEvent& e) {
  InputEvent out;
  if (const auto* t = std::get_if<TouchRaw>(&e)) {
    constexpr InputEvent::Kind kinds[] = {InputEvent::Kind::TouchDown, InputEvent::Kind::TouchMove,
                                          InputEvent::Kind::TouchUp, InputEvent::Kind::TouchCancel};
    out.kind = kinds[static_cast<int>(t->kind)];
    out.id = t->fingerId;
    out.position = t->position;
    out.down = t->kind == TouchEvent::Down;
  } else if (const auto* m = std::get_if<MouseMoveRaw>(&e)) {
    out.kind = InputEvent::Kind::MouseMove;
    out.position = m->position;
  } else if (const auto* b = std::get_if<MouseButtonRaw>(&e)) {
    out.kind = InputEvent::Kind::MouseButton;
    out.id = b->button;
    out.down = b->down;
  } else if (const auto* sc = std::get_if<ScrollRaw>(&e)) {
    out.kind = InputEvent::Kind::Scroll;
    out.position = sc->delta;
  } else if (const auto* k = std::get_if<KeyRaw>(&e)) {
    out.kind = InputEvent::Kind::Key;
    out.key = k->key;
    out.down = k->down;
  }
  return out;
}

// The filter runs at once, when the event is fed, not when the frame applies it. An event it takes
// is neither queued nor counted as use of the pump.
void Feed(RawEvent e) {
  if (const auto& filter = Filter(); filter && filter(Describe(e))) return;
  S().queue.push_back(std::move(e));
  Pump().Use();
}

// Positions are subtracted from the previous one and added up, so a single NaN let in here would
// spread to the next delta as well.
bool Finite(const glm::vec2& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

Touch* FindTouch(int fingerId) {
  for (Touch& t : S().touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

// An ended touch stays in the list for the rest of its frame, so the list alone does not tell
// which fingers are down.
bool Ended(const Touch& t) {
  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

// Applies one event; false when it must wait for the next frame (it would undo a change of
// this frame that nobody could see otherwise).
bool Apply(const TouchRaw& e) {
  State& s = S();
  // An ignored finger is swallowed whole, its release included. Only that release makes its next
  // press count, even if the first finger has lifted meanwhile.
  if (s.ignoredFingers.count(e.fingerId)) {
    if (e.kind == TouchEvent::Up || e.kind == TouchEvent::Cancel)
      s.ignoredFingers.erase(e.fingerId);
    return true;
  }
  Touch* t = FindTouch(e.fingerId);
  const float dt = static_cast<float>(Time::UnscaledDeltaTime());
  switch (e.kind) {
    case TouchEvent::Down: {
      if (t && Ended(*t)) return false;  // lifted this frame: the new press comes next frame
      if (t) {                           // already down: a move
        // The phase is left alone here: a repeated press neither restarts the touch nor marks it
        // Moved.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        return true;
      }
      const bool othersHeld =
          std::any_of(s.touches.begin(), s.touches.end(), [](const Touch& x) { return !Ended(x); });
      if (!s.multiTouch && othersHeld) {
        s.ignoredFingers.insert(e.fingerId);
        return true;
      }
      s.touches.push_back(Touch{e.fingerId, e.position, glm::vec2(0.0f), dt, 1, TouchPhase::Began});
      return true;
    }
    case TouchEvent::Move:
      // With no touch the move is dropped (true); on a touch that ended this frame it waits
      // (false). By the next frame that touch is gone, so the move is dropped then, unless a new
      // press comes before it.
      if (!t || Ended(*t)) return !t;
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      t->deltaTime = dt;
      // Began outranks Moved, so that the press is seen: down at (0, 0) and a move to (5, 0) in
      // one frame read as Began at (5, 0) with delta (5, 0).
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      return true;
    case TouchEvent::Up:
    case TouchEvent::Cancel:
      if (!t) return true;
      // Update turns older touches Stationary before applying events, so Began here means the
      // press came in this same Update. The release waits, or the game would never see the press.
      if (t->phase == TouchPhase::Began || Ended(*t)) return false;
      t->deltaPosition += e.position - t->position;
      if (e.kind == TouchEvent::Up) t->position = e.position;
      t->deltaTime = dt;
      t->phase = e.kind == TouchEvent::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      return true;
  }
  return true;
}

// Moves of one frame add up: from (0, 0) to (3, 0) and on to (5, 1) gives a delta of (5, 1).
bool Apply(const MouseMoveRaw& e) {
  S().mouseDelta += e.position - S().mouse;
  S().mouse = e.position;
  return true;
}

bool Apply(const MouseButtonRaw& e) {
  State& s = S();
  const auto b = static_cast<std::size_t>(e.button);
  // A repeated press or release changes nothing and must not mark a second change.
  if (e.down == s.held[b]) return true;
  // The opposite change already happened this frame. After press and release in one frame, held
  // and down are true now, and the release gives up on the next.
  if (e.down ? s.up[b] : s.down[b]) return false;
  s.held[b] = e.down;
  (e.down ? s.down : s.up)[b] = true;
  return true;
}

bool Apply(const ScrollRaw& e) {
  S().scroll += e.delta;
  return true;
}

bool Apply(const KeyRaw& e) {
  State& s = S();
  // Repeats of a press while the key is held end here, so keysDown gets a key only on the real
  // change.
  if (e.down == (s.keysHeld.count(e.key) > 0)) return true;
  if (e.down ? s.keysUp.count(e.key) : s.keysDown.count(e.key)) return false;
  if (e.down) {
    s.keysHeld.insert(e.key);
    s.keysDown.insert(e.key);
  } else {
    s.keysHeld.erase(e.key);
    s.keysUp.insert(e.key);
  }
  return true;
}

// The source an event belongs to: one per finger, the mouse, the wheel, one per key.
std::int64_t Source(const RawEvent& e) {
  // Finger ids are ints and stay below 2^40, where the mouse begins; keys start from 2^41, so no
  // two sources share a number. Moves and buttons share one, which keeps a click at the place
  // where it was made.
  if (const auto* t = std::get_if<TouchRaw>(&e)) return t->fingerId;
  if (std::holds_alternative<MouseMoveRaw>(e) || std::holds_alternative<MouseButtonRaw>(e))
    return std::int64_t{1} << 40;
  if (std::holds_alternative<ScrollRaw>(e)) return (std::int64_t{1} << 40) + 1;
  return (std::int64_t{2} << 40) + static_cast<std::int64_t>(std::get<KeyRaw>(e).key);
}

}  // namespace

// Clears what lasted one frame, then applies the queue. The clearing must come before the early
// return for an empty queue, or a quiet frame would repeat the last presses, deltas and wheel
// movement.
void Input::Update() {
  State& s = S();
  // Touches that ended in the last Update have been visible for one frame and go now, which also
  // frees their finger ids for a waiting press.
  std::erase_if(s.touches, Ended);
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
  s.down.fill(false);
  s.up.fill(false);
  s.mouseDelta = glm::vec2(0.0f);
  s.scroll = glm::vec2(0.0f);
  s.keysDown.clear();
  s.keysUp.clear();
  // An event that must wait holds back the later events of its source (a finger, the mouse,
  // a key), so that each source keeps its order; the other sources go on.
  if (s.queue.empty()) return;  // the usual frame: nothing to apply, nothing allocated
  std::deque<RawEvent> waiting;
  std::set<std::int64_t> heldBack;
  for (RawEvent& e : s.queue) {
    const std::int64_t source = Source(e);
    // The held-back check comes first, so a later event is not even tried. With down 3, up 3, down
    // 1 queued, finger 3 begins, its release waits, and finger 1 still begins this frame.
    if (heldBack.count(source) || !std::visit([](const auto& raw) { return Apply(raw); }, e)) {
      heldBack.insert(source);
      waiting.push_back(std::move(e));
    }
  }
  s.queue.swap(waiting);
}

// Multi-touch goes back to on, and the mouse to (0, 0).
void Input::Reset() {
  const bool supported = S().touchSupported;
  S() = State{};
  S().touchSupported = supported;  // a property of the device, not of the run
}

int Input::TouchCount() {
  return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
  if (index < 0 || index >= TouchCount()) return Touch{0, {}, {}, 0.0f, 0, TouchPhase::Ended};
  return S().touches[static_cast<std::size_t>(index)];
}

// A reference to the live list: its contents change at the next Update or Reset.
const std::vector<Touch>& Input::Touches() {
  return S().touches;
}

bool Input::TouchSupported() {
  return S().touchSupported;
}

void Input::SetTouchSupported(bool v) {
  S().touchSupported = v;
}

bool Input::MultiTouchEnabled() {
  return S().multiTouch;
}

void Input::SetMultiTouchEnabled(bool v) {
  S().multiTouch = v;
}

glm::vec3 Input::MousePosition() {
  return glm::vec3(S().mouse, 0.0f);
}

bool Input::MousePresent() {
  return !S().touchSupported;
}

namespace {
bool ValidButton(int b) {
  return b >= 0 && b < Input::kMouseButtons;
}
}  // namespace

bool Input::GetMouseButton(int button) {
  return ValidButton(button) && S().held[static_cast<std::size_t>(button)];
}

bool Input::GetMouseButtonDown(int button) {
  return ValidButton(button) && S().down[static_cast<std::size_t>(button)];
}

bool Input::GetMouseButtonUp(int button) {
  return ValidButton(button) && S().up[static_cast<std::size_t>(button)];
}

glm::vec2 Input::MouseScrollDelta() {
  return S().scroll;
}

bool Input::GetKey(KeyCode key) {
  return S().keysHeld.count(key) > 0;
}

bool Input::GetKeyDown(KeyCode key) {
  return S().keysDown.count(key) > 0;
}

bool Input::GetKeyUp(KeyCode key) {
  return S().keysUp.count(key) > 0;
}

// Mouse buttons count as keys here, touches do not.
bool Input::AnyKey() {
  const State& s = S();
  return !s.keysHeld.empty() || std::any_of(s.held.begin(), s.held.end(), [](bool b) { return b; });
}

bool Input::AnyKeyDown() {
  const State& s = S();
  return !s.keysDown.empty() || std::any_of(s.down.begin(), s.down.end(), [](bool b) { return b; });
}

namespace {
// Opposite directions cancel to 0, and both keys of one direction still give 1, not 2.
float KeyAxis(KeyCode negative, KeyCode altNegative, KeyCode positive, KeyCode altPositive) {
  float v = 0.0f;
  if (Input::GetKey(negative) || Input::GetKey(altNegative)) v -= 1.0f;
  if (Input::GetKey(positive) || Input::GetKey(altPositive)) v += 1.0f;
  return v;
}
}  // namespace

float Input::GetAxisRaw(std::string_view name) {
  if (name == "Horizontal")
    return KeyAxis(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
  if (name == "Vertical")
    return KeyAxis(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
  if (name == "Mouse X") return S().mouseDelta.x * 0.1f;
  if (name == "Mouse Y") return S().mouseDelta.y * 0.1f;
  if (name == "Mouse ScrollWheel") return S().scroll.y * 0.1f;
  return 0.0f;
}

bool Input::GetButton(std::string_view name) {
  if (name == "Submit") return GetKey(KeyCode::Return) || GetKey(KeyCode::Space);
  if (name == "Cancel") return GetKey(KeyCode::Escape);
  if (name == "Fire1") return GetMouseButton(0);
  return false;
}

// For "Submit" either key's press counts, even while the other is already held.
bool Input::GetButtonDown(std::string_view name) {
  if (name == "Submit") return GetKeyDown(KeyCode::Return) || GetKeyDown(KeyCode::Space);
  if (name == "Cancel") return GetKeyDown(KeyCode::Escape);
  if (name == "Fire1") return GetMouseButtonDown(0);
  return false;
}

// Released this frame: with two keys behind one button, the button is up only when neither
// key is still held.
bool Input::GetButtonUp(std::string_view name) {
  if (name == "Submit")
    return (GetKeyUp(KeyCode::Return) || GetKeyUp(KeyCode::Space)) && !GetButton("Submit");
  if (name == "Cancel") return GetKeyUp(KeyCode::Escape);
  if (name == "Fire1") return GetMouseButtonUp(0);
  return false;
}

glm::vec3 Input::Acceleration() {
  return S().acceleration;
}

void InputInjector::TouchDown(int fingerId, const glm::vec2& position) {
  if (Finite(position)) Feed(TouchRaw{TouchEvent::Down, fingerId, position});
}

void InputInjector::TouchMove(int fingerId, const glm::vec2& position) {
  if (Finite(position)) Feed(TouchRaw{TouchEvent::Move, fingerId, position});
}

void InputInjector::TouchUp(int fingerId, const glm::vec2& position) {
  // A release always counts: at a bad position it cancels the touch rather than tap there.
  const bool finite = Finite(position);
  Feed(TouchRaw{finite ? TouchEvent::Up : TouchEvent::Cancel, fingerId,
                finite ? position : glm::vec2(0.0f)});
}

void InputInjector::TouchCancel(int fingerId) {
  Feed(TouchRaw{TouchEvent::Cancel, fingerId, glm::vec2(0.0f)});
}

void InputInjector::MouseMove(const glm::vec2& position) {
  if (Finite(position)) Feed(MouseMoveRaw{position});
}

void InputInjector::MouseButton(int button, bool down) {
  if (ValidButton(button)) Feed(MouseButtonRaw{button, down});
}

void InputInjector::MouseScroll(const glm::vec2& delta) {
  if (Finite(delta)) Feed(ScrollRaw{delta});
}

void InputInjector::Key(KeyCode key, bool down) {
  Feed(KeyRaw{key, down});
}

// Written straight to the state, with no filter and no wait for the next frame.
void InputInjector::SetAcceleration(const glm::vec3& g) {
  S().acceleration = g;
}

// The filter's answer is ignored, since text has no further to go; without a filter it is lost.
void InputInjector::Text(std::string_view utf8) {
  if (utf8.empty()) return;
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = std::string(utf8);
  if (const auto& filter = Filter()) filter(e);
}

// Events already queued are not filtered again by a new filter.
void InputInjector::SetFilter(std::function<bool(const InputEvent&)> filter) {
  Filter() = std::move(filter);
}

// Also false between feeding an event and the Update that applies it.
bool InputInjector::Idle() {
  return S().queue.empty();
}

}  // namespace engine
