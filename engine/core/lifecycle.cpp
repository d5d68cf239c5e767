/*
 * Runs the hooks of scripts from creation to destruction and keeps the lists the frame loop works
 * through. SyncBehaviour compares a behaviour's wanted state with its current one and runs the
 * creation, enable or disable hook. Enabling puts a script on the frame lists and the start queue,
 * and CallFrame passes it over until RunStarts has started it. Lists, queues and timed calls sit
 * in one shared State with no lock, so calls must not overlap on several threads. Hooks may change
 * the scene, hence the Ref checks and the walks over snapshots or fixed lengths.
 */
#include "engine/core/lifecycle.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/message.h"
#include "engine/core/routine.h"
#include "engine/core/scene_changes.h"
#include "engine/core/scene_node.h"
#include "engine/core/scratch_buffer.h"
#include "engine/core/script.h"
#include "engine/core/time.h"

namespace engine {

namespace {

struct DeferredDestroy {
  Ref<Object> object;
  double due;  // scaled game time; -infinity: the end of the frame it was asked in
};

struct ScheduledCall {
  Ref<Script> target;
  std::shared_ptr<detail::TimedCall> call;
};

// The scripts of one frame callback, by execution order: one list per order in use.
struct FrameList {
  // A map leaves its nodes in place when other orders are added, so CallFrame can keep pointers to
  // these lists while hooks enable scripts.
  std::map<int, detail::ScriptSlots> byOrder;
  std::vector<std::pair<detail::ScriptSlots*, std::size_t>> walk;  // scratch of CallFrame
};

struct State {
  // This list owns slots_[0] of a script and the frame lists own slots_[1] to slots_[4], so a
  // script can be removed from each by index.
  detail::ScriptSlots created{0};  // scripts whose creation hook has run
  FrameList frame[4];              // FixedUpdate, Update, LateUpdate, GUI
  std::vector<Ref<Script>> pendingStart;
  std::vector<DeferredDestroy> deferred;
  std::vector<Ref<Object>> dueScratch;
  std::vector<ScheduledCall> timedCalls;
  int timedCallWalks = 0;
};

State& S() {
  static State state;
  return state;
}

constexpr std::uint8_t kHookBits[4] = {kFrameHookFixedUpdate, kFrameHookUpdate,
                                       kFrameHookLateUpdate, kFrameHookGui};

}  // namespace

// Ends one walk and, if it was the outermost, squeezes out the holes in place. Each remaining
// script gets its index written back, or a later Remove would clear another script's entry. With
// items A, null, C, script C moves from index 2 to 1, its slot becomes 1 and the size drops to 2.
void detail::ScriptSlots::EndWalk() {
  if (--walking_ > 0 || holes_ == 0) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Script* s = items_[i];
    if (!s) continue;
    s->slots_[slot_] = static_cast<int>(out);
    items_[out++] = s;
  }
  items_.resize(out);
  holes_ = 0;
}

bool Lifecycle::InCallback() {
  return callbackDepth_ > 0;
}

// ---- enable, disable, creation --------------------------------------------------------------

void Lifecycle::Enable(Behaviour* b) {
  b->enabledState_ = true;
  SceneChanges::Mark();
  if (b->isScript_) {
    auto* s = static_cast<Script*>(b);
    State& st = S();
    if (!s->hooksKnown_) {
      // Added by class (scene data, clone, name): the registered class tells.
      s->hooksKnown_ = true;
      if (const ClassInfo* cls = s->Class()) s->frameHooks_ = cls->FrameHooks();
    }
    // Refreshed while the script is on no frame list. RemoveFromFrameLists finds the list by this
    // same value, so changing it while the script is listed would make the removal miss.
    if (const ClassInfo* cls = s->Class()) s->executionOrder_ = cls->ExecutionOrder();
    for (int i = 0; i < 4; ++i) {
      if (!(s->frameHooks_ & kHookBits[i])) continue;
      auto it = st.frame[i].byOrder.try_emplace(s->executionOrder_, i + 1).first;
      s->slots_[i + 1] = it->second.Add(s);
    }
    if (!s->started_ && !s->startQueued_) {
      s->startQueued_ = true;
      st.pendingStart.emplace_back(s);
    }
  }
  Guard(b, [b] { b->OnEnable(); });
}

void Lifecycle::RemoveFromFrameLists(Script* s) {
  State& st = S();
  for (int i = 0; i < 4; ++i) {
    int& slot = s->slots_[i + 1];
    if (slot < 0) continue;
    auto it = st.frame[i].byOrder.find(s->executionOrder_);
    if (it != st.frame[i].byOrder.end()) it->second.Remove(slot);
    slot = -1;
  }
}

