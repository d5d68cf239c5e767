/*
 * Turns the JSON text of an animator controller, or of a single clip, into the runtime objects.
 * ReadDocument parses the text with a nesting limit and fills the plain controller_data structs
 * through the registry reader, which stores problems instead of logging them. The conversion then
 * replaces names by indices, so its order matters: parameters and clips come before layers, and a
 * layer's states before its transitions. Parts that cannot be resolved are warned about and
 * dropped or given a fallback, while a text that is not a JSON object gives null. The stored
 * problems that the conversion did not claim are logged last.
 */
#include "engine/anim/animator_controller.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/runtime/registry_json_reader.h"

ORLIN_DEFINE_TYPE(engine::StateMachineBehaviour, engine::NoBase, "Engine.StateMachineBehaviour")
ORLIN_DEFINE_TYPE(engine::AnimatorController, engine::Object,
                  "Engine.Animations.AnimatorController")
ORLIN_DEFINE_TYPE(engine::AnimationClipAsset, engine::Object, "Engine.AnimationClip")

namespace engine {

// No fields are registered for these three: controllers and clips are filled by their Parse
// functions from the controller_data structs.
void StateMachineBehaviour::Reflect(ClassBuilder<StateMachineBehaviour>&) {}
void AnimatorController::Reflect(ClassBuilder<AnimatorController>&) {}
void AnimationClipAsset::Reflect(ClassBuilder<AnimationClipAsset>&) {}

}  // namespace engine

// The controller's JSON as the registry's reader sees it: one registered struct per kind of
// object, fields under their JSON keys, defaults for what the text leaves out.
namespace engine::controller_data {

struct Condition {
  std::string parameter;
  // Kept as text so that the conversion can tell an unknown mode from a missing one: a missing
  // mode means "If", an unknown one drops the transition.
  std::string mode = "If";
  float threshold = 0.0f;
  ORLIN_REFLECT(Condition);
};

struct Transition {
  // Name of a state in the same layer; the conversion turns it into an index.
  std::string to;
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float duration = 0.0f;
  float offset = 0.0f;
  std::vector<Condition> conditions;
  ORLIN_REFLECT(Transition);
};

struct State {
  std::string name;
  std::string clip;
  float speed = 1.0f;
  std::vector<std::string> behaviours;
  std::vector<Transition> transitions;
  ORLIN_REFLECT(State);
};

struct Layer {
  std::string name;
  float weight = 1.0f;
  // Empty selects the layer's first state.
  std::string defaultState;
  std::vector<State> states;
  std::vector<Transition> anyState;
  ORLIN_REFLECT(Layer);
};

struct Parameter {
  std::string name;
  std::string type = "Float";
  // One number serves whatever the type is; Parse derives the int and bool forms from it.
  float defaultValue = 0.0f;
  ORLIN_REFLECT(Parameter);
};

struct Curve {
  std::string path;
  std::string property;
  // One inner list per key: time, value and optionally the in and out tangents. The lists have
  // free length, so ToClip checks their size itself.
  std::vector<std::vector<float>> keys;
  ORLIN_REFLECT(Curve);
};

struct Clip {
  std::string name;
  bool loop = false;
  // JSON has no spelling for NaN, so this mark cannot be confused with a length given in the text.
  float length = std::numeric_limits<float>::quiet_NaN();  // none given: up to the last key
  std::vector<Curve> curves;
  ORLIN_REFLECT(Clip);
};

struct Controller {
  std::vector<Parameter> parameters;
  std::vector<Clip> clips;
  std::vector<Layer> layers;
  ORLIN_REFLECT(Controller);
};

}  // namespace engine::controller_data

ORLIN_TYPE(engine::controller_data::Condition, engine::NoBase,
           "Engine.Animations.ControllerData.Condition")
ORLIN_TYPE(engine::controller_data::Transition, engine::NoBase,
           "Engine.Animations.ControllerData.Transition")
ORLIN_TYPE(engine::controller_data::State, engine::NoBase, "Engine.Animations.ControllerData.State")
ORLIN_TYPE(engine::controller_data::Layer, engine::NoBase, "Engine.Animations.ControllerData.Layer")
ORLIN_TYPE(engine::controller_data::Parameter, engine::NoBase,
           "Engine.Animations.ControllerData.Parameter")
ORLIN_TYPE(engine::controller_data::Curve, engine::NoBase, "Engine.Animations.ControllerData.Curve")
ORLIN_TYPE(engine::controller_data::Clip, engine::NoBase, "Engine.Animations.ControllerData.Clip")
ORLIN_TYPE(engine::controller_data::Controller, engine::NoBase,
           "Engine.Animations.ControllerData.Controller")

