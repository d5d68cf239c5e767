/*
 * Keeps the state, touch list and arbitration links that the concrete recognisers build on. A
 * subclass's Process asks for recognition through Recognize, which only sets a flag, and Commit
 * later makes the actual change of state. A continuous gesture then goes on through Change to
 * Finish or Cancel, which do nothing unless it is active. Reset readies it for the next attempt.
 */
#include "engine/gesture/gesture_recognizer.h"

#include <algorithm>

namespace engine {

const char* GestureStateName(GestureState state) {
  switch (state) {
    case GestureState::Possible:
      return "possible";
    case GestureState::Began:
      return "began";
    case GestureState::Changed:
      return "changed";
    case GestureState::Ended:
      return "ended";
    case GestureState::Cancelled:
      return "cancelled";
    case GestureState::Failed:
      return "failed";
  }
  return "?";
}

void GestureRecognizer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) Abort();
}

void GestureRecognizer::SetTarget(SceneNode* node) {
  target_ = node;
  // Kept apart from the reference so that a target destroyed later can be told from having no
  // target, which means the whole screen.
  hasTarget_ = node != nullptr;
}

namespace {
// The lists hold weak references, so two recognisers that name each other do not keep each other
// alive.
void AddUnique(std::vector<std::weak_ptr<GestureRecognizer>>& list,
               const std::shared_ptr<GestureRecognizer>& other) {
  if (!other) return;
  for (const auto& w : list)
    if (w.lock() == other) return;
  list.push_back(other);
}

// An expired entry locks to null and so cannot match the address of `other`.
bool Lists(const std::vector<std::weak_ptr<GestureRecognizer>>& list,
           const GestureRecognizer& other) {
  return std::any_of(list.begin(), list.end(), [&](const std::weak_ptr<GestureRecognizer>& w) {
    return w.lock().get() == &other;
  });
}
}  // namespace

void GestureRecognizer::RequireFailureOf(const std::shared_ptr<GestureRecognizer>& other) {
  if (other.get() != this) AddUnique(requiredToFail_, other);
}

void GestureRecognizer::RecognizeSimultaneouslyWith(
    const std::shared_ptr<GestureRecognizer>& other) {
  if (other.get() != this) AddUnique(simultaneous_, other);
}

bool GestureRecognizer::CanRecognizeWith(const GestureRecognizer& other) const {
  return Lists(simultaneous_, other) || Lists(other.simultaneous_, *this);
}

void GestureRecognizer::UpdateLocation() {
  if (touches_.empty()) return;
  glm::vec2 sum(0.0f);
  int n = 0;
  for (const GestureTouch& t : touches_) {
    if (t.Lifted()) continue;
    sum += t.position;
    ++n;
  }
  // With no finger down, the lifted touches are averaged instead of dividing by zero: a single
  // finger lifting at (140, 100) gives exactly that point.
  if (n == 0) {
    for (const GestureTouch& t : touches_) sum += t.position;
    n = static_cast<int>(touches_.size());
  }
  location_ = sum / static_cast<float>(n);
}

int GestureRecognizer::DownCount() const {
  return static_cast<int>(std::count_if(touches_.begin(), touches_.end(),
                                        [](const GestureTouch& t) { return !t.Lifted(); }));
}

bool GestureRecognizer::SharesTouchWith(const GestureRecognizer& other) const {
  for (const GestureTouch& a : touches_)
    for (const GestureTouch& b : other.touches_)
      if (a.fingerId == b.fingerId) return true;
  return false;
}

void GestureRecognizer::SetState(GestureState state) {
  // Repeated states are dropped, except Changed, which is reported again for each movement.
  if (state_ == state && state != GestureState::Changed) return;
  state_ = state;
  OnStateChanged.Invoke(*this);
}

void GestureRecognizer::Recognize() {
  if (state_ == GestureState::Possible) wantsRecognition_ = true;
}

void GestureRecognizer::Commit() {
  wantsRecognition_ = false;
  engaged_ = false;
  // Runs before SetState because handlers of OnStateChanged may already read the deltas it
  // computes.
  BeforeReport();
  SetState(IsDiscrete() ? GestureState::Ended : GestureState::Began);
  OnRecognized.Invoke(*this);
}

void GestureRecognizer::Change() {
  if (!IsActive()) return;
  BeforeReport();
  SetState(GestureState::Changed);
  OnRecognized.Invoke(*this);
}

void GestureRecognizer::Finish() {
  if (!IsActive()) return;
  BeforeReport();
  SetState(GestureState::Ended);
  OnEnded.Invoke(*this);
}

void GestureRecognizer::Cancel() {
  if (!IsActive()) return;
  SetState(GestureState::Cancelled);
  OnEnded.Invoke(*this);
}

void GestureRecognizer::Fail() {
  if (state_ != GestureState::Possible) return;
  // Withdraws a request that arbitration has not granted yet.
  wantsRecognition_ = false;
  engaged_ = false;
  SetState(GestureState::Failed);
}

void GestureRecognizer::Reset() {
  touches_.clear();
  engaged_ = false;
  wantsRecognition_ = false;
  // Assigned directly, so the return to Possible raises no OnStateChanged.
  state_ = GestureState::Possible;
  OnReset();
}

void GestureRecognizer::Abort() {
  // Must come before Reset: once the state is Possible, Cancel does nothing and OnEnded would not
  // be raised.
  Cancel();
  Reset();
}

}  // namespace engine
