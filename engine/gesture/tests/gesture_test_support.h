// Fingers for the gesture tests: touches fed through the input injector, one frame (1/60 s of
// the manual clocks) per step, and a log of every recogniser's state changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/scene_node.h"
#include "engine/gesture/gesture_manager.h"
#include "engine/input/input.h"
#include "engine/testing/headless_app.h"

namespace engine::testing_gesture {

class GestureFixture {
 public:
  HeadlessApp app;
  GestureManager* manager = SceneNode::Create("Gestures")->AddComponent<GestureManager>();
  std::vector<std::string> log;

  // Registers a new recogniser whose state changes are logged as "<name>:<state>".
  template <class T>
  std::shared_ptr<T> Add(const std::string& name) {
    auto r = std::make_shared<T>();
    r->OnStateChanged.Add([this, name](GestureRecognizer& g) {
      log.push_back(name + ":" + GestureStateName(g.State()));
    });
    manager->AddRecognizer(r);
    return r;
  }

  void Frames(int n = 1) { app.Step(n); }
  void Down(int finger, glm::vec2 at) {
    InputInjector::TouchDown(finger, at);
    Frames();
  }
  void Move(int finger, glm::vec2 to) {
    InputInjector::TouchMove(finger, to);
    Frames();
  }
  void Up(int finger, glm::vec2 at) {
    InputInjector::TouchUp(finger, at);
    Frames();
  }
  // Moves a finger that is down from `from` to `to` in `frames` even steps.
  void MoveAlong(int finger, glm::vec2 from, glm::vec2 to, int frames) {
    for (int i = 1; i <= frames; ++i)
      Move(finger, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
  }
  // Down, a move in `frames` steps, up.
  void Stroke(int finger, glm::vec2 from, glm::vec2 to, int frames) {
    Down(finger, from);
    MoveAlong(finger, from, to, frames);
    Up(finger, to);
  }
};

}  // namespace engine::testing_gesture