// OnDisable may destroy the behaviour, so its routines are stopped only if the Ref still holds
// afterwards.
void Lifecycle::Disable(Behaviour* b) {
  b->enabledState_ = false;
  SceneChanges::Mark();
  if (b->isScript_) RemoveFromFrameLists(static_cast<Script*>(b));
  Ref<Behaviour> ref(b);
  Guard(b, [b] { b->OnDisable(); });
  if (ref && b->isScript_) RoutineScheduler::Main().StopAll(b);
}

// Brings one behaviour in line with its node and its enabled_ flag. On an inactive node it can
// only disable, so creation waits until the node is active. Calling it again with nothing changed
// does nothing.
void Lifecycle::SyncBehaviour(Behaviour* b) {
  if (!b || b->IsDestroying()) return;
  SceneNode* node = b->node_;
  if (!node->ActiveInHierarchy()) {
    if (b->enabledState_) Disable(b);
    return;
  }
  if (!b->created_) {
    // Set before Awake, so a sync triggered from inside the hook cannot run Awake a second time.
    b->created_ = true;
    if (b->isScript_) {
      auto* s = static_cast<Script*>(b);
      s->slots_[0] = S().created.Add(s);
      Ref<Script> ref(s);
      Guard(s, [s] { s->Awake(); });
      if (!ref || s->IsDestroying()) return;
      if (!node->ActiveInHierarchy()) return;  // deactivated by its own creation hook
    }
  }
  bool want = b->enabled_ && !b->IsDestroyPending() && !node->IsBeingDestroyed();
  if (want && !b->enabledState_)
    Enable(b);
  else if (!want && b->enabledState_)
    Disable(b);
}

void Lifecycle::CollectBehaviours(SceneNode* node, std::vector<Ref<Behaviour>>& out) {
  for (const auto& c : node->components_)
    if (c->isBehaviour_) out.emplace_back(static_cast<Behaviour*>(c.get()));
  for (const auto& child : node->children_) CollectBehaviours(child.get(), out);
}

void Lifecycle::CollectNodes(SceneNode* node, std::vector<SceneNode*>& out) {
  out.push_back(node);
  for (const auto& child : node->children_) CollectNodes(child.get(), out);
}

void Lifecycle::SyncSubtree(SceneNode* node) {
  // The subtree is copied to a list first, since hooks can add, move or destroy nodes while it is
  // being worked through.
  ScratchLease<std::vector<Ref<Behaviour>>> behaviours;
  CollectBehaviours(node, *behaviours);
  for (const auto& ref : *behaviours)
    if (Behaviour* b = ref.Get()) SyncBehaviour(b);
}

// ---- hierarchy notifications ----------------------------------------------------------------

void Lifecycle::NotifyParentChanged(SceneNode* node) {
  ScratchLease<std::vector<Ref<Behaviour>>> behaviours;
  CollectBehaviours(node, *behaviours);
  for (const auto& ref : *behaviours)
    if (Behaviour* b = ref.Get(); b && b->enabledState_)
      Guard(b, [b] { b->OnTransformParentChanged(); });
}

void Lifecycle::NotifyChildrenChanged(SceneNode* node) {
  if (!node || !node->ActiveInHierarchy()) return;
  ScratchLease<std::vector<Ref<Behaviour>>> behaviours;
  for (const auto& c : node->components_)
    if (c->isBehaviour_ && static_cast<Behaviour*>(c.get())->enabledState_)
      behaviours->emplace_back(static_cast<Behaviour*>(c.get()));
  for (const auto& ref : *behaviours)
    if (Behaviour* b = ref.Get(); b && b->enabledState_)
      Guard(b, [b] { b->OnTransformChildrenChanged(); });
}

void Lifecycle::NotifyTransformChanged(Component* listener) {
  if (listener->IsDestroying() || !listener->node_->ActiveInHierarchy()) return;
  if (listener->isBehaviour_ && !static_cast<Behaviour*>(listener)->enabledState_) return;
  Guard(listener, [listener] { listener->OnTransformChanged(); });
}

// ---- frame callbacks ------------------------------------------------------------------------

