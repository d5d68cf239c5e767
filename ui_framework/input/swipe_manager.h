// Swipes: one pooled Swipe record per finger; a touch becomes a swipe once it has moved farther
// from its start than the device's threshold (3 px on a phone, 11 on a tablet), then is updated
// every frame and ends when its finger is lifted. A touch lifted before it became a swipe ends
// silently. SwipeManager is a scene-script singleton made on first use.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "foundation/core/auto_created_scene_behaviour_singleton.h"
#include "foundation/core/i_pausable.h"
#include "foundation/pools/object_pool.h"

namespace Quarn {

enum class SwipeDirection { Left = 0, Right = 1, Up = 2, Down = 3 };

class Swipe : public IPoolObject {
 public:
  bool IsNew = false;
  float StartTime = 0.0f;
  float CurrentTime = 0.0f;
  glm::vec2 LastPosition{0.0f};
  glm::vec2 Position{0.0f};
  glm::vec2 StartPosition{0.0f};
  int FingerId = -1;

  float Duration() const { return CurrentTime - StartTime; }
  float distanceFromStart() const { return glm::distance(StartPosition, Position); }
  float SquaredDistanceFromStart() const {
    const glm::vec2 d = Position - StartPosition;
    return glm::dot(d, d);
  }
  // Pixels moved since the previous frame.
  glm::vec2 Velocity() const { return Position - LastPosition; }
  bool IsValid() const { return !IsNew && FingerId != -1; }

  void FirstUpdate(const glm::vec2& position);
  // The frame step: the position moves to LastPosition, the time to now.
  void Update();
  void OnReturnedToPool() override;
};

class SwipeManager : public AutoCreatedSceneBehaviourSingleton<SwipeManager>, public IPausable {
 public:
  using SwipeEvent = engine::Event<Swipe*>;
  engine::Event<SwipeDirection> OnSwipe;  // offered for listeners; nothing raises it yet
  SwipeEvent OnSwipeStart;
  SwipeEvent OnSwipeEnd;
  SwipeEvent OnSwipeUpdate;

  // The registered instance; made (hidden, on "_SwipeManager") when there is none while the
  // game plays and does not shut down. Null otherwise.
  static SwipeManager* Instance();
  static int swipeCount();
  static Swipe* GetSwipe(int fingerId);
  // The swipes that started, in finger order.
  static std::vector<Swipe*> Swipes();
  // Every record back to the pool.
  static void Reset();

  bool IsPaused() const override { return isPaused; }
  bool Pause() override;
  bool Continue() override;
  float MinPhoneSwipeDistance() const { return minPhoneSwipeDistance; }
  float MinTabletSwipeDistance() const { return minTabletSwipeDistance; }

  void Update() override;

  engine::HideFlags HideFlags() const override;
  ORLIN_REFLECT(SwipeManager);

 protected:
  void OnShutdown() override;

 private:
  bool isPaused = false;
  std::map<int, std::unique_ptr<Swipe>> m_swipes;
  std::vector<int> candidates_;  // reused each frame
  float minPhoneSwipeDistance = 3.0f;
  float minTabletSwipeDistance = 11.0f;
};

}  // namespace Quarn

ORLIN_ENUM(Quarn::SwipeDirection, "Quarn.SwipeDirection")
ORLIN_DECLARE_TYPE(Quarn::SwipeManager)
