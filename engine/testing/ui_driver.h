// Drives the UI of a headless run the way a player would: taps, presses, drags and pinches at
// screen points or on elements found by path ("Canvas/Shop/BuyButton", from a root node of a
// loaded scene), fed through the input injector and stepped frame by frame; and reads what is
// on screen as text: every visible text element with its screen rectangle, topmost canvas last.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/geometry.h"

namespace engine {

class HeadlessApp;
class SceneNode;

struct ScreenText {
  std::string path;  // node path from its root
  std::string text;  // the lines shown, joined by newlines
  Rect rect;         // in screen pixels
};

class UiDriver {
 public:
  explicit UiDriver(HeadlessApp& app) : app_(app) {}

  // The node at `path` (active or not); null when none.
  static SceneNode* Find(std::string_view path);
  // The screen rectangle of a node with a rectangle transform (through its canvas's camera).
  static std::optional<Rect> ScreenRect(const SceneNode* node);

  // A tap at the point: press and release on consecutive frames, then one more frame.
  void TapAt(const glm::vec2& point, int finger = 0);
  // A tap at the centre of the element; false (nothing fed) when it is missing, inactive or
  // not on screen.
  bool Tap(std::string_view path, int finger = 0);
  // A tap at the screen point of a world object's position, seen by `camera` (the main camera
  // when null); false when there is no camera.
  bool TapWorld(const SceneNode* node, const class Camera* camera = nullptr, int finger = 0);
  // Holds a finger at the point for `seconds` of frames, then releases it.
  void Press(const glm::vec2& point, double seconds, int finger = 0);
  // Presses at `from`, moves to `to` in `steps` frames, releases.
  void Drag(const glm::vec2& from, const glm::vec2& to, int steps = 10, int finger = 0);
  bool Drag(std::string_view path, const glm::vec2& by, int steps = 10);
  // Two fingers about `centre`, from `startDistance` apart to `endDistance`, in `steps` frames.
  void Pinch(const glm::vec2& centre, float startDistance, float endDistance, int steps = 10);

  // What is on screen as text.
  static std::vector<ScreenText> ReadScreen();
  // The same, one line per element: "text @ (x, y, w x h)".
  static std::string ScreenAsText();

 private:
  HeadlessApp& app_;
};

}  // namespace engine