void Lifecycle::RunStarts() {
  State& st = S();
  // Starts may enable further scripts; those start in the same pass.
  for (std::size_t i = 0; i < st.pendingStart.size(); ++i) {
    Script* s = st.pendingStart[i].Get();
    if (!s) continue;
    // Cleared before the checks, so a script that was disabled while waiting leaves the queue here
    // and its next Enable can queue it again.
    s->startQueued_ = false;
    if (!s->enabledState_ || s->started_) continue;
    if (s->IsDestroyPending() || s->node_->IsBeingDestroyed()) continue;
    // Set before the call, so a Start that throws is not repeated later.
    s->started_ = true;
    Guard(s, [s] { s->Start(); });
  }
  st.pendingStart.clear();
}

// Calls one hook on the started scripts, lowest execution order first and, within an order, in the
// order they were enabled. Lengths are fixed before the first hook: if a list holds 3 scripts and
// one of them enables a fourth, only the 3 run now.
void Lifecycle::CallFrame(FrameCallback which) {
  FrameList& frame = S().frame[static_cast<int>(which)];
  if (frame.byOrder.empty()) return;
  // Scripts enabled during the walk wait for the next one, in every order's list.
  std::vector<std::pair<detail::ScriptSlots*, std::size_t>> walk;
  // Taking the scratch vector leaves frame.walk empty, so a nested CallFrame for the same callback
  // fills its own vector instead of overwriting this one.
  walk.swap(frame.walk);
  walk.clear();
  for (auto& [order, list] : frame.byOrder) {
    list.BeginWalk();
    walk.emplace_back(&list, list.Size());
  }
  for (auto [list, n] : walk) {
    for (std::size_t i = 0; i < n; ++i) {
      Script* s = list->At(i);
      if (!s || !s->started_) continue;
      switch (which) {
        case FrameCallback::FixedUpdate:
          Guard(s, [s] { s->FixedUpdate(); });
          break;
        case FrameCallback::Update:
          Guard(s, [s] { s->Update(); });
          break;
        case FrameCallback::LateUpdate:
          Guard(s, [s] { s->LateUpdate(); });
          break;
        case FrameCallback::Gui:
          Guard(s, [s] { s->OnGUI(); });
          break;
      }
    }
  }
  for (auto [list, n] : walk) list->EndWalk();
  if (frame.walk.empty()) frame.walk.swap(walk);
}

std::size_t Lifecycle::FrameListCount(FrameCallback which) {
  std::size_t n = 0;
  for (const auto& [order, list] : S().frame[static_cast<int>(which)].byOrder)
    for (std::size_t i = 0; i < list.Size(); ++i) n += list.At(i) != nullptr;
  return n;
}

namespace {
// Scripts created during the walk lie past n and are left out. BeginWalk holds off compaction, so
// indexes stay valid when f destroys scripts.
template <class F>
void ForEachCreated(F&& f) {
  detail::ScriptSlots& list = S().created;
  list.BeginWalk();
  std::size_t n = list.Size();
  for (std::size_t i = 0; i < n; ++i)
    if (Script* s = list.At(i)) f(s);
  list.EndWalk();
}
}  // namespace

void Lifecycle::NotifyPause(bool paused) {
  ForEachCreated([paused](Script* s) { Guard(s, [s, paused] { s->OnApplicationPause(paused); }); });
}

void Lifecycle::NotifyFocus(bool focused) {
  ForEachCreated(
      [focused](Script* s) { Guard(s, [s, focused] { s->OnApplicationFocus(focused); }); });
}

void Lifecycle::NotifyQuit() {
  ForEachCreated([](Script* s) { Guard(s, [s] { s->OnApplicationQuit(); }); });
}

// ---- destruction ----------------------------------------------------------------------------

void Lifecycle::Forget(Script* s) {
  // Runs no hook and can be repeated, because removed slots are -1. The lists hold raw Script
  // pointers, so an entry left behind would dangle once the script is freed.
  State& st = S();
  RemoveFromFrameLists(s);
  if (s->slots_[0] >= 0) {
    st.created.Remove(s->slots_[0]);
    s->slots_[0] = -1;
  }
  s->enabledState_ = false;
  CancelInvokes(s, nullptr);
  RoutineScheduler::Main().StopAll(s);
}

