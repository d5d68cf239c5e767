// Runs the registered gesture recognisers once per frame, in the frame's Input phase, on the
// touches of engine/input: it hands each new touch to the recognisers whose target it begins on,
// lets them watch their touches, and settles which of them recognise (see
// gesture_recognizer.h). Disabling the manager cancels every running gesture and makes the
// recognisers ignore touches until it is enabled again.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/gesture/gesture_recognizer.h"
#include "engine/ui/events/event_data.h"

namespace engine {

class GestureManager final : public Behaviour {
 public:
  GestureManager();
  ~GestureManager() override;

  // The manager enabled last, else any existing one; when there is none, one is made on a new
  // node "_GestureManager" that survives scene loads.
  static GestureManager* Instance();

  // Registers a recogniser (once); it takes touches from the next frame on.
  void AddRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  // Unregisters it, cancelling a running gesture; unknown recognisers are ignored.
  void RemoveRecognizer(const GestureRecognizer& recognizer);
  bool Contains(const GestureRecognizer& recognizer) const;
  std::size_t RecognizerCount() const;

  // One frame's recognition (the Input phase runs it for every live manager).
  void Tick();

  ORLIN_REFLECT(GestureManager);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Hands this frame's new touches (taken at unscaled time `now`) to the recognisers.
  void TakeTouches(double now);
  bool Hits(const GestureRecognizer& r, const Touch& touch);
  void Arbitrate();
  // True when `r` was decided (recognised or failed) in this pass.
  bool Decide(GestureRecognizer& r);

  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  std::vector<std::shared_ptr<GestureRecognizer>> added_;    // registered during a tick
  std::vector<std::shared_ptr<GestureRecognizer>> removed_;  // unregistered during a tick
  bool ticking_ = false;
  std::vector<RaycastResult> hits_;  // kept between frames so hit tests do not allocate
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::GestureManager)
