#include "engine/anim/animator_controller.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

ORLIN_DEFINE_TYPE(engine::StateMachineBehaviour, engine::NoBase, "Engine.StateMachineBehaviour")
ORLIN_DEFINE_TYPE(engine::AnimatorController, engine::Object,
                  "Engine.Animations.AnimatorController")
ORLIN_DEFINE_TYPE(engine::AnimationClipAsset, engine::Object, "Engine.AnimationClip")

namespace engine {

void StateMachineBehaviour::Reflect(ClassBuilder<StateMachineBehaviour>&) {}
void AnimatorController::Reflect(ClassBuilder<AnimatorController>&) {}
void AnimationClipAsset::Reflect(ClassBuilder<AnimationClipAsset>&) {}

StateMachineBehaviour::~StateMachineBehaviour() = default;
namespace {

using Json = nlohmann::json;

void Warn(const std::string& message) {
  Debug::LogWarning("AnimatorController: " + message);
}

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

std::optional<ClipProperty> Property(const std::string& name) {
  static constexpr std::array<std::string_view, 3> groups{"localPosition", "localScale",
                                                          "localEulerAngles"};
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot + 2 != name.size()) return std::nullopt;
  const char axis = name[dot + 1];
  if (axis < 'x' || axis > 'z') return std::nullopt;
  for (std::size_t g = 0; g < groups.size(); ++g)
    if (std::string_view(name).substr(0, dot) == groups[g])
      return static_cast<ClipProperty>(g * 3 + static_cast<std::size_t>(axis - 'x'));
  return std::nullopt;
}

template <class T>
T Get(const Json& j, const char* key, T fallback) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  try {
    return it->get<T>();
  } catch (const Json::exception&) {
    Warn(std::string("field \"") + key + "\" has the wrong type; its default is used");
    return fallback;
  }
}

const Json& Array(const Json& j, const char* key) {
  static const Json empty = Json::array();
  const auto it = j.find(key);
  return it != j.end() && it->is_array() ? *it : empty;
}

// The text as a JSON object; none (with `error` set) when it is not one.
std::optional<Json> ParseObject(std::string_view text, std::string* error) {
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    if (error) *error = "not a JSON object";
    return std::nullopt;
  }
  return root;
}

AnimationClip ReadClip(const Json& j) {
  AnimationClip clip;
  clip.name = Get<std::string>(j, "name", "");
  clip.loop = Get<bool>(j, "loop", false);
  float lastKey = 0.0f;
  for (const Json& cj : Array(j, "curves")) {
    const auto property = Property(Get<std::string>(cj, "property", ""));
    if (!property) {
      Warn("clip \"" + clip.name + "\": a curve on an unknown property is left out");
      continue;
    }
    std::vector<Keyframe> keys;
    for (const Json& k : Array(cj, "keys")) {
      if (!k.is_array() || k.size() < 2 ||
          !std::all_of(k.begin(), k.end(), [](const Json& v) { return v.is_number(); })) {
        Warn("clip \"" + clip.name + "\": a key that is not [time, value, in, out] is left out");
        continue;
      }
      keys.push_back({k[0].get<float>(), k[1].get<float>(), k.size() > 2 ? k[2].get<float>() : 0,
                      k.size() > 3 ? k[3].get<float>() : 0});
    }
    ClipBinding binding{Get<std::string>(cj, "path", ""), *property,
                        AnimationCurve(std::move(keys))};
    if (binding.curve.Length() > 0) lastKey = std::max(lastKey, binding.curve.Keys().back().time);
    clip.bindings.push_back(std::move(binding));
  }
  clip.length = std::max(0.0f, Get<float>(j, "length", lastKey));
  return clip;
}