// Runs OnDisable if enabled, then OnDestroy if Awake was reached, and only then removes the
// component. Either hook may destroy the whole node, so the Ref is tested after each.
void Lifecycle::DestroyComponent(Component* c) {
  if (c->IsDestroying()) return;
  c->destroying_ = true;
  Ref<Component> ref(c);
  if (c->isBehaviour_) {
    auto* b = static_cast<Behaviour*>(c);
    if (b->enabledState_) Disable(b);
    if (b->isScript_) {
      auto* s = static_cast<Script*>(b);
      if (ref && s->created_) {
        s->created_ = false;
        Guard(s, [s] { s->OnDestroy(); });
      }
      if (!ref) return;  // its node went with it
      Forget(s);
    }
    if (!ref) return;
  }
  SceneNode* node = c->node_;
  if (c->listensForTransform_) SceneNode::AdjustTransformListeners(node, -1);
  c->MarkDestroyed();
  node->EraseComponent(c);
  SceneChanges::Mark();
}

void Lifecycle::MarkSubtreeDestroyed(SceneNode* node) {
  for (const auto& c : node->components_) {
    if (c->isBehaviour_) {
      auto* b = static_cast<Behaviour*>(c.get());
      if (b->isScript_)
        Forget(static_cast<Script*>(b));
      else
        b->enabledState_ = false;
    }
    c->MarkDestroyed();
  }
  for (const auto& child : node->children_) MarkSubtreeDestroyed(child.get());
  node->MarkDestroyed();
}

void Lifecycle::DestroyNode(SceneNode* node) {
  if (node->IsDestroying()) return;
  ScratchLease<std::vector<SceneNode*>> nodes;
  CollectNodes(node, *nodes);
  // Flagged before the first hook, so a DestroyNode call from a hook on one of these nodes returns
  // at once.
  for (SceneNode* n : *nodes) n->destroying_ = true;
  Ref<SceneNode> self(node);

  // Disable hooks (the subtree is no longer active), then destruction hooks.
  node->RecomputeActive();
  ScratchLease<std::vector<Ref<Behaviour>>> behaviours;
  CollectBehaviours(node, *behaviours);
  for (const auto& ref : *behaviours)
    if (Behaviour* b = ref.Get(); b && b->enabledState_) Disable(b);
  for (const auto& ref : *behaviours) {
    Behaviour* b = ref.Get();
    if (!b || !b->isScript_ || !b->created_) continue;
    auto* s = static_cast<Script*>(b);
    // Cleared first so that OnDestroy cannot run twice, for instance when the hook calls for this
    // component's destruction through DestroyComponent.
    s->created_ = false;
    Guard(s, [s] { s->OnDestroy(); });
  }
  if (!self) return;  // an ancestor was destroyed meanwhile, and this node with it

  // Hooks may have added nodes or components: everything still in the subtree goes.
  SceneNode* parent = node->parent_;
  Ref<SceneNode> parentRef(parent);
  MarkSubtreeDestroyed(node);
  std::unique_ptr<SceneNode> owned = node->Detach();
  owned.reset();
  SceneChanges::Mark();
  if (SceneNode* p = parentRef.Get(); p && !p->IsDestroying()) NotifyChildrenChanged(p);
}

void Lifecycle::DestroyNodeSilently(SceneNode* node) {
  ScratchLease<std::vector<SceneNode*>> nodes;
  CollectNodes(node, *nodes);
  for (SceneNode* n : *nodes) {
    n->destroying_ = true;
    for (const auto& c : n->components_) {
      c->destroying_ = true;
      if (c->isBehaviour_) static_cast<Behaviour*>(c.get())->created_ = false;
    }
  }
  MarkSubtreeDestroyed(node);
  std::unique_ptr<SceneNode> owned = node->Detach();
  owned.reset();
  SceneChanges::Mark();
}

void Lifecycle::QueueDestroy(Object* object, double delaySeconds) {
  // Minus infinity counts as due whatever the clock says. A delay of 2.5 asked for at time 10
  // gives 12.5 instead and leaves destroyPending_ unset, so the object can stay enabled until
  // then.
  double due = -std::numeric_limits<double>::infinity();
  if (delaySeconds > 0)
    due = Time::TimeSinceStart() + delaySeconds;
  else
    object->destroyPending_ = true;
  S().deferred.push_back({Ref<Object>(object), due});
}

