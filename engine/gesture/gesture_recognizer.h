// The base of the touch-gesture recognisers. A recogniser is registered with a GestureManager,
// which hands it the touches that begin on its target (a UI element or a world object, hit
// through the event system's raycasters) or anywhere on the screen when it has none, and runs
// it once per frame on unscaled time.
//
// States: a recogniser waits in Possible while it watches its touches. A discrete gesture (tap,
// swipe) goes from Possible to Ended when recognised; a continuous one (pan, pinch, rotation,
// long press) goes to Began, then Changed while it moves, then Ended, or Cancelled when its
// touches are taken away. Failed means the touches are not this gesture. After Ended,
// Cancelled or Failed it goes back to Possible in the first frame in which none of its touches
// is down any more.
//
// Arbitration: a recogniser that wants to recognise first waits for every recogniser it
// "requires to fail" to fail, and fails itself when one of those recognises. When it
// recognises, every other recogniser that shares one of its touches and is not allowed to
// recognise simultaneously with it fails; it cannot begin while such a recogniser is running.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/input/input.h"

namespace engine {

enum class GestureState : std::uint8_t { Possible, Began, Changed, Ended, Cancelled, Failed };

const char* GestureStateName(GestureState state);

// One touch as a recogniser follows it.
struct GestureTouch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 startPosition{0.0f};
  double startTime = 0.0;  // unscaled time of the frame it was taken
  TouchPhase phase = TouchPhase::Began;
  bool Lifted() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

class GestureRecognizer {
 public:
  virtual ~GestureRecognizer() = default;
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  GestureState State() const { return state_; }
  // Began or Changed.
  bool IsActive() const { return state_ == GestureState::Began || state_ == GestureState::Changed; }
  // Discrete gestures end at once when recognised; continuous ones begin.
  virtual bool IsDiscrete() const = 0;

  // A disabled recogniser takes no touches; disabling one cancels a running gesture.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Touches count only when they begin on `node` or one of its children (topmost hit of the
  // current event system's raycasters); null means the whole screen. A recogniser whose target
  // has been destroyed takes no touches and cancels a running gesture.
  void SetTarget(SceneNode* node);
  SceneNode* Target() const { return target_.Get(); }
  bool HasTarget() const { return hasTarget_; }

  // This recogniser recognises only once `other` has failed.
  void RequireFailureOf(const std::shared_ptr<GestureRecognizer>& other);
  // This recogniser and `other` may recognise on the same touches at the same time.
  void RecognizeSimultaneouslyWith(const std::shared_ptr<GestureRecognizer>& other);
  // Either of the two allows the other.
  bool CanRecognizeWith(const GestureRecognizer& other) const;

  // The most touches it follows; a further touch while it is still Possible fails it.
  int MaximumTouches() const { return maxTouches_; }
  const std::vector<GestureTouch>& Touches() const { return touches_; }
  // The centroid of the touches that are down (of all its touches when none is), as of the
  // last frame it had touches.
  glm::vec2 Location() const { return location_; }

  // Every change of state.
  Event<GestureRecognizer&> OnStateChanged;
  // Discrete: recognised. Continuous: began, and each change.
  Event<GestureRecognizer&> OnRecognized;
  // Continuous: ended or cancelled.
  Event<GestureRecognizer&> OnEnded;

 protected:
  explicit GestureRecognizer(int maxTouches) : maxTouches_(maxTouches) {}

  // One frame at unscaled time `now`, with the touches of this frame (new ones added, lifted
  // ones present for the frame they lifted in). Runs while the recogniser has touches or keeps
  // itself engaged, and is not Ended, Cancelled or Failed.
  virtual void Process(double now) = 0;
  // Called just before a report (began, changed, ended) so that deltas are taken against the
  // previous report.
  virtual void BeforeReport() {}
  // Back to the start values.
  virtual void OnReset() {}

  // What subclasses ask for from Process.
  void Recognize();  // from Possible; granted by the manager's arbitration
  void Change();     // Began/Changed -> Changed
  void Finish();     // Began/Changed -> Ended
  void Cancel();     // Began/Changed -> Cancelled
  void Fail();       // Possible -> Failed
  // Keeps the recogniser running without touches (a tap waiting for the next tap).
  void SetEngaged(bool engaged) { engaged_ = engaged; }
  void SetMaximumTouches(int n) { maxTouches_ = n < 1 ? 1 : n; }
  int DownCount() const;

 private:
  friend class GestureManager;

  bool Engaged() const { return engaged_ || !touches_.empty(); }
  bool Terminal() const {
    return state_ == GestureState::Ended || state_ == GestureState::Cancelled ||
           state_ == GestureState::Failed;
  }
  bool SharesTouchWith(const GestureRecognizer& other) const;
  void SetState(GestureState state);
  void UpdateLocation();
  void Commit();  // the arbitration granted a recognition
  void Reset();
  // Stops whatever runs: cancels a running gesture, forgets the touches.
  void Abort();

  GestureState state_ = GestureState::Possible;
  bool enabled_ = true;
  bool hasTarget_ = false;
  Ref<SceneNode> target_;
  int maxTouches_;
  bool engaged_ = false;
  bool wantsRecognition_ = false;
  std::vector<GestureTouch> touches_;
  glm::vec2 location_{0.0f};
  std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
  std::vector<std::weak_ptr<GestureRecognizer>> simultaneous_;
};

}  // namespace engine