namespace engine::controller_data {

// The strings here and in the functions below are the JSON keys. Changing one makes existing files
// carry an unknown key, which is skipped without a warning and leaves the field at its default.
void Condition::Reflect(ClassBuilder<Condition>& b) {
  b.Field<&Condition::parameter>("parameter")
      .Field<&Condition::mode>("mode")
      .Field<&Condition::threshold>("threshold");
}
void Transition::Reflect(ClassBuilder<Transition>& b) {
  b.Field<&Transition::to>("to")
      .Field<&Transition::hasExitTime>("hasExitTime")
      .Field<&Transition::exitTime>("exitTime")
      .Field<&Transition::duration>("duration")
      .Field<&Transition::offset>("offset")
      .Field<&Transition::conditions>("conditions");
}
void State::Reflect(ClassBuilder<State>& b) {
  b.Field<&State::name>("name")
      .Field<&State::clip>("clip")
      .Field<&State::speed>("speed")
      .Field<&State::behaviours>("behaviours")
      .Field<&State::transitions>("transitions");
}
void Layer::Reflect(ClassBuilder<Layer>& b) {
  b.Field<&Layer::name>("name")
      .Field<&Layer::weight>("weight")
      .Field<&Layer::defaultState>("defaultState")
      .Field<&Layer::states>("states")
      .Field<&Layer::anyState>("anyState");
}
// The key is "default", a reserved word in C++, hence the different member name.
void Parameter::Reflect(ClassBuilder<Parameter>& b) {
  b.Field<&Parameter::name>("name").Field<&Parameter::type>("type").Field<&Parameter::defaultValue>(
      "default");
}
void Curve::Reflect(ClassBuilder<Curve>& b) {
  b.Field<&Curve::path>("path").Field<&Curve::property>("property").Field<&Curve::keys>("keys");
}
void Clip::Reflect(ClassBuilder<Clip>& b) {
  b.Field<&Clip::name>("name")
      .Field<&Clip::loop>("loop")
      .Field<&Clip::length>("length")
      .Field<&Clip::curves>("curves");
}
void Controller::Reflect(ClassBuilder<Controller>& b) {
  b.Field<&Controller::parameters>("parameters")
      .Field<&Controller::clips>("clips")
      .Field<&Controller::layers>("layers");
}

}  // namespace engine::controller_data

namespace engine {

StateMachineBehaviour::~StateMachineBehaviour() = default;

namespace {

namespace data = controller_data;

// Standalone clips are converted by the same code, so their warnings carry this prefix too.
void Warn(const std::string& message) {
  Debug::LogWarning("AnimatorController: " + message);
}

// The registry's reader with the controller's rules: unknown keys are skipped, a value of the
// wrong kind keeps its default. Problems are kept, not logged, until the conversion has said
// which of them it handles itself (a damaged key leaves the key out).
class ControllerReader final : public RegistryJsonReader {
 public:
  // Rules() has to be static: it runs before the base class, and so this object, is constructed.
  ControllerReader() : RegistryJsonReader(Rules()) {}

  // Float ranges are not checked while reading, so the conversion bounds what it needs bounded:
  // weights to 0..1, durations and lengths to at least 0, integer defaults to int's range.
  static JsonReadPolicy Rules() {
    JsonReadPolicy policy;
    policy.unknownKeysAreErrors = false;
    policy.enumNames = false;
    policy.checkFloatRange = false;
    policy.nullValues = JsonNullValues::KeepAll;
    policy.typeKey = false;
    return policy;
  }

  // Whether a problem was found at `path` or inside it; such problems are then not reported.
  bool Damaged(const std::string& path) {
    bool found = false;
    for (Problem& p : problems_) {
      // The match is on text, so callers must spell paths as the reader does. The character after
      // the prefix must open an index or a member: "clips[0].curves" covers
      // "clips[0].curves[1].keys" but not "clips[0].curvesX". A stored path shorter than `path`
      // already fails the compare, so the index after it stays in range.
      const bool inside = p.path.compare(0, path.size(), path) == 0 &&
                          (p.path.size() == path.size() || p.path[path.size()] == '[' ||
                           p.path[path.size()] == '.');
      if (!inside) continue;
      // The loop goes on after a match, because one key can hold several problems and those left
      // unmarked would be reported a second time by WarnTheRest.
      found = true;
      p.handled = true;
    }
    return found;
  }

  // Call this after the conversion; earlier, the problems that ToClip claims through Damaged would
  // be logged here as well.
  void WarnTheRest() const {
    for (const Problem& p : problems_)
      if (!p.handled) Warn("field \"" + p.path + "\": " + p.message + "; its default is used");
  }