// Works in passes because hooks can queue more. The limit of 16 keeps hooks that queue without end
// from hanging the frame; what is left waits for the next call.
void Lifecycle::ProcessDeferredDestroys() {
  State& st = S();
  // Destruction hooks may ask for more destruction; that happens in this frame too.
  for (int pass = 0; pass < 16 && !st.deferred.empty(); ++pass) {
    double now = Time::TimeSinceStart();
    st.dueScratch.clear();
    auto keep = std::partition(st.deferred.begin(), st.deferred.end(),
                               [now](const DeferredDestroy& d) { return d.due > now && d.object; });
    // Entries are copied out and erased before the first destroy, because a hook that calls
    // QueueDestroy appends to deferred and could invalidate iterators into it.
    for (auto it = keep; it != st.deferred.end(); ++it) st.dueScratch.push_back(it->object);
    st.deferred.erase(keep, st.deferred.end());
    if (st.dueScratch.empty()) break;
    for (const auto& ref : st.dueScratch)
      if (Object* o = ref.Get()) Object::DestroyImmediate(o);
  }
  st.dueScratch.clear();
}

// ---- timed calls ----------------------------------------------------------------------------

void Lifecycle::AddInvoke(Script* script, std::string_view method, double delay, double rate,
                          bool repeating) {
  const ClassInfo* cls = script->Class();
  const MethodInfo* m = cls ? cls->FindMethod(method) : nullptr;
  if (!m || m->arity != 0) {
    Debug::LogError("Trying to Invoke method: " +
                        (cls ? cls->ShortName() : std::string(typeid(*script).name())) + "." +
                        std::string(method) + " couldn't be called.",
                    script);
    return;
  }
  // The negated test refuses a NaN rate as well as zero and negative ones.
  if (repeating && !(rate > 0)) {
    Debug::LogError(
        "InvokeRepeating of " + std::string(method) + ": the repeat rate must be greater than 0.",
        script);
    return;
  }
  auto call = std::make_shared<detail::TimedCall>(
      detail::TimedCall{m, Time::TimeSinceStart() + std::max(0.0, delay), rate, repeating, false});
  // The script keeps its own calls, so that cancelling them costs what it has.
  auto& own = script->timedCalls_;
  // One-shot calls that have run stay here flagged as cancelled, so they are dropped now to keep
  // the list from growing with each Invoke.
  std::erase_if(own, [](const auto& c) { return c->cancelled; });
  own.push_back(call);
  S().timedCalls.push_back({Ref<Script>(script), std::move(call)});
}

// A null method cancels all of the script's calls. The global list only sees the shared flag:
// RunInvokes skips flagged entries and erases them after its walk, so a timed call may cancel
// itself.
void Lifecycle::CancelInvokes(Script* script, const std::string_view* method) {
  auto& own = script->timedCalls_;
  for (const auto& call : own)
    if (!method || call->method->name == *method) call->cancelled = true;
  std::erase_if(own, [](const auto& c) { return c->cancelled; });
}

bool Lifecycle::IsInvoking(const Script* script, const std::string_view* method) {
  for (const auto& call : script->timedCalls_)
    if (!call->cancelled && (!method || call->method->name == *method)) return true;
  return false;
}

void Lifecycle::RunInvokes() {
  State& st = S();
  ++st.timedCallWalks;
  double now = Time::TimeSinceStart();
  std::size_t n = st.timedCalls.size();
  for (std::size_t i = 0; i < n; ++i) {
    detail::TimedCall& call = *st.timedCalls[i].call;
    if (call.cancelled) continue;
    Script* s = st.timedCalls[i].target.Get();
    if (!s) {
      call.cancelled = true;
      continue;
    }
    if (call.due > now) continue;
    const MethodInfo* m = call.method;
    // Updated before the method runs, so a cancel from inside it is not overwritten. The next time
    // counts from the old due time, not from now: due 2.0 with rate 0.5 becomes 2.5 even if it ran
    // at 2.1. A call several periods late catches up one run per walk.
    if (call.repeating)
      call.due += call.rate;
    else
      call.cancelled = true;
    // The list may grow while the method runs (new timed calls): use only the copies.
    Guard(s, [s, m] { messages::CallMethod(s, m->name, nullptr); });
  }
  // Only the outermost walk erases, since a nested RunInvokes that shortened the list would upset
  // the indexes of the outer loop.
  if (--st.timedCallWalks == 0)
    std::erase_if(st.timedCalls,
                  [](const ScheduledCall& c) { return c.call->cancelled || !c.target; });
}

// Empties the lists without touching the slots_ kept in the scripts. Listed scripts have to be
// gone before this runs, or a later Forget would index an emptied list.
void Lifecycle::Reset() {
  State& st = S();
  st.created.Clear();
  for (FrameList& f : st.frame) f.byOrder.clear();
  st.pendingStart.clear();
  st.deferred.clear();
  st.timedCalls.clear();
  st.timedCallWalks = 0;
  callbackDepth_ = 0;
}

}  // namespace engine