// The state behaviour classes a state names; unknown names and classes that are not state
// behaviours are warned about and left out.
std::vector<const ClassInfo*> ReadBehaviours(const Json& sj, const std::string& state) {
  std::vector<const ClassInfo*> out;
  for (const Json& b : Array(sj, "behaviours")) {
    const std::string name = b.is_string() ? b.get<std::string>() : std::string();
    const ClassInfo* cls = ClassInfo::Find(name);
    if (!cls || !cls->IsSubclassOf(ClassOf<StateMachineBehaviour>())) {
      Warn("state \"" + state + "\": \"" + name + "\" is not a state behaviour class; left out");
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
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t chunk = std::min<std::size_t>(name.size() - at, 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(name.data() + at), static_cast<uInt>(chunk));
    at += chunk;
  }
  return static_cast<int>(static_cast<std::uint32_t>(crc));
}

int AnimatorController::FindParameter(int nameHash) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(int layer, int nameHash) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
  const auto& states = layers_[static_cast<std::size_t>(layer)].states;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
  for (const auto& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text,
                                                              std::string* error) {
  const std::optional<Json> parsed = ParseObject(text, error);
  if (!parsed) return nullptr;
  const Json& root = *parsed;
  auto controller = std::make_shared<AnimatorController>();
  auto& c = *controller;

  for (const Json& p : Array(root, "parameters")) {
    AnimatorControllerParameter param;
    param.name = Get<std::string>(p, "name", "");
    const auto type = ParameterType(Get<std::string>(p, "type", "Float"));
    if (param.name.empty() || !type) {
      Warn("a parameter without a name or with an unknown type is left out");
      continue;
    }
    param.nameHash = AnimatorStringToHash(param.name);
    param.type = *type;
    param.defaultFloat = Get<float>(p, "default", 0.0f);
    param.defaultInt = static_cast<int>(param.defaultFloat);
    param.defaultBool = param.defaultFloat != 0.0f;
    c.parameters_.push_back(std::move(param));
  }

  for (const Json& j : Array(root, "clips")) c.clips_.push_back(ReadClip(j));

  const auto readLayer = [&](const Json& lj) {
    AnimatorControllerLayer layer;
    layer.name = Get<std::string>(lj, "name", "");
    layer.defaultWeight = std::clamp(Get<float>(lj, "weight", 1.0f), 0.0f, 1.0f);
    for (const Json& sj : Array(lj, "states")) {
      AnimatorState state;
      state.name = Get<std::string>(sj, "name", "");
      state.nameHash = AnimatorStringToHash(state.name);
      state.speed = Get<float>(sj, "speed", 1.0f);
      const std::string clipName = Get<std::string>(sj, "clip", "");
      for (std::size_t i = 0; i < c.clips_.size(); ++i)
        if (c.clips_[i].name == clipName) state.clip = static_cast<int>(i);
      if (!clipName.empty() && state.clip < 0)
        Warn("state \"" + state.name + "\" names the missing clip \"" + clipName + "\"");
      state.behaviours = ReadBehaviours(sj, state.name);
      layer.states.push_back(std::move(state));
    }
    const auto stateIndex = [&](const std::string& name) {
      for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
      return -1;
    };
    const auto readTransitions = [&](const Json& list, const std::string& from) {
      std::vector<AnimatorStateTransition> out;
      for (const Json& tj : list) {
        AnimatorStateTransition t;
        const std::string to = Get<std::string>(tj, "to", "");
        t.destination = stateIndex(to);
        if (t.destination < 0) {
          Warn("a transition from \"" + from + "\" names the missing state \"" + to +
               "\"; it is left out");
          continue;
        }
        t.hasExitTime = Get<bool>(tj, "hasExitTime", false);
        t.exitTime = Get<float>(tj, "exitTime", 1.0f);
        t.duration = std::max(0.0f, Get<float>(tj, "duration", 0.0f));
        t.offset = Get<float>(tj, "offset", 0.0f);
        bool valid = true;
        for (const Json& cj : Array(tj, "conditions")) {
          AnimatorCondition cond;
          const std::string param = Get<std::string>(cj, "parameter", "");
          cond.parameter = c.FindParameter(AnimatorStringToHash(param));
          const auto mode = ConditionMode(Get<std::string>(cj, "mode", "If"));
          cond.threshold = Get<float>(cj, "threshold", 0.0f);
          if (cond.parameter < 0 || !mode) {
            Warn("a transition from \"" + from + "\" tests the missing parameter \"" + param +
                 "\" or an unknown mode; it is left out");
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
    const auto& statesJson = Array(lj, "states");
    for (std::size_t i = 0; i < layer.states.size(); ++i)
      layer.states[i].transitions =
          readTransitions(Array(statesJson[i], "transitions"), layer.states[i].name);
    layer.anyStateTransitions = readTransitions(Array(lj, "anyState"), "Any State");
    const std::string def = Get<std::string>(lj, "defaultState", "");
    layer.defaultState = def.empty() ? 0 : stateIndex(def);
    if (layer.defaultState < 0) {
      Warn("layer \"" + layer.name + "\" names the missing default state \"" + def +
           "\"; its first state is used");
      layer.defaultState = 0;
    }
    return layer;
  };
  for (const Json& lj : Array(root, "layers")) c.layers_.push_back(readLayer(lj));
  return controller;
}

std::shared_ptr<AnimationClipAsset> AnimationClipAsset::Parse(std::string_view text,
                                                              std::string* error) {
  const std::optional<Json> root = ParseObject(text, error);
  if (!root) return nullptr;
  return std::make_shared<AnimationClipAsset>(ReadClip(*root));
}

}  // namespace engine
