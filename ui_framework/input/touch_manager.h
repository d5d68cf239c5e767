// Turns every frame's touches into begin, move and end events, and finds the scene node under
// each finger by a physics ray from the main camera: a node entered, moved over and left gets
// the messages "OnTouchEnter", "OnTouchMove" and "OnTouchExit" (with the touch), and the
// collider events are raised. Without multi-touch the first finger owns the manager until it
// lifts. A plain object: it runs from its creation until it is destroyed.
#pragma once

#include <map>
#include <memory>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/input/input.h"
#include "foundation/core/i_pausable.h"
#include "foundation/core/i_reset.h"

namespace Quarn {

class Tasklet;

class TouchManager : public IPausable, public IReset {
 public:
  using TouchEvent = engine::Event<const engine::Touch&>;
  using ColliderEvent = engine::Event<const engine::Touch&, engine::SceneNode*>;

  TouchEvent OnTouchBegin, OnTouchMoved, OnTouchEnded;
  ColliderEvent OnTouchColliderExit, OnTouchColliderEnter, OnTouchColliderEnded,
      OnTouchColliderBegin, OnTouchColliderMove;

  explicit TouchManager(int layerMask);
  ~TouchManager() override;
  TouchManager(const TouchManager&) = delete;
  TouchManager& operator=(const TouchManager&) = delete;

  // The node under a screen point: the rigid body's node of the nearest collider hit, else the
  // collider's; null without a hit or without a main camera (logged).
  virtual engine::SceneNode* GetSceneNode(const glm::vec2& screenPosition);

  bool IsPaused() const override { return isPaused; }
  bool Pause() override;
  bool Continue() override;
  // Forgets the touched nodes and runs again (a paused manager resumes).
  void DoReset() override;

  int LayerMask() const { return layerMask; }
  void SetLayerMask(int mask) { layerMask = mask; }
  bool NotifyCollider() const { return notifyCollider; }
  void SetNotifyCollider(bool v) { notifyCollider = v; }
  bool AllowMultiTouch() const { return allowMultiTouch; }
  void SetAllowMultiTouch(bool v) { allowMultiTouch = v; }

  // One frame's work (the routine calls it every frame).
  void UpdateTouch();

 private:
  void Process(const engine::Touch& touch);
  void Send(engine::SceneNode* node, const char* message, const engine::Touch& touch) const;

  bool isPaused = false;
  int layerMask;
  bool notifyCollider = true;
  bool allowMultiTouch = false;
  std::shared_ptr<Tasklet> updateTasklet;
  std::map<int, engine::Ref<engine::SceneNode>> touches;
};

}  // namespace Quarn
