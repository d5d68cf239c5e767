#include "engine/core/lifecycle.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/message.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/core/time.h"

namespace engine {

namespace {

struct DeferredDestroy {
  Ref<Object> object;
  double due;  // scaled game time; -infinity: the end of the frame it was asked in
};

struct TimedCall {
  Ref<Script> target;
  const MethodInfo* method;
  double due;
  double rate;
  bool repeating;
  bool cancelled;
};

struct State {
  detail::ScriptSlots created{false};  // scripts whose creation hook has run
  detail::ScriptSlots enabled{true};   // scripts in the enabled state, in the order enabled
  std::vector<Ref<Script>> pendingStart;
  std::vector<DeferredDestroy> deferred;
  std::vector<Ref<Object>> dueScratch;
  std::vector<TimedCall> timedCalls;
  int timedCallWalks = 0;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void detail::ScriptSlots::EndWalk() {
  if (--walking_ > 0 || holes_ == 0) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Script* s = items_[i];
    if (!s) continue;
    (enabledList_ ? s->enabledIndex_ : s->allIndex_) = static_cast<int>(out);
    items_[out++] = s;
  }
  items_.resize(out);
  holes_ = 0;
}

bool Lifecycle::InCallback() {
  return callbackDepth_ > 0;
}

// ---- enable, disable, creation --------------------------------------------------------------

void Lifecycle::Enable(Script* s) {
  s->enabledState_ = true;
  State& st = S();
  s->enabledIndex_ = st.enabled.Add(s);
  if (!s->started_ && !s->startQueued_) {
    s->startQueued_ = true;
    st.pendingStart.emplace_back(s);
  }
  Guard(s, [s] { s->OnEnable(); });
}

void Lifecycle::Disable(Script* s) {
  s->enabledState_ = false;
  State& st = S();
  if (s->enabledIndex_ >= 0) {
    st.enabled.Remove(s->enabledIndex_);
    s->enabledIndex_ = -1;
  }
  Ref<Script> ref(s);
  Guard(s, [s] { s->OnDisable(); });
  if (ref) RoutineScheduler::Main().StopAll(s);
}

void Lifecycle::SyncScript(Script* s) {
  if (!s || s->IsDestroying()) return;
  SceneNode* node = s->node_;
  if (!node->ActiveInHierarchy()) {
    if (s->enabledState_) Disable(s);
    return;
  }
  if (!s->created_) {
    s->created_ = true;
    s->allIndex_ = S().created.Add(s);
    Ref<Script> ref(s);
    Guard(s, [s] { s->Awake(); });
    if (!ref || s->IsDestroying()) return;
    if (!node->ActiveInHierarchy()) return;  // deactivated by its own creation hook
  }
  bool want = s->enabled_ && !s->IsDestroyPending() && !node->IsBeingDestroyed();
  if (want && !s->enabledState_)
    Enable(s);
  else if (!want && s->enabledState_)
    Disable(s);
}

void Lifecycle::CollectScripts(SceneNode* node, std::vector<Ref<Script>>& out) {
  for (const auto& c : node->components_)
    if (auto* s = dynamic_cast<Script*>(c.get())) out.emplace_back(s);
  for (const auto& child : node->children_) CollectScripts(child.get(), out);
}

void Lifecycle::CollectNodes(SceneNode* node, std::vector<SceneNode*>& out) {
  out.push_back(node);
  for (const auto& child : node->children_) CollectNodes(child.get(), out);
}

void Lifecycle::SyncSubtree(SceneNode* node) {
  std::vector<Ref<Script>> scripts;
  CollectScripts(node, scripts);
  for (const auto& ref : scripts)
    if (Script* s = ref.Get()) SyncScript(s);
}

// ---- frame callbacks ------------------------------------------------------------------------

void Lifecycle::RunStarts() {
  State& st = S();
  // Starts may enable further scripts; those start in the same pass.
  for (std::size_t i = 0; i < st.pendingStart.size(); ++i) {
    Script* s = st.pendingStart[i].Get();
    if (!s) continue;
    s->startQueued_ = false;
    if (!s->enabledState_ || s->started_) continue;
    if (s->IsDestroyPending() || s->node_->IsBeingDestroyed()) continue;
    s->started_ = true;
    Guard(s, [s] { s->Start(); });
  }
  st.pendingStart.clear();
}

void Lifecycle::CallFrame(FrameCallback which) {
  detail::ScriptSlots& list = S().enabled;
  list.BeginWalk();
  std::size_t n = list.Size();  // scripts enabled during the walk wait for the next one
  for (std::size_t i = 0; i < n; ++i) {
    Script* s = list.At(i);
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
  list.EndWalk();
}

namespace {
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
  State& st = S();
  if (s->enabledIndex_ >= 0) {
    st.enabled.Remove(s->enabledIndex_);
    s->enabledIndex_ = -1;
  }
  if (s->allIndex_ >= 0) {
    st.created.Remove(s->allIndex_);
    s->allIndex_ = -1;
  }
  s->enabledState_ = false;
  CancelInvokes(s, nullptr);
  RoutineScheduler::Main().StopAll(s);
}

void Lifecycle::DestroyComponent(Component* c) {
  if (c->IsDestroying()) return;
  c->destroying_ = true;
  Ref<Component> ref(c);
  if (auto* s = dynamic_cast<Script*>(c)) {
    if (s->enabledState_) Disable(s);
    if (ref && s->created_) {
      s->created_ = false;
      Guard(s, [s] { s->OnDestroy(); });
    }
    if (!ref) return;  // its node went with it
    Forget(s);
  }
  SceneNode* node = c->node_;
  c->MarkDestroyed();
  node->EraseComponent(c);
}

void Lifecycle::MarkSubtreeDestroyed(SceneNode* node) {
  for (const auto& c : node->components_) {
    if (auto* s = dynamic_cast<Script*>(c.get())) Forget(s);
    c->MarkDestroyed();
  }
  for (const auto& child : node->children_) MarkSubtreeDestroyed(child.get());
  node->MarkDestroyed();
}

void Lifecycle::DestroyNode(SceneNode* node) {
  if (node->IsDestroying()) return;
  std::vector<SceneNode*> nodes;
  CollectNodes(node, nodes);
  for (SceneNode* n : nodes) n->destroying_ = true;
  Ref<SceneNode> self(node);

  // Disable hooks (the subtree is no longer active), then destruction hooks.
  node->RecomputeActive();
  std::vector<Ref<Script>> scripts;
  CollectScripts(node, scripts);
  for (const auto& ref : scripts)
    if (Script* s = ref.Get(); s && s->enabledState_) Disable(s);
  for (const auto& ref : scripts) {
    Script* s = ref.Get();
    if (!s || !s->created_) continue;
    s->created_ = false;
    Guard(s, [s] { s->OnDestroy(); });
  }
  if (!self) return;  // an ancestor was destroyed meanwhile, and this node with it

  // Hooks may have added nodes or components: everything still in the subtree goes.
  MarkSubtreeDestroyed(node);
  std::unique_ptr<SceneNode> owned = node->Detach();
  owned.reset();
}

void Lifecycle::DestroyNodeSilently(SceneNode* node) {
  std::vector<SceneNode*> nodes;
  CollectNodes(node, nodes);
  for (SceneNode* n : nodes) {
    n->destroying_ = true;
    for (const auto& c : n->components_) {
      c->destroying_ = true;
      if (auto* s = dynamic_cast<Script*>(c.get())) s->created_ = false;
    }
  }
  MarkSubtreeDestroyed(node);
  std::unique_ptr<SceneNode> owned = node->Detach();
  owned.reset();
}

void Lifecycle::QueueDestroy(Object* object, double delaySeconds) {
  double due = -std::numeric_limits<double>::infinity();
  if (delaySeconds > 0)
    due = Time::TimeSinceStart() + delaySeconds;
  else
    object->destroyPending_ = true;
  S().deferred.push_back({Ref<Object>(object), due});
}

void Lifecycle::ProcessDeferredDestroys() {
  State& st = S();
  // Destruction hooks may ask for more destruction; that happens in this frame too.
  for (int pass = 0; pass < 16 && !st.deferred.empty(); ++pass) {
    double now = Time::TimeSinceStart();
    st.dueScratch.clear();
    auto keep = std::partition(st.deferred.begin(), st.deferred.end(),
                               [now](const DeferredDestroy& d) { return d.due > now && d.object; });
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
  if (repeating && !(rate > 0)) {
    Debug::LogError(
        "InvokeRepeating of " + std::string(method) + ": the repeat rate must be greater than 0.",
        script);
    return;
  }
  S().timedCalls.push_back({Ref<Script>(script), m, Time::TimeSinceStart() + std::max(0.0, delay),
                            rate, repeating, false});
}

void Lifecycle::CancelInvokes(const Script* script, const std::string_view* method) {
  for (TimedCall& call : S().timedCalls)
    if (!call.cancelled && call.target.Get() == script && (!method || call.method->name == *method))
      call.cancelled = true;
}

bool Lifecycle::IsInvoking(const Script* script, const std::string_view* method) {
  for (const TimedCall& call : S().timedCalls)
    if (!call.cancelled && call.target.Get() == script && (!method || call.method->name == *method))
      return true;
  return false;
}

void Lifecycle::RunInvokes() {
  State& st = S();
  ++st.timedCallWalks;
  double now = Time::TimeSinceStart();
  std::size_t n = st.timedCalls.size();
  for (std::size_t i = 0; i < n; ++i) {
    TimedCall& call = st.timedCalls[i];
    if (call.cancelled) continue;
    Script* s = call.target.Get();
    if (!s) {
      call.cancelled = true;
      continue;
    }
    if (call.due > now) continue;
    const MethodInfo* m = call.method;
    if (call.repeating)
      call.due += call.rate;
    else
      call.cancelled = true;
    // `call` may move once the method runs (new timed calls): use only the copies.
    Guard(s, [s, m] { messages::CallMethod(s, m->name, nullptr); });
  }
  if (--st.timedCallWalks == 0)
    std::erase_if(st.timedCalls, [](const TimedCall& c) { return c.cancelled || !c.target; });
}

void Lifecycle::Reset() {
  State& st = S();
  st.created.Clear();
  st.enabled.Clear();
  st.pendingStart.clear();
  st.deferred.clear();
  st.timedCalls.clear();
  st.timedCallWalks = 0;
  callbackDepth_ = 0;
}

}  // namespace engine
