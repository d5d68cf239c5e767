// An animator controller as authored in content (JSON): parameters, clips (keyframed curves on
// properties of the animated node and its children) and layers of states joined by transitions
// with conditions on the parameters. Problems in the data (a transition or default state that
// names a missing state, a condition on a missing parameter, a state on a missing clip) are
// warned about and the faulty part is left out, so what loads always runs.
//
//   { "parameters": [ {"name": "Go", "type": "Trigger"}, {"name": "speed", "type": "Float",
//                      "default": 1} ],
//     "clips": [ {"name": "idle", "loop": true, "length": 1,
//                 "curves": [ {"path": "arm", "property": "localPosition.x",
//                              "keys": [[0, 0, 0, 0], [1, 2, 2, 0]]} ]} ],
//     "layers": [ {"name": "Base", "weight": 1, "defaultState": "idle",
//                  "states": [ {"name": "idle", "clip": "idle", "speed": 1,
//                               "behaviours": ["Game.IdleSound"],
//                               "transitions": [ {"to": "walk", "duration": 0.25,
//                                                 "hasExitTime": false, "exitTime": 1,
//                                                 "offset": 0, "conditions": [
//                                                   {"parameter": "Go", "mode": "If"} ]} ]} ],
//                  "anyState": [ ...transitions... ]} ] }
//
// Keys are [time, value, inTangent, outTangent]; the clip's length defaults to its last key.
// Condition modes: "If", "IfNot" (bool, trigger), "Greater", "Less" (float, int), "Equals",
// "NotEqual" (int). Properties: localPosition, localScale, localEulerAngles, each .x/.y/.z.
// "behaviours" name registered StateMachineBehaviour classes; every animator playing the
// controller makes its own instance of each. Loaded as a resource, a controller is a file
// "<name>.controller.json"; a single clip (for the single-clip player) is "<name>.anim.json"
// holding one clip object as in "clips".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/anim/state_machine_behaviour.h"
#include "engine/core/object.h"

namespace engine {

// The animation system's string-to-hash function (CRC-32 of the UTF-8 bytes, as a signed int).
int AnimatorStringToHash(std::string_view name);

enum class AnimatorControllerParameterType : int { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name;
  int nameHash = 0;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ClipProperty : std::uint8_t {
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  LocalScaleX,
  LocalScaleY,
  LocalScaleZ,
  LocalEulerX,
  LocalEulerY,
  LocalEulerZ,
};

struct ClipBinding {
  std::string path;  // child path below the animated node ("" for the node itself)
  ClipProperty property = ClipProperty::LocalPositionX;
  AnimationCurve curve;
};

struct AnimationClip {
  std::string name;
  float length = 0.0f;
  bool loop = false;
  std::vector<ClipBinding> bindings;
};

enum class AnimatorConditionMode : int {
  If = 1,
  IfNot = 2,
  Greater = 3,
  Less = 4,
  Equals = 6,
  NotEqual = 7
};

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  int parameter = -1;  // index into the controller's parameters
  float threshold = 0.0f;
};

struct AnimatorStateTransition {
  int destination = -1;  // state index in the layer
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalized time of the source state
  float duration = 0.0f;  // seconds
  float offset = 0.0f;    // normalized start time in the destination
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;
  int clip = -1;  // index into the controller's clips; -1: an empty state
  float speed = 1.0f;
  std::vector<AnimatorStateTransition> transitions;
  std::vector<const ClassInfo*> behaviours;  // StateMachineBehaviour classes
};

struct AnimatorControllerLayer {
  std::string name;
  float defaultWeight = 1.0f;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorStateTransition> anyStateTransitions;
};

class AnimatorController final : public Object {
 public:
  AnimatorController() = default;

  // Parses the JSON text; null (with an error in `error`) when it is not a controller at all.
  static std::shared_ptr<AnimatorController> Parse(std::string_view json,
                                                   std::string* error = nullptr);

  const std::vector<AnimatorControllerParameter>& Parameters() const { return parameters_; }
  const std::vector<AnimationClip>& Clips() const { return clips_; }
  const std::vector<AnimatorControllerLayer>& Layers() const { return layers_; }
  int FindParameter(int nameHash) const;
  int FindState(int layer, int nameHash) const;
  const AnimationClip* FindClip(std::string_view name) const;

  // Built in code (tests, tools).
  std::vector<AnimatorControllerParameter>& MutableParameters() { return parameters_; }
  std::vector<AnimationClip>& MutableClips() { return clips_; }
  std::vector<AnimatorControllerLayer>& MutableLayers() { return layers_; }

 private:
  std::vector<AnimatorControllerParameter> parameters_;
  std::vector<AnimationClip> clips_;
  std::vector<AnimatorControllerLayer> layers_;

 public:
  ORLIN_REFLECT(AnimatorController);
};

// One clip as an asset of its own (what the single-clip player plays).
class AnimationClipAsset final : public Object {
 public:
  AnimationClipAsset() = default;
  explicit AnimationClipAsset(AnimationClip clip) : clip_(std::move(clip)) {}
  // Parses one clip object; null (with an error) when the text is not a JSON object.
  static std::shared_ptr<AnimationClipAsset> Parse(std::string_view json,
                                                   std::string* error = nullptr);
  const AnimationClip& Clip() const { return clip_; }
  float Length() const { return clip_.length; }

  ORLIN_REFLECT(AnimationClipAsset);

 private:
  AnimationClip clip_;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::AnimatorController)
ORLIN_DECLARE_TYPE(engine::AnimationClipAsset)