 protected:
  bool Fail(const std::string& path, JsonReadFault, const std::string& message) override {
    // Stored as unhandled until Damaged claims it.
    problems_.push_back({path, message, false});
    return false;
  }
  const char* DocumentKind() const override { return "an animator controller"; }

 private:
  struct Problem {
    std::string path;
    std::string message;
    bool handled;
  };
  std::vector<Problem> problems_;
};

// Deeper than any controller (they nest some eight levels).
constexpr int kMaxNesting = 64;

// The match is exact, including case. No value makes Parse leave the parameter out, and
// transitions that test it are then dropped too.
std::optional<AnimatorControllerParameterType> ParameterType(const std::string& name) {
  if (name == "Float") return AnimatorControllerParameterType::Float;
  if (name == "Int") return AnimatorControllerParameterType::Int;
  if (name == "Bool") return AnimatorControllerParameterType::Bool;
  if (name == "Trigger") return AnimatorControllerParameterType::Trigger;
  return std::nullopt;
}

std::optional<AnimatorConditionMode> ConditionMode(const std::string& name) {
  static constexpr std::array<std::pair<std::string_view, AnimatorConditionMode>, 6> modes{{
      {"If", AnimatorConditionMode::If},
      {"IfNot", AnimatorConditionMode::IfNot},
      {"Greater", AnimatorConditionMode::Greater},
      {"Less", AnimatorConditionMode::Less},
      {"Equals", AnimatorConditionMode::Equals},
      {"NotEqual", AnimatorConditionMode::NotEqual},
  }};
  for (const auto& [n, m] : modes)
    if (n == name) return m;
  return std::nullopt;
}

// Splits "group.axis" at the last dot and computes the enumerator: "localScale.y" is group 1, axis
// 1, so 1 * 3 + 1 = 4. The cast relies on ClipProperty listing x, y, z for each group in the order
// of `groups`; reordering either one binds curves to the wrong property.
std::optional<ClipProperty> Property(const std::string& name) {
  static constexpr std::array<std::string_view, 3> groups{"localPosition", "localScale",
                                                          "localEulerAngles"};
  const auto dot = name.rfind('.');
  // Exactly one character may follow the dot. The npos test has to come first, since npos + 2
  // wraps round to 1 and would let a one-character name through.
  if (dot == std::string::npos || dot + 2 != name.size()) return std::nullopt;
  const char axis = name[dot + 1];
  if (axis < 'x' || axis > 'z') return std::nullopt;
  for (std::size_t g = 0; g < groups.size(); ++g)
    if (std::string_view(name).substr(0, dot) == groups[g])
      return static_cast<ClipProperty>(g * 3 + static_cast<std::size_t>(axis - 'x'));
  return std::nullopt;
}

// Reads the text as `T` (an object); false (with `error` set) when it is not a JSON object.
template <class T>
bool ReadDocument(std::string_view text, T& out, ControllerReader& reader, std::string* error) {
  // Starts as JSON null and stays so when parsing throws, so malformed text, too deep nesting and
  // a root of another kind share the one failure path below.
  nlohmann::json root;
  try {
    root = RegistryJsonReader::ParseBounded(text, kMaxNesting);
  } catch (const JsonNestedTooDeep&) {
  } catch (const nlohmann::json::exception&) {
  }
  if (!root.is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  // Problems in single fields do not fail the read; they gather in `reader`. The empty path makes
  // problem paths start at the root, as those built for ToClip do.
  reader.ReadClassFields(ClassOf<T>(), root, &out, "");
  return true;
}

// Parameter defaults as whole numbers, clamped to int's range (NaN as 0).
int DefaultInt(float value) {
  // False for NaN alone. It must come first: NaN fails both range tests below and would reach the
  // cast, which is undefined for it.
  if (!(value == value)) return 0;
  // As a float this constant is 2147483648, one past int's maximum. The next float below it,
  // 2147483520, fits, so whatever passes both tests can be cast.
  if (value >= 2147483647.0f) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
  // Cuts towards zero: 2.7 gives 2 and -2.7 gives -2.
  return static_cast<int>(value);
}

// `path` is the clip's place in the document, either empty or ending in a dot, and is used to find
// the reader's problems with its keys.
AnimationClip ToClip(const data::Clip& d, const std::string& path, ControllerReader& reader) {
  AnimationClip clip;
  clip.name = d.name;
  clip.loop = d.loop;
  float lastKey = 0.0f;
  for (std::size_t c = 0; c < d.curves.size(); ++c) {
    const data::Curve& cd = d.curves[c];
    const auto property = Property(cd.property);
    // The curve's keys are not looked at in this case, so problems inside them stay unclaimed and
    // are logged by WarnTheRest.
    if (!property) {
      Warn("clip \"" + clip.name + "\": a curve on an unknown property is left out");
      continue;
    }
    // Uses the index in the document, which differs from the index in clip.bindings once a curve
    // has been left out.
    const std::string curvePath = path + "curves[" + std::to_string(c) + "].keys";
    std::vector<Keyframe> keys;
    for (std::size_t k = 0; k < cd.keys.size(); ++k) {
      const std::vector<float>& key = cd.keys[k];
      // Damaged is asked first so that it marks the key's problems even when the key is also too
      // short. Without it, a number that could not be read would pass as a real time or value.
      if (reader.Damaged(curvePath + "[" + std::to_string(k) + "]") || key.size() < 2) {
        Warn("clip \"" + clip.name + "\": a key that is not [time, value, in, out] is left out");
        continue;
      }
      // Missing tangents are 0, so [0.5, 2] becomes {0.5, 2, 0, 0}; numbers after the fourth are
      // ignored.
      keys.push_back(
          {key[0], key[1], key.size() > 2 ? key[2] : 0.0f, key.size() > 3 ? key[3] : 0.0f});
    }
    ClipBinding binding{cd.path, *property, AnimationCurve(std::move(keys))};
    // A curve left without keys has no last one to read, yet it is still bound.
    if (binding.curve.Length() > 0) lastKey = std::max(lastKey, binding.curve.Keys().back().time);
    clip.bindings.push_back(std::move(binding));
  }
  // The self-comparison is false only for NaN, that is, when no length was given. With curves
  // ending at 1.5 and 2 the length is then 2; a given 1 stays 1 although keys lie beyond it, and a
  // given -1 becomes 0.
  clip.length = std::max(0.0f, d.length == d.length ? d.length : lastKey);
  return clip;
}

// The state behaviour classes a state names; unknown names and classes that are not state
// behaviours are warned about and left out.
std::vector<const ClassInfo*> ToBehaviours(const data::State& sd) {
  // Collects class descriptions, not instances, in the order named; a class named twice is listed
  // twice.
  std::vector<const ClassInfo*> out;
  for (const std::string& name : sd.behaviours) {
    const ClassInfo* cls = ClassInfo::Find(name);
    if (!cls || !cls->IsSubclassOf(ClassOf<StateMachineBehaviour>())) {
      Warn("state \"" + sd.name + "\": \"" + name + "\" is not a state behaviour class; left out");
      continue;
    }
    out.push_back(cls);
  }
  return out;
}

}  // namespace

int AnimatorStringToHash(std::string_view name) {
  // CRC-32 (the zip and PNG checksum) of the name's bytes, as a signed number.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes the length as a uInt, so long names go through in pieces of at most 2^30 bytes. The
  // running value is passed on, which gives the same checksum as a single pass.
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t chunk = std::min<std::size_t>(name.size() - at, 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(name.data() + at), static_cast<uInt>(chunk));
    at += chunk;
  }
  // uLong may be 64 bits wide, so the value is first cut to 32 bits and then read as signed:
  // "123456789" has the checksum 0xCBF43926 and gives -873187034.
  return static_cast<int>(static_cast<std::uint32_t>(crc));
}

// The index returned is what conditions store as their parameter. When two parameters share a
// hash, the first one is found.
int AnimatorController::FindParameter(int nameHash) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(int layer, int nameHash) const {
  // A layer out of range gives the same -1 as an unknown state, so callers need not check it
  // beforehand.
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
  const auto& states = layers_[static_cast<std::size_t>(layer)].states;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

// The pointer leads into clips_, so it must not outlive the controller.
const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
  for (const auto& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text,
                                                              std::string* error) {
  ControllerReader reader;
  data::Controller d;
  if (!ReadDocument(text, d, reader, error)) return nullptr;
  auto controller = std::make_shared<AnimatorController>();
  auto& c = *controller;

  for (const data::Parameter& p : d.parameters) {
    AnimatorControllerParameter param;
    param.name = p.name;
    const auto type = ParameterType(p.type);
    if (param.name.empty() || !type) {
      Warn("a parameter without a name or with an unknown type is left out");
      continue;
    }
    param.nameHash = AnimatorStringToHash(param.name);
    param.type = *type;
    // The three forms are filled whatever the type: 2.7 gives the float 2.7, the int 2 and the
    // bool true.
    param.defaultFloat = p.defaultValue;
    param.defaultInt = DefaultInt(param.defaultFloat);
    param.defaultBool = param.defaultFloat != 0.0f;
    c.parameters_.push_back(std::move(param));
  }

  for (std::size_t i = 0; i < d.clips.size(); ++i)
    c.clips_.push_back(ToClip(d.clips[i], "clips[" + std::to_string(i) + "].", reader));

  const auto readLayer = [&](const data::Layer& ld) {
    AnimatorControllerLayer layer;
    layer.name = ld.name;
    layer.defaultWeight = std::clamp(ld.weight, 0.0f, 1.0f);
    // No state is ever left out here, even when its clip or behaviours are unknown. The transition
    // pass below relies on that to pair layer.states[i] with ld.states[i].
    for (const data::State& sd : ld.states) {
      AnimatorState state;
      state.name = sd.name;
      state.nameHash = AnimatorStringToHash(state.name);
      state.speed = sd.speed;
      for (std::size_t i = 0; i < c.clips_.size(); ++i)
        if (c.clips_[i].name == sd.clip) state.clip = static_cast<int>(i);
      // A state may have no clip on purpose, so only a name that was given and not found is worth
      // a warning.
      if (!sd.clip.empty() && state.clip < 0)
        Warn("state \"" + state.name + "\" names the missing clip \"" + sd.clip + "\"");
      state.behaviours = ToBehaviours(sd);
      layer.states.push_back(std::move(state));
    }
    // Searches this layer's states alone, so a transition cannot lead into another layer.
    const auto stateIndex = [&](const std::string& name) {
      for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
      return -1;
    };
    // Serves both the states' own lists and the any-state list; `from` is used just for the
    // warnings. The order is kept because the first transition whose conditions hold wins.
    const auto readTransitions = [&](const std::vector<data::Transition>& list,
                                     const std::string& from) {
      std::vector<AnimatorStateTransition> out;
      for (const data::Transition& td : list) {
        AnimatorStateTransition t;
        t.destination = stateIndex(td.to);
        if (t.destination < 0) {
          Warn("a transition from \"" + from + "\" names the missing state \"" + td.to +
               "\"; it is left out");
          continue;
        }
        t.hasExitTime = td.hasExitTime;
        t.exitTime = td.exitTime;
        t.duration = std::max(0.0f, td.duration);
        t.offset = td.offset;
        bool valid = true;
        for (const data::Condition& cd : td.conditions) {
          AnimatorCondition cond;
          cond.parameter = c.FindParameter(AnimatorStringToHash(cd.parameter));
          const auto mode = ConditionMode(cd.mode);
          cond.threshold = cd.threshold;
          // One bad condition drops the whole transition. Leaving out just the condition would let
          // the transition fire more easily than its author wrote it.
          if (cond.parameter < 0 || !mode) {
            Warn("a transition from \"" + from + "\" tests the missing parameter \"" +
                 cd.parameter + "\" or an unknown mode; it is left out");
            valid = false;
            break;
          }
          cond.mode = *mode;
          t.conditions.push_back(cond);
        }
        if (valid) out.push_back(std::move(t));
      }
      return out;
    };
    // Runs after the layer's states have been collected, so a transition can name a state that
    // comes later in the list.
    for (std::size_t i = 0; i < layer.states.size(); ++i)
      layer.states[i].transitions = readTransitions(ld.states[i].transitions, layer.states[i].name);
    layer.anyStateTransitions = readTransitions(ld.anyState, "Any State");
    // A layer without states gets 0 here too, so the index has to be checked against the states
    // before use.
    layer.defaultState = ld.defaultState.empty() ? 0 : stateIndex(ld.defaultState);
    if (layer.defaultState < 0) {
      Warn("layer \"" + layer.name + "\" names the missing default state \"" + ld.defaultState +
           "\"; its first state is used");
      layer.defaultState = 0;
    }
    return layer;
  };
  for (const data::Layer& ld : d.layers) c.layers_.push_back(readLayer(ld));
  // Has to follow the clip conversion above, which claims the damaged keys.
  reader.WarnTheRest();
  return controller;
}

// The root object is the clip itself, so its paths have no prefix, as in "curves[0].keys[1]".
// Unknown keys are skipped, so an object with no clip fields still succeeds and gives an unnamed
// clip of length 0.
std::shared_ptr<AnimationClipAsset> AnimationClipAsset::Parse(std::string_view text,
                                                              std::string* error) {
  ControllerReader reader;
  data::Clip d;
  if (!ReadDocument(text, d, reader, error)) return nullptr;
  auto asset = std::make_shared<AnimationClipAsset>(ToClip(d, "", reader));
  reader.WarnTheRest();
  return asset;
}

}  // namespace engine
