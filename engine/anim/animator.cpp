/*
 * Runs a controller's layered state machines and blends their clips into one pose for the node.
 * SetController builds the run-time side: one float per parameter, and per layer a weight,
 * behaviours, a current slot and a next slot that is filled only during a fade. Advance moves the
 * times, ends or starts transitions, notifies the behaviours, then calls Evaluate to mix and write
 * the pose. Play and the cross-fades change the same slots directly. The controller itself is
 * shared and constant, so everything that changes while running lives here.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_node.h"

ORLIN_DEFINE_TYPE(engine::Animator, engine::Behaviour, "Engine.Animator")

namespace engine {
namespace {

// An empty state runs as if it had a clip of one second.
constexpr float kEmptyStateLength = 1.0f;

void Warn(const std::string& message, const Object* context) {
  Debug::LogWarning("Animator: " + message, context);
}

}  // namespace

void Animator::Reflect(ClassBuilder<Animator>& b) {
  b.Field<&Animator::enabled_>("enabled")
      .Field<&Animator::controllerRef_>("m_Controller")
      .Field<&Animator::speed_>("speed");
}

void Animator::FieldsWritten() {
  Behaviour::FieldsWritten();
  // Scene data and clones write the reference; the controller follows it.
  if (controllerRef_.Shared() != controller_) SetController(controllerRef_.Shared());
}

Animator::Animator() = default;
// The runner keeps plain pointers, so a destroyed animator must not stay in its list.
Animator::~Animator() {
  AnimationRunner<Animator>::Instance().Remove(this);
}

void Animator::OnEnable() {
  // A clone gets the authored reference without a write notice: follow it here.
  if (controllerRef_.Shared() != controller_) SetController(controllerRef_.Shared());
  AnimationRunner<Animator>::Instance().Add(this);
}

void Animator::OnDisable() {
  AnimationRunner<Animator>::Instance().Remove(this);
}

// Starts over completely: parameters return to their defaults, layers to their default states, and
// behaviours added through AddStateBehaviour are gone. Null leaves an animator without layers or
// parameters.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // The reference is kept equal to the controller, so the comparisons in FieldsWritten and
  // OnEnable do not set it a second time and restart the states.
  if (controllerRef_.Shared() != controller)
    controllerRef_ =
        AssetRef<const AnimatorController>(controller ? controller->Name() : "", controller);
  controller_ = std::move(controller);
  floats_.clear();
  layers_.clear();
  if (!controller_) return;
  // The values keep the order of the controller's parameters, so one index serves both lists.
  // Every type is held as a float, with bools and triggers as 1 or 0.
  for (const auto& p : controller_->Parameters())
    floats_.push_back(p.type == AnimatorControllerParameterType::Float ? p.defaultFloat
                      : p.type == AnimatorControllerParameterType::Int
                          ? static_cast<float>(p.defaultInt)
                          : (p.defaultBool ? 1.0f : 0.0f));
  const auto& layers = controller_->Layers();
  layers_.resize(layers.size());
  for (std::size_t i = 0; i < layers.size(); ++i) {
    // The first layer starts at full weight whatever its authored default says, as there is no
    // layer below it to show through.
    layers_[i].weight = i == 0 ? 1.0f : layers[i].defaultWeight;
    layers_[i].behaviours.resize(layers[i].states.size());
    for (std::size_t s = 0; s < layers[i].states.size(); ++s)
      for (const ClassInfo* cls : layers[i].states[s].behaviours) {
        const AnyObject made = cls->Create();
        // The object is created through its registered class, so its base pointer has to be looked
        // up; a class that does not derive from StateMachineBehaviour gives null and is skipped
        // with a warning.
        void* base = made.ptr && made.type
                         ? made.type->Upcast(made.ptr.get(), ClassOf<StateMachineBehaviour>())
                         : nullptr;
        if (!base) {
          Warn("the state behaviour " + cls->FullName() + " could not be made", this);
          continue;
        }
        // The shared pointer owns the whole created object while pointing at its behaviour base.
        layers_[i].behaviours[s].push_back(std::shared_ptr<StateMachineBehaviour>(
            made.ptr, static_cast<StateMachineBehaviour*>(base)));
      }
  }
  // Binding comes before the states are entered, because a behaviour's OnStateEnter may call Play,
  // which evaluates the pose at once.
  Bind();
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (!layers[i].states.empty()) {
      layers_[i].current = Slot{layers[i].defaultState, 0.0f};
      Enter(static_cast<int>(i), layers_[i].current);
    }
}

void Animator::Bind() {
  std::vector<const AnimationClip*> clips;
  // The clips are bound in the controller's order, so a state's clip index can be used directly
  // for sampling.
  for (const auto& clip : controller_->Clips()) clips.push_back(&clip);
  pose_.Bind(*Node(), clips, "Animator", this);
  // Both buffers take the size of the pose here, and Evaluate copies between them without
  // resizing.
  values_.assign(pose_.PoseSize(), 0.0f);
  layerValues_.assign(pose_.PoseSize(), 0.0f);
}

// Null for any index out of range, including the negative state of an empty slot, so callers can
// pass a slot's state unchecked.
const AnimatorState* Animator::StateOf(int layer, int state) const {
  if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->Layers().size()))
    return nullptr;
  const auto& states = controller_->Layers()[static_cast<std::size_t>(layer)].states;
  if (state < 0 || state >= static_cast<int>(states.size())) return nullptr;
  return &states[static_cast<std::size_t>(state)];
}

float Animator::ClipLength(int layer, int state) const {
  const AnimatorState* s = StateOf(layer, state);
  if (!s || s->clip < 0) return 0.0f;
  return controller_->Clips()[static_cast<std::size_t>(s->clip)].length;
}

// Never zero, so it can turn normalized times into seconds: 0.5 becomes 1 second in a 2 second
// clip and half a second in a state without a clip.
float Animator::RunLength(int layer, int state) const {
  const float len = ClipLength(layer, state);
  return len > 0.0f ? len : kEmptyStateLength;
}

AnimatorStateInfo Animator::Info(int layer, const Slot& slot) const {
  AnimatorStateInfo info;
  const AnimatorState* s = StateOf(layer, slot.state);
  if (!s) return info;
  info.shortNameHash = s->nameHash;
  info.speed = s->speed;
  info.length = ClipLength(layer, slot.state);
  info.loop = s->clip >= 0 && controller_->Clips()[static_cast<std::size_t>(s->clip)].loop;
  const float len = info.length > 0.0f ? info.length : kEmptyStateLength;
  // Not wrapped to 0..1: 3 seconds into a looping 2 second clip gives 1.5. An empty state reports
  // length 0, but its time is still divided by one second.
  info.normalizedTime = slot.time / len;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  return Info(layer, layers_[static_cast<std::size_t>(layer)].current);
}

// Outside a transition the next slot is empty, and the result is a default info.
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  return Info(layer, layers_[static_cast<std::size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) &&
         layers_[static_cast<std::size_t>(layer)].next.state >= 0;
}

int Animator::LayerCount() const {
  return static_cast<int>(layers_.size());
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.0f;
  return layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= static_cast<int>(layers_.size()) || std::isnan(weight)) {
    Warn("no layer " + std::to_string(layer) + " or a NaN weight", this);
    return;
  }
  layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

bool Animator::HasState(int layer, int stateHash) const {
  return controller_ && controller_->FindState(layer, stateHash) >= 0;
}

const std::vector<AnimationClip>& Animator::Clips() const {
  // The function returns a reference, so the empty list must outlive the call.
  static const std::vector<AnimationClip> none;
  return controller_ ? controller_->Clips() : none;
}

int Animator::ParameterCount() const {
  return static_cast<int>(floats_.size());
}

// Takes part from the next callback on: a state already running does not get an OnStateEnter for
// the new behaviour.
bool Animator::AddStateBehaviour(std::string_view state,
                                 std::shared_ptr<StateMachineBehaviour> behaviour, int layer) {
  if (!controller_ || !behaviour) return false;
  const int index = controller_->FindState(layer, StringToHash(state));
  if (index < 0) return false;
  layers_[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(index)].push_back(
      std::move(behaviour));
  return true;
}

// Parameters -------------------------------------------------------------------------------

namespace {
const char* TypeName(AnimatorControllerParameterType t) {
  switch (t) {
    case AnimatorControllerParameterType::Float:
      return "Float";
    case AnimatorControllerParameterType::Int:
      return "Int";
    case AnimatorControllerParameterType::Bool:
      return "Bool";
    case AnimatorControllerParameterType::Trigger:
      return "Trigger";
  }
  return "?";
}
}  // namespace

// The type must match as well as the hash, so SetBool on a trigger parameter warns and changes
// nothing.
int Animator::ParameterIndex(int hash, AnimatorControllerParameterType type) const {
  const int index = controller_ ? controller_->FindParameter(hash) : -1;
  if (index >= 0 && controller_->Parameters()[static_cast<std::size_t>(index)].type == type)
    return index;
  Warn("parameter of hash " + std::to_string(hash) + " is not a " + TypeName(type) +
           " parameter of the controller",
       this);
  return -1;
}

void Animator::SetParameter(int hash, AnimatorControllerParameterType type, float value) {
  const int index = ParameterIndex(hash, type);
  if (index < 0) return;
  if (std::isnan(value)) {
    Warn("a NaN value is ignored", this);
    return;
  }
  floats_[static_cast<std::size_t>(index)] = value;
}

float Animator::Parameter(int hash, AnimatorControllerParameterType type) const {
  const int index = ParameterIndex(hash, type);
  return index < 0 ? 0.0f : floats_[static_cast<std::size_t>(index)];
}

using ParamType = AnimatorControllerParameterType;
void Animator::SetFloat(int hash, float value) {
  SetParameter(hash, ParamType::Float, value);
}
float Animator::GetFloat(int hash) const {
  return Parameter(hash, ParamType::Float);
}
void Animator::SetInteger(int hash, int value) {
  // Stored as a float, which holds whole numbers exactly up to 16,777,216 in size.
  SetParameter(hash, ParamType::Int, static_cast<float>(value));
}
int Animator::GetInteger(int hash) const {
  return static_cast<int>(Parameter(hash, ParamType::Int));
}
void Animator::SetBool(int hash, bool value) {
  SetParameter(hash, ParamType::Bool, value ? 1.0f : 0.0f);
}
bool Animator::GetBool(int hash) const {
  return Parameter(hash, ParamType::Bool) != 0.0f;
}
// The trigger stays set over any number of frames until a transition that tests it is taken or
// ResetTrigger clears it.
void Animator::SetTrigger(int hash) {
  SetParameter(hash, ParamType::Trigger, 1.0f);
}
void Animator::ResetTrigger(int hash) {
  SetParameter(hash, ParamType::Trigger, 0.0f);
}

// States and transitions -------------------------------------------------------------------

int Animator::ResolveLayer(int stateHash, int layer) const {
  if (controller_) {
    if (layer >= 0 && controller_->FindState(layer, stateHash) >= 0) return layer;
    for (int l = 0; layer < 0 && l < static_cast<int>(controller_->Layers().size()); ++l)
      if (controller_->FindState(l, stateHash) >= 0) return l;
  }
  Warn("no state of hash " + std::to_string(stateHash) + " to play or cross-fade to", this);
  return -1;
}

void Animator::Enter(int layer, const Slot& slot) {
  const auto& list = layers_[static_cast<std::size_t>(layer)].behaviours;
  if (slot.state < 0 || slot.state >= static_cast<int>(list.size())) return;
  // Iterates over a copy, so a behaviour may add another to this state during the callback without
  // breaking the loop; the added one is not called this time.
  const auto behaviours = list[static_cast<std::size_t>(slot.state)];
  for (const auto& b : behaviours) b->OnStateEnter(*this, Info(layer, slot), layer);
}

void Animator::Exit(int layer, const Slot& slot) {
  const auto& list = layers_[static_cast<std::size_t>(layer)].behaviours;
  if (slot.state < 0 || slot.state >= static_cast<int>(list.size())) return;
  const auto behaviours = list[static_cast<std::size_t>(slot.state)];
  for (const auto& b : behaviours) b->OnStateExit(*this, Info(layer, slot), layer);
}

// Jumps without a fade, and starts the state anew even when it is already the current one. The
// pose is applied before returning.
void Animator::Play(int stateHash, int layer, float normalizedTime) {
  const int l = ResolveLayer(stateHash, layer);
  if (l < 0) return;
  if (std::isnan(normalizedTime)) normalizedTime = 0.0f;
  LayerRun& run = layers_[static_cast<std::size_t>(l)];
  // The slots are switched before any callback runs, so behaviours that query the animator already
  // see the new state; the copies tell Exit what was left.
  const Slot old = run.current;
  const Slot fading = run.next;
  run.next = Slot{};
  run.fadeElapsed = run.fadeDuration = 0.0f;
  const int state = controller_->FindState(l, stateHash);
  run.current = Slot{state, normalizedTime * RunLength(l, state)};
  Exit(l, old);
  // Without a running fade this slot is empty and Exit does nothing.
  Exit(l, fading);
  Enter(l, run.current);
  Evaluate();
}

void Animator::CrossFade(int stateHash, float normalizedDuration, int layer) {
  const int l = ResolveLayer(stateHash, layer);
  if (l < 0) return;
  const int current = layers_[static_cast<std::size_t>(l)].current.state;
  // The duration is a fraction of the current state's length, not the destination's: 0.25 while in
  // a 2 second state fades for half a second. The resolved layer is passed on so the second lookup
  // cannot choose another.
  CrossFadeInFixedTime(stateHash, normalizedDuration * RunLength(l, current), l);
}

// Writes no pose itself, unlike Play; the change shows at the next evaluation.
void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer) {
  const int l = ResolveLayer(stateHash, layer);
  if (l < 0) return;
  if (std::isnan(seconds)) seconds = 0.0f;
  BeginTransition(l, controller_->FindState(l, stateHash), seconds, 0.0f);
}

void Animator::BeginTransition(int layer, int state, float seconds, float normalizedOffset) {
  LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  // A fade already running ends at once in its destination.
  if (run.next.state >= 0) EndFade(layer);
  run.next = Slot{state, normalizedOffset * RunLength(layer, state)};
  run.fadeElapsed = 0.0f;
  run.fadeDuration = seconds;
  // The destination is entered while the source is still current, so OnStateEnter comes before the
  // source's OnStateExit. Play calls them the other way round.
  Enter(layer, run.next);
  // A duration of zero or less makes the destination current immediately, so no later code divides
  // by it.
  if (seconds <= 0.0f) EndFade(layer);
}

void Animator::EndFade(int layer) {
  LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  const Slot old = run.current;
  // The slot moves over with its time, so the destination goes on from where it was during the
  // fade.
  run.current = run.next;
  run.next = Slot{};
  run.fadeElapsed = run.fadeDuration = 0.0f;
  Exit(layer, old);
}

// All conditions must hold, and a transition without conditions passes. Bools and triggers are
// tested against zero, numbers against the threshold.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
  for (const auto& c : t.conditions) {
    const float v = floats_[static_cast<std::size_t>(c.parameter)];
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v != 0.0f;
        break;
      case AnimatorConditionMode::IfNot:
        ok = v == 0.0f;
        break;
      case AnimatorConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = v < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = v == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears only the triggers this transition tests; other set triggers keep waiting for theirs.
void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
  for (const auto& c : t.conditions)
    if (controller_->Parameters()[static_cast<std::size_t>(c.parameter)].type ==
        AnimatorControllerParameterType::Trigger)
      floats_[static_cast<std::size_t>(c.parameter)] = 0.0f;
}

void Animator::Advance(float delta) {
  // The negated comparison refuses a NaN delta as well as a negative one.
  if (!controller_ || !(delta >= 0.0f)) return;
  const float dt = delta * speed_;
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    LayerRun& run = layers_[static_cast<std::size_t>(l)];
    const AnimatorState* current = StateOf(l, run.current.state);
    if (!current) continue;
    run.current.time += dt * current->speed;
    if (run.next.state >= 0) {
      run.next.time += dt * StateOf(l, run.next.state)->speed;
      // Fade time follows the animator's speed but not the states' own: at speed 2 a one second
      // fade takes half a second, however fast its states run.
      run.fadeElapsed += dt;
      if (run.fadeElapsed >= run.fadeDuration) EndFade(l);
    }
    // No transition is looked for while a fade runs. A fade that ended just above lets its
    // destination leave in the same step.
    if (run.next.state < 0) {
      const AnimatorStateInfo info = Info(l, run.current);
      const auto ready = [&](const AnimatorStateTransition& t) {
        // The normalized time keeps growing over loops, so an exit time of 2.5 waits for two and a
        // half rounds, and once passed it stays met.
        return (!t.hasExitTime || info.normalizedTime >= t.exitTime) && ConditionsHold(t);
      };
      const auto& layer = controller_->Layers()[static_cast<std::size_t>(l)];
      const AnimatorStateTransition* chosen = nullptr;
      // Transitions from any state go before the state's own, and the first ready one in list
      // order wins. Those leading to the current state are passed over, or a condition that stays
      // true would restart it again and again.
      for (const auto& t : layer.anyStateTransitions)
        if (t.destination != run.current.state && ready(t)) {
          chosen = &t;
          break;
        }
      if (!chosen)
        for (const auto& t : StateOf(l, run.current.state)->transitions)
          if (ready(t)) {
            chosen = &t;
            break;
          }
      if (chosen) {
        // Triggers are cleared before the transition starts, because it calls OnStateEnter: a
        // trigger set again there must survive for a later transition.
        ConsumeTriggers(*chosen);
        BeginTransition(l, chosen->destination, chosen->duration, chosen->offset);
      }
    }
    const auto& behaviours = run.behaviours;
    // During a fade both states are updated, the current one first. A state entered in this step
    // gets its first update in the same step.
    for (const Slot* slot : {&run.current, &run.next}) {
      if (slot->state < 0) continue;
      for (const auto& b : behaviours[static_cast<std::size_t>(slot->state)])
        b->OnStateUpdate(*this, Info(l, *slot), l);
    }
  }
  // The pose is written once after all layers have moved, so it includes what the behaviours
  // changed during this pass.
  Evaluate();
}

void Animator::SampleState(int layer, const Slot& slot, float weight,
                           std::vector<float>& pose) const {
  const AnimatorState* s = StateOf(layer, slot.state);
  // A state without a clip leaves the pose as it came in, so the layers below show through.
  if (!s || s->clip < 0) return;
  const auto clip = static_cast<std::size_t>(s->clip);
  pose_.Sample(clip, controller_->Clips()[clip], slot.time, weight, pose);
}

void Animator::Evaluate() {
  if (pose_.Empty()) return;
  pose_.RestPose(values_);
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    const LayerRun& run = layers_[static_cast<std::size_t>(l)];
    // Each layer starts from the result of those below, so values its clips do not touch come out
    // of the blend unchanged.
    std::copy(values_.begin(), values_.end(), layerValues_.begin());
    SampleState(l, run.current, 1.0f, layerValues_);
    // The next state is laid over the current one by the share of the fade that has passed: 0.1 of
    // 0.4 seconds gives a weight of 0.25.
    if (run.next.state >= 0 && run.fadeDuration > 0.0f)
      SampleState(l, run.next, std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f),
                  layerValues_);
    // Moves each value towards the layer's by the layer weight: 10 below and 20 in a layer of
    // weight 0.25 gives 12.5. Weight 0 changes nothing, though the layer's states still run.
    for (std::size_t i = 0; i < values_.size(); ++i)
      values_[i] += (layerValues_[i] - values_[i]) * run.weight;
  }
  pose_.Write(values_);
}

}  // namespace engine
