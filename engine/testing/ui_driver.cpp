/*
 * Plays the user in tests: it finds elements by path, turns them into screen rectangles, injects
 * touches there and steps the app so that the input is processed. Gestures inject a touch down,
 * optional moves with a frame after each, and a touch up, then step further frames so the release
 * takes effect before control returns. Reading the screen goes the other way, walking the canvases
 * and collecting the visible texts with their rectangles.
 */
#include "engine/testing/ui_driver.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text/text.h"

namespace engine {

namespace {

std::vector<SceneNode*> AllRoots() {
  std::vector<SceneNode*> roots;
  for (int i = 0; i < SceneManager::SceneCount(); ++i) {
    const auto nodes = SceneManager::GetSceneAt(i).GetRootNodes();
    roots.insert(roots.end(), nodes.begin(), nodes.end());
  }
  // Nodes kept across scene loads are fetched from their own scene and come last, so a lookup
  // tries the numbered scenes first.
  const auto kept = SceneManager::DontDestroyOnLoadScene().GetRootNodes();
  roots.insert(roots.end(), kept.begin(), kept.end());
  return roots;
}

// Builds the path from the root down, such as "Canvas/Panel/Label", in the form that Find accepts.
std::string PathOf(const SceneNode* node) {
  std::string path = node->Name();
  for (const SceneNode* p = node->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

void CollectTexts(const SceneNode* node, std::vector<ScreenText>& out) {
  // An inactive node hides its whole subtree. The conditions on the text below drop only that
  // node's own text; its children are still visited.
  if (!node->ActiveInHierarchy()) return;
  if (const Text* t = node->GetComponent<Text>();
      t && t->IsActiveAndEnabled() && !t->IsCulled() && t->InheritedAlpha() > 0.0f) {
    const std::string shown = t->VisibleText();
    if (!shown.empty())
      if (const auto r = UiDriver::ScreenRect(node)) out.push_back({PathOf(node), shown, *r});
  }
  for (std::size_t i = 0; i < node->ChildCount(); ++i) CollectTexts(node->Child(i), out);
}

}  // namespace

// For "Canvas/Panel/OK" the root name is "Canvas" and the rest, "Panel/OK", is looked up beneath
// it. Several roots may share a name, so a root without the child doesn't end the search. Inactive
// nodes are not filtered out here; callers that need an active one check it themselves.
SceneNode* UiDriver::Find(std::string_view path) {
  const std::size_t slash = path.find('/');
  const std::string_view root = path.substr(0, slash);
  for (SceneNode* r : AllRoots()) {
    if (r->Name() != root) continue;
    if (slash == std::string_view::npos) return r;
    if (SceneNode* n = r->FindChild(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

// Takes the smallest box around the four corners, so a rotated element gets its enclosing upright
// rectangle. Without an event camera the world corners are used as screen coordinates directly. A
// null node or one without a RectTransform gives no rectangle.
std::optional<Rect> UiDriver::ScreenRect(const SceneNode* node) {
  const RectTransform* rt = node ? node->GetRectTransform() : nullptr;
  if (!rt) return std::nullopt;
  const Canvas* canvas = Canvas::Of(node);
  const Camera* cam = canvas ? canvas->EventCamera() : nullptr;
  glm::vec2 mn(INFINITY), mx(-INFINITY);
  for (const glm::vec3& c : RectTransformUtility::GetWorldCorners(*rt)) {
    const glm::vec2 p = cam ? glm::vec2(cam->WorldToScreenPoint(c)) : glm::vec2(c);
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  if (!std::isfinite(mn.x) || !std::isfinite(mx.y)) return std::nullopt;
  return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

void UiDriver::TapAt(const glm::vec2& point, int finger) {
  InputInjector::TouchDown(finger, point);
  InputInjector::TouchUp(finger, point);
  app_.Step(3);  // press, release, and the frame that clears the ended touch
}

namespace {
// The screen rectangle of the element at `path`; none when it is missing, inactive or not on
// screen.
std::optional<Rect> ActiveElementRect(std::string_view path) {
  const SceneNode* node = UiDriver::Find(path);
  return node && node->ActiveInHierarchy() ? UiDriver::ScreenRect(node) : std::nullopt;
}
}  // namespace

// True means that a touch was injected at the element's centre, not that the element reacted to
// it. When it returns false, no input was sent and no frame was stepped.
bool UiDriver::Tap(std::string_view path, int finger) {
  const auto r = ActiveElementRect(path);
  if (!r) return false;
  TapAt(r->Center(), finger);
  return true;
}

bool UiDriver::TapWorld(const SceneNode* node, const Camera* camera, int finger) {
  // A null camera means the main one. Unlike the path-based tap, this doesn't ask whether the node
  // is active.
  if (!camera) camera = Camera::Main();
  if (!node || !camera) return false;
  TapAt(glm::vec2(camera->WorldToScreenPoint(node->GetTransform()->Position())), finger);
  return true;
}

void UiDriver::Press(const glm::vec2& point, double seconds, int finger) {
  InputInjector::TouchDown(finger, point);
  // The finger stays down while these frames run: half a second at the default delta is 30 frames.
  // With 0 seconds no frame runs, so the down and up are injected together.
  app_.AdvanceSeconds(seconds);
  InputInjector::TouchUp(finger, point);
  app_.Step(2);
}

void UiDriver::Drag(const glm::vec2& from, const glm::vec2& to, int steps, int finger) {
  // At least one move is needed for the drag to reach `to` before the finger lifts.
  steps = std::max(1, steps);
  InputInjector::TouchDown(finger, from);
  app_.Step();
  for (int i = 1; i <= steps; ++i) {
    // From x 100 to 200 in 4 steps the finger visits 125, 150, 175 and 200, one per frame.
    // Together with the frame after the press and the two after the release, that makes 7 frames.
    InputInjector::TouchMove(finger, from + (to - from) * (static_cast<float>(i) / steps));
    app_.Step();
  }
  InputInjector::TouchUp(finger, to);
  app_.Step(2);
}

bool UiDriver::Drag(std::string_view path, const glm::vec2& by, int steps) {
  // The rectangle is read once, before the touch, so the finger's course stays fixed even if the
  // element moves with it.
  const auto r = ActiveElementRect(path);
  if (!r) return false;
  Drag(r->Center(), r->Center() + by, steps);
  return true;
}

void UiDriver::Pinch(const glm::vec2& centre, float startDistance, float endDistance, int steps) {
  steps = std::max(1, steps);
  // Half a unit along x, so that scaling it by a distance puts each finger half that distance from
  // the centre: with the centre at x 300 and a distance of 100, the fingers are at 250 and 350.
  const glm::vec2 axis(0.5f, 0.0f);
  InputInjector::TouchDown(0, centre - axis * startDistance);
  InputInjector::TouchDown(1, centre + axis * startDistance);
  app_.Step();
  for (int i = 1; i <= steps; ++i) {
    // Goes evenly from one distance to the other: 100 to 200 in 4 steps gives 125, 150, 175 and
    // 200. Both fingers move before the step, so a frame doesn't see one moved without the other.
    const float d = startDistance + (endDistance - startDistance) * (static_cast<float>(i) / steps);
    InputInjector::TouchMove(0, centre - axis * d);
    InputInjector::TouchMove(1, centre + axis * d);
    app_.Step();
  }
  InputInjector::TouchUp(0, centre - axis * endDistance);
  InputInjector::TouchUp(1, centre + axis * endDistance);
  app_.Step(2);
}

std::vector<ScreenText> UiDriver::ReadScreen() {
  std::vector<Canvas*> roots;
  // Only root canvases are starting points. Nested ones are reached through the node tree, and
  // starting from them too would list their texts twice.
  for (Canvas* c : Canvas::LiveCanvases())
    if (c->IsRootCanvas()) roots.push_back(c);
  // Lower sorting orders come first; the stable sort keeps canvases of equal order in the sequence
  // they were listed.
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
  std::vector<ScreenText> out;
  for (Canvas* c : roots) CollectTexts(c->Node(), out);
  return out;
}

// Gives entries such as "Play @ (10, 20, 100 x 40)", with position before size, in the order of
// ReadScreen. The result is empty when no text is visible.
std::string UiDriver::ScreenAsText() {
  std::ostringstream s;
  for (const ScreenText& t : ReadScreen()) {
    s << t.text << " @ (" << t.rect.x << ", " << t.rect.y << ", " << t.rect.width << " x "
      << t.rect.height << ")\n";
  }
  return s.str();
}

}  // namespace engine
