// The animator: plays an animator controller on its scene node. Each layer has a current state
// (and, during a cross-fade, a next one); clips write the bound properties of the node and its
// children, layers over one another by weight, cross-fades blend the two states' poses.
// Transitions are tested once per update: any-state transitions first, then the current
// state's, the first whose conditions hold (and whose exit time is reached) wins; the triggers
// it tested are consumed. Animators run in the frame's animation phase, on game time, real time
// or the fixed step as their update mode says. Unknown states and parameters warn and change
// nothing; getters of unknown parameters give 0 or false.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/animation_runner.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_pose.h"
#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"

namespace engine {

class Animator;
class Transform;

struct AnimatorStateInfo {
  int shortNameHash = 0;        // 0: no state (no next state outside a cross-fade)
  float normalizedTime = 0.0f;  // whole part: completed loops
  float length = 0.0f;          // seconds of the state's clip (0 for an empty state)
  float speed = 1.0f;
  bool loop = false;
  bool IsName(std::string_view name) const {
    return shortNameHash != 0 && shortNameHash == AnimatorStringToHash(name);
  }
};

class Animator final : public Behaviour {
 public:
  Animator();
  ~Animator() override;

  static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

  // Binds the controller and starts every layer in its default state.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

  AnimatorUpdateMode UpdateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  // Parameters by name or by hash.
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int hash, float value);
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int hash) const;
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  void SetInteger(int hash, int value);
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  int GetInteger(int hash) const;
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int hash, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int hash) const;
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int hash);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int hash);
  int ParameterCount() const;

  // Jumps to the state at once (layer -1: the first layer that has it).
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f) {
    Play(StringToHash(state), layer, normalizedTime);
  }
  void Play(int stateHash, int layer = -1, float normalizedTime = 0.0f);
  // Cross-fades to the state over a fraction of the current state's length, or over seconds.
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1) {
    CrossFade(StringToHash(state), normalizedDuration, layer);
  }
  void CrossFade(int stateHash, float normalizedDuration, int layer = -1);
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1) {
    CrossFadeInFixedTime(StringToHash(state), seconds, layer);
  }
  void CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  int LayerCount() const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  bool HasState(int layer, int stateHash) const;

  // The controller's clips (empty without a controller).
  const std::vector<AnimationClip>& Clips() const;

  // Behaviours on a state of a layer; false when the layer has no such state.
  bool AddStateBehaviour(std::string_view state, std::shared_ptr<StateMachineBehaviour> behaviour,
                         int layer = 0);
  // The first state behaviour of class T on any state (those the controller names included).
  template <class T>
  T* GetBehaviour() const {
    for (const auto& layer : layers_)
      for (const auto& list : layer.behaviours)
        for (const auto& b : list)
          if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }

  // Advances by `delta` seconds (the animation phase calls it; exposed for tests and benchmarks).
  void Advance(float delta);

  ORLIN_REFLECT(Animator);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FieldsWritten() override;

 private:
  struct Slot {
    int state = -1;
    float time = 0.0f;  // seconds in the state
  };
  struct LayerRun {
    Slot current;
    Slot next;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
    float weight = 1.0f;
    std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> behaviours;  // per state
  };
  int ParameterIndex(int hash, AnimatorControllerParameterType type) const;
  void SetParameter(int hash, AnimatorControllerParameterType type, float value);
  float Parameter(int hash, AnimatorControllerParameterType type) const;
  const AnimatorState* StateOf(int layer, int state) const;
  AnimatorStateInfo Info(int layer, const Slot& slot) const;
  float ClipLength(int layer, int state) const;
  // The seconds a state runs for: its clip's length, or one second for an empty state.
  float RunLength(int layer, int state) const;
  bool ConditionsHold(const AnimatorStateTransition& t) const;
  void ConsumeTriggers(const AnimatorStateTransition& t);
  void BeginTransition(int layer, int state, float seconds, float normalizedOffset);
  // The fade ends in its destination: the next state becomes the current one.
  void EndFade(int layer);
  void Enter(int layer, const Slot& slot);
  void Exit(int layer, const Slot& slot);
  void Evaluate();
  void SampleState(int layer, const Slot& slot, float weight, std::vector<float>& pose) const;
  int ResolveLayer(int stateHash, int layer) const;
  void Bind();

  std::shared_ptr<const AnimatorController> controller_;
  AssetRef<const AnimatorController> controllerRef_;  // the authored controller
  std::vector<float> floats_;  // one value per parameter (ints and bools stored as floats)
  std::vector<LayerRun> layers_;
  ClipPose pose_;
  std::vector<float> values_;       // the blended pose
  std::vector<float> layerValues_;  // one layer's pose
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  float speed_ = 1.0f;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Animator)
