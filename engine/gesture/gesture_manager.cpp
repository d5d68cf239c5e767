/*
 * Runs gesture recognisers against each frame's touches. A hook in the input phase ticks the live
 * managers. A tick refreshes the touches each recogniser already holds, hands out newly begun
 * ones, lets the recognisers process them, then settles which of those asking for recognition get
 * it. Handlers may add or remove recognisers meanwhile, so the slots of recognizers_ stay put
 * during a tick: additions wait in added_, removals leave a null slot, and both are settled at its
 * end.
 */
#include "engine/gesture/gesture_manager.h"

#include <algorithm>

#include "engine/core/frame_pump.h"
#include "engine/core/live_list.h"
#include "engine/core/time.h"
#include "engine/ui/events/event_system.h"

ORLIN_DEFINE_TYPE(engine::GestureManager, engine::Behaviour, "Engine.Gestures.GestureManager")

namespace engine {

void GestureManager::Reflect(ClassBuilder<GestureManager>&) {}

namespace {

LiveList<GestureManager>& Live() {
  static LiveList<GestureManager> list;
  return list;
}

// Every manager from construction to destruction, enabled or not; Live() holds only those enabled.
std::vector<GestureManager*>& All() {
  static std::vector<GestureManager*> all;
  return all;
}

FramePump& Hook() {
  static FramePump hook(FramePhase::Input, [] {
    // A manager disabled by a recogniser's handler leaves the live list during the loop.
    for (std::size_t i = 0; i < Live().Items().size(); ++i) Live().Items()[i]->Tick();
  });
  return hook;
}

const Touch* FindTouch(const std::vector<Touch>& touches, int fingerId) {
  for (const Touch& t : touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

// False for a null node, so a touch that hit nothing matches no target.
bool IsAncestorOrSelf(const SceneNode* ancestor, const SceneNode* node) {
  for (; node; node = node->Parent())
    if (node == ancestor) return true;
  return false;
}

}  // namespace

GestureManager::GestureManager() {
  All().push_back(this);
}

GestureManager::~GestureManager() {
  Live().Remove(this);
  std::erase(All(), this);
}

// A live manager wins over a disabled one, and a new one is made only when none exists.
GestureManager* GestureManager::Instance() {
  if (!Live().Items().empty()) return Live().Items().back();
  if (!All().empty()) return All().back();
  // Made on demand, it outlives scene loads so that its recognisers stay registered.
  SceneNode* node = SceneNode::Create("_GestureManager");
  Object::DontDestroyOnLoad(node);
  return node->AddComponent<GestureManager>();
}

void GestureManager::OnEnable() {
  Live().Add(this);
  Hook().Use();
}

void GestureManager::OnDisable() {
  Live().Remove(this);
  for (const auto& r : recognizers_)
    if (r) r->Abort();
}

// Null or an already held recogniser is ignored. One added during a tick takes touches from the
// next tick on.
void GestureManager::AddRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer || Contains(*recognizer)) return;
  recognizer->Reset();
  (ticking_ ? added_ : recognizers_).push_back(recognizer);
}

void GestureManager::RemoveRecognizer(const GestureRecognizer& recognizer) {
  auto matches = [&](const std::shared_ptr<GestureRecognizer>& r) {
    return r.get() == &recognizer;
  };
  for (auto* list : {&recognizers_, &added_}) {
    auto it = std::find_if(list->begin(), list->end(), matches);
    if (it == list->end()) continue;
    std::shared_ptr<GestureRecognizer> keep = *it;  // alive through its cancel handlers
    // Moving the pointer out leaves a null slot, so the indices and iterators of the tick's loops
    // stay valid.
    if (ticking_) {
      removed_.push_back(std::move(*it));  // the tick may still be using it
    } else {
      list->erase(it);
    }
    // Comes after the list change, so cancel handlers already find the recogniser gone from
    // Contains().
    keep->Abort();
    return;
  }
}

bool GestureManager::Contains(const GestureRecognizer& recognizer) const {
  auto matches = [&](const std::shared_ptr<GestureRecognizer>& r) {
    return r.get() == &recognizer;
  };
  return std::any_of(recognizers_.begin(), recognizers_.end(), matches) ||
         std::any_of(added_.begin(), added_.end(), matches);
}

std::size_t GestureManager::RecognizerCount() const {
  return static_cast<std::size_t>(std::count_if(recognizers_.begin(), recognizers_.end(),
                                                [](const auto& r) { return r != nullptr; })) +
         added_.size();
}

void GestureManager::Tick() {
  ticking_ = true;
  const double now = Time::UnscaledTime();
  const std::vector<Touch>& input = Input::Touches();

  // Follow the touches: drop those lifted last frame, put finished recognisers back to
  // Possible, read this frame's positions (a touch that vanished counts as cancelled).
  for (std::size_t i = 0; i < recognizers_.size(); ++i) {
    GestureRecognizer* r = recognizers_[i].get();
    if (!r || !r->enabled_) continue;
    std::erase_if(r->touches_, [](const GestureTouch& t) { return t.Lifted(); });
    // A finished recogniser waits for all its fingers. If one lifts in tick 10 and the last in
    // tick 12, touches_ empties in tick 13; unless engaged_ is set, it resets then and can take a
    // touch beginning in that same tick.
    if (r->Terminal() && r->touches_.empty() && !r->engaged_) r->Reset();
    for (GestureTouch& t : r->touches_) {
      const Touch* now_touch = FindTouch(input, t.fingerId);
      if (!now_touch) {
        t.phase = TouchPhase::Canceled;
        continue;
      }
      t.position = now_touch->position;
      t.phase = now_touch->phase;
    }
    r->UpdateLocation();
    // hasTarget_ stays set when the target is gone, which tells a lost target from none. Cancel()
    // may leave an engaged recogniser in Possible, so that case is failed too.
    if (r->hasTarget_ && !r->target_) {
      r->Cancel();
      if (r->state_ == GestureState::Possible && r->Engaged()) r->Fail();
    }
  }

  TakeTouches(now);

  for (std::size_t i = 0; i < recognizers_.size(); ++i) {
    GestureRecognizer* r = recognizers_[i].get();
    if (!r || !r->enabled_ || r->Terminal() || !r->Engaged()) continue;
    const bool cancelled =
        std::any_of(r->touches_.begin(), r->touches_.end(),
                    [](const GestureTouch& t) { return t.phase == TouchPhase::Canceled; });
    // One cancelled finger is enough to end the whole gesture, and Process() is skipped.
    if (cancelled) {
      r->Cancel();
      r->Fail();
      continue;
    }
    r->Process(now);
  }

  // Runs after every Process(), so decisions see this frame's states whatever the registration
  // order.
  Arbitrate();

  ticking_ = false;
  // Slots may shift only now that no loop is running over them.
  std::erase(recognizers_, nullptr);
  std::erase(added_, nullptr);
  for (auto& r : added_) recognizers_.push_back(std::move(r));
  added_.clear();
  removed_.clear();
}

// Offers each begun touch to every recogniser, so several can hold the same finger until
// Arbitrate() settles the conflict.
void GestureManager::TakeTouches(double now) {
  for (const Touch& touch : Input::Touches()) {
    if (touch.phase != TouchPhase::Began) continue;
    bool hitTested = false;
    SceneNode* top = nullptr;
    for (std::size_t i = 0; i < recognizers_.size(); ++i) {
      GestureRecognizer* r = recognizers_[i].get();
      if (!r || !r->enabled_ || r->Terminal() || r->wantsRecognition_) continue;
      if (std::any_of(r->touches_.begin(), r->touches_.end(),
                      [&](const GestureTouch& t) { return t.fingerId == touch.fingerId; }))
        continue;
      if (r->hasTarget_) {
        if (!r->target_) continue;
        // The raycast runs at most once per touch, and only if a recogniser with a target needs
        // it.
        if (!hitTested) {
          hitTested = true;
          hits_.clear();
          if (EventSystem* es = EventSystem::Current()) {
            PointerEventData data(es);
            data.pointerId = touch.fingerId;
            data.position = touch.position;
            es->RaycastAll(data, hits_);
            if (!hits_.empty()) top = hits_.front().Node();
          }
        }
        if (!IsAncestorOrSelf(r->target_.Get(), top)) continue;
      }
      if (static_cast<int>(r->touches_.size()) >= r->maxTouches_) {
        r->Fail();  // more fingers than the gesture has: not this gesture
        continue;
      }
      r->touches_.push_back(
          GestureTouch{touch.fingerId, touch.position, touch.position, now, touch.phase});
      r->UpdateLocation();
    }
  }
}

// Repeats because one decision can unblock another. Say A in slot 0 requires B in slot 1 to fail:
// in pass one A waits and B fails, in pass two A can commit. Each true from Decide() must end that
// recogniser's request or its Possible state, or the loop never ends.
void GestureManager::Arbitrate() {
  bool progress = true;
  while (progress) {
    progress = false;
    for (std::size_t i = 0; i < recognizers_.size(); ++i) {
      GestureRecognizer* r = recognizers_[i].get();
      if (!r || !r->enabled_ || !r->wantsRecognition_ || r->state_ != GestureState::Possible)
        continue;
      if (Decide(*r)) progress = true;
    }
  }
}

// Returns true once r is failed or committed, false while it must wait; a waiting one is asked
// again on later passes and ticks.
bool GestureManager::Decide(GestureRecognizer& r) {
  for (const auto& weak : r.requiredToFail_) {
    const std::shared_ptr<GestureRecognizer> f = weak.lock();
    // A required recogniser that is destroyed, disabled or removed no longer holds r back.
    if (!f || !f->enabled_ || !Contains(*f)) continue;
    const GestureState s = f->state_;
    if (s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended) {
      r.Fail();
      return true;
    }
    if (s == GestureState::Possible && f->Engaged()) return false;  // not decided yet
  }
  // The first to commit wins a shared touch: an already active gesture fails r unless the two may
  // run together.
  for (const auto& g : recognizers_) {
    if (g && g.get() != &r && g->enabled_ && g->IsActive() && g->SharesTouchWith(r) &&
        !r.CanRecognizeWith(*g)) {
      r.Fail();
      return true;
    }
  }
  r.Commit();
  // Handlers may have emptied slots by now, hence the null check. Only rivals still in Possible
  // are failed here.
  for (const auto& g : recognizers_) {
    if (g && g.get() != &r && g->enabled_ && g->state_ == GestureState::Possible && g->Engaged() &&
        g->SharesTouchWith(r) && !r.CanRecognizeWith(*g))
      g->Fail();
  }
  return true;
}

}  // namespace engine
