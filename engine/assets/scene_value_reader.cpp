/*
 * Checks or writes the fields of one component at a time. ReadFields starts the inherited registry
 * walk, and the overrides here deal with nested assets, listeners, references and opaque values; a
 * null destination runs the same tests without writing. Node references are settled where they are
 * met, while references to nested assets are queued and settled after the walk, since an asset's
 * id is recorded only once its object has been read. The resolver, the error location and the
 * asset lists are members shared by these steps, so each ReadFields call resets them first. Errors
 * go to the caller's list and false travels up as the result.
 */
#include "engine/assets/scene_value_reader.h"

#include <cstdint>
#include <limits>
#include <typeindex>

#include "engine/assets/asset_types.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/persistent_call.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"

namespace engine::detail {

using nlohmann::json;

JsonReadPolicy SceneValueReader::Rules() {
  JsonReadPolicy policy;
  policy.unknownKeysAreErrors = true;
  policy.refusedFields = kNotInScene;
  policy.enumNames = true;
  policy.typeKey = true;
  return policy;
}

// Component slots are shifted by one because 0 means the transform: slot 3 reads components[2].
// Nothing is checked here, so for slot 0 and up the node must be set, and the slot must not exceed
// the number of components.
const ClassInfo& SceneRefTargetClass(const SceneRefTarget& target) {
  if (target.slot < 0) return ClassOf<SceneNode>();
  // A node described with a rect counts as having a RectTransform, which lets a reference to that
  // class fit it.
  if (target.slot == 0) return target.node->rect ? ClassOf<RectTransform>() : ClassOf<Transform>();
  return *target.node->components[static_cast<std::size_t>(target.slot - 1)].cls;
}

// The length must match exactly. Numbers are written as they are accepted, so a false result can
// leave a part behind: [1, 2, "x"] with n = 3 stores 1 and 2 before it fails.
bool SceneValueReader::ReadNumbers(const json& value, float* out, std::size_t n) {
  if (!value.is_array() || value.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!value[i].is_number()) return false;
    const double d = value[i].get<double>();
    // The range is tested on the double, before narrowing: 1e39 is a valid JSON number but lies
    // above the float maximum of about 3.4e38. The negated form also refuses NaN, for which both
    // comparisons are false.
    if (!(d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max()))
      return false;
    out[i] = value[i].get<float>();
  }
  return true;
}

// One reader can serve many components in turn, as the state of the last call is cleared here.
// `component.cls` must not be null, and `resolve` is kept as a pointer, so it has to live until
// this call returns.
bool SceneValueReader::ReadFields(const NodeDescription& node,
                                  const ComponentDescription& component, void* object,
                                  const Resolver* resolve) {
  resolve_ = resolve;
  node_ = &node;
  component_ = component.cls;
  assetsById_.clear();
  assetReferences_.clear();
  nestedAssets_.clear();
  // A component without fields is read as an empty object, so the walk needs no null case. Being
  // static, the object outlives the reference bound to it.
  static const json kNoFields = json::object();
  const json& fields = component.fields ? *component.fields : kNoFields;
  bool ok = ReadClassFields(*component.cls, fields, object, "");
  // This runs even after a failed walk, so that bad asset references are reported in the same pass
  // as the other errors. It can turn `ok` false but never back to true.
  if (!ResolveAssetReferences()) ok = false;
  // The nested assets are complete now, their references included: their enable hooks run in
  // the order they were read (the innermost first).
  if (ok && object) {
    for (DataAsset* asset : nestedAssets_) {
      // A throwing hook is logged against its own asset and the remaining assets still get theirs.
      // The component's read still counts as successful.
      try {
        asset->OnEnable();
      } catch (...) {
        Debug::LogException(std::current_exception(), asset);
      }
    }
  }
  nestedAssets_.clear();
  return ok;
}

// Lets both keys through for objects of every class, although unknown keys are errors. AfterObject
// then refuses them on anything but a data asset, with a message that says why.
bool SceneValueReader::IsObjectKey(std::string_view key) const {
  return key == "$id" || key == "$name";
}

// A check records the id too, with a null object, so that a reference to it can be tested for
// existence and class before anything is built.
bool SceneValueReader::AfterObject(const ClassInfo& cls, const json& value, void* object,
                                   const std::string& field) {
  const auto id = value.find("$id");
  const auto name = value.find("$name");
  const bool isAsset = cls.IsSubclassOf(ClassOf<DataAsset>());
  if (!isAsset && (id != value.end() || name != value.end()))
    return Fail(
        field, JsonReadFault::Invalid,
        "only data assets take \"$id\" and \"$name\" ('" + cls.FullName() + "' is not one)");
  if (!isAsset) return true;
  if (name != value.end() && !name->is_string())
    return Fail(field, JsonReadFault::Invalid, "\"$name\" must be a string");
  if (id != value.end() && (!id->is_string() || id->get_ref<const std::string&>().empty()))
    return Fail(field, JsonReadFault::Invalid, "\"$id\" must be a non-empty string");
  // `object` is an untyped pointer to an instance of `cls`, so its address goes through Upcast: a
  // direct cast would be wrong wherever the base does not sit at offset zero.
  auto* asset =
      object ? static_cast<DataAsset*>(cls.Upcast(object, ClassOf<DataAsset>())) : nullptr;
  if (id != value.end()) {
    const std::string& key = id->get_ref<const std::string&>();
    // emplace leaves an existing entry alone, so a repeated id keeps the first asset and reports
    // the second. Ids need to be unique only within one component's fields, because the map is
    // cleared for each component.
    if (!assetsById_.emplace(key, NestedAsset{&cls, asset}).second)
      return Fail(field, JsonReadFault::Invalid, "the \"$id\" '" + key + "' is used twice");
  }
  if (asset) {
    if (name != value.end()) asset->SetName(name->get<std::string>());
    nestedAssets_.push_back(asset);
  }
  return true;
}

// Only queues the reference, as the asset may come later in the fields or may still be half read,
// for example when a child points back at its parent. `dst` must therefore stay valid until
// ResolveAssetReferences runs at the end of the same ReadFields call.
bool SceneValueReader::ReadAssetReference(const TypeDesc& type, const json& value, void* dst,
                                          const std::string& field) {
  // The caller has already found "$asset", so at() cannot throw. The size test refuses extra keys,
  // as in {"$asset": "a", "component": "X"}.
  if (value.size() != 1 || !value.at("$asset").is_string() ||
      value.at("$asset").get_ref<const std::string&>().empty())
    return Fail(field, JsonReadFault::Invalid,
                "an asset reference is {\"$asset\": \"id\"} with the id of a nested data asset");
  assetReferences_.push_back({&type, dst, value.at("$asset").get<std::string>(), field});
  return true;
}

// A bad reference does not stop the loop, so each one gets its own message. `ok` is assigned only
// on failure, so a later good reference cannot hide an earlier bad one.
bool SceneValueReader::ResolveAssetReferences() {
  bool ok = true;
  for (const AssetReference& ref : assetReferences_) {
    const auto it = assetsById_.find(ref.id);
    if (it == assetsById_.end()) {
      ok = Fail(ref.field, JsonReadFault::Invalid,
                "no nested data asset has the \"$id\" '" + ref.id + "'");
      continue;
    }
    const ClassInfo* wanted = ref.type->classInfo ? &ref.type->classInfo() : nullptr;
    if (wanted && !it->second.cls->IsSubclassOf(*wanted)) {
      ok = Fail(ref.field, JsonReadFault::Invalid,
                "the asset '" + ref.id + "' is a '" + it->second.cls->FullName() +
                    "', which does not fit a field of '" + wanted->FullName() + "'");
      continue;
    }
    // In a check `dst` is null and the two tests above decide alone. When applying, the field's
    // setter can still refuse the asset, which is an error as well.
    if (ref.dst && (!it->second.object || !ref.type->engineObject->set(ref.dst, it->second.object)))
      ok = Fail(ref.field, JsonReadFault::Invalid,
                "the reference to the asset '" + ref.id + "' could not be set");
  }
  assetReferences_.clear();
  return ok;
}

// The result is false in every case, so callers can report and leave in one statement. It reads
// `node_` and `component_`, which ReadFields must have set before the walk begins.
bool SceneValueReader::Fail(const std::string& field, JsonReadFault, const std::string& message) {
  errors_.push_back(node_->path + ": component '" + component_->FullName() + "', field '" + field +
                    "': " + message);
  return false;
}

// Classes are compared by address, which relies on ClassOf giving the same object for the same
// class. Structs other than a PersistentCall pass without a further test.
bool SceneValueReader::AfterStruct(const ClassInfo& cls, const json& value,
                                   const std::string& field) {
  return &cls != &ClassOf<PersistentCall>() || CheckListener(value, field);
}

bool SceneValueReader::CheckListener(const json& value, const std::string& field) {
  auto method = value.find("method");
  if (method == value.end() || !method->is_string() ||
      method->get_ref<const std::string&>().empty())
    return Fail(field, JsonReadFault::Invalid, "a listener needs a \"method\"");
  auto target = value.find("target");
  if (target == value.end() || target->is_null())
    return Fail(field, JsonReadFault::Invalid, "a listener needs a \"target\"");
  const std::string& name = method->get_ref<const std::string&>();
  std::string error;
  const NodeDescription* node = FindPath(target->at("$ref").get_ref<const std::string&>(), error);
  if (!node) return Fail(field, JsonReadFault::Invalid, error);
  // The method is matched by name alone. If the target names a component, only that class is
  // searched; otherwise the first component in the node's list that has the method is enough. The
  // transform is not in that list, so its methods are found only when it is named.
  auto has = [&](const ClassInfo& cls) { return cls.FindMethod(name) != nullptr; };
  if (auto component = target->find("component"); component != target->end()) {
    const ClassInfo* cls =
        FindSceneClass(component->get_ref<const std::string&>(), ClassOf<Component>(), error);
    if (cls && has(*cls)) return true;
  } else {
    for (const ComponentDescription& c : node->components)
      if (has(*c.cls)) return true;
  }
  return Fail(field, JsonReadFault::Invalid,
              "the listener's target '" + node->path + "' has no method '" + name + "'");
}

// The type picks the branch: a listener argument, an asset path, then the glm types. A type that
// matches none is reported, so a field is not skipped in silence.
bool SceneValueReader::ReadOpaque(const TypeDesc& type, const json& value, void* dst,
                                  const std::string& field) {
  if (type.type == std::type_index(typeid(PersistentArgument))) {
    // The JSON parser stores 7 as unsigned and -7 as signed, hence two integer branches. An
    // unsigned value above INT32_MAX fits no branch and reaches the error: 2147483647 is taken,
    // 2147483648 is refused. Null leaves `v` as it was constructed.
    PersistentArgument::Value v;
    if (value.is_boolean())
      v = value.get<bool>();
    else if (value.is_number_integer() && !value.is_number_unsigned())
      v = value.get<std::int64_t>();
    else if (value.is_number_unsigned() &&
             value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX))
      v = static_cast<std::int64_t>(value.get<std::uint64_t>());
    else if (value.is_number_float())
      v = value.get<double>();
    else if (value.is_string())
      v = value.get<std::string>();
    else if (!value.is_null())
      return Fail(field, JsonReadFault::Invalid,
                  "expected null, a bool, a number or a string" + Got(value));
    if (dst) *static_cast<PersistentArgument*>(dst) = PersistentArgument(std::move(v));
    return true;
  }
  if (type.assetRef) {
    // An asset path, resolved now so that a missing asset is an error of the document.
    if (value.is_null()) {
      if (dst) type.assetRef->load(dst, "");
      return true;
    }
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
      return Fail(field, JsonReadFault::Invalid, "expected an asset path (a string) or null");
    const std::string& path = value.get_ref<const std::string&>();
    // Applying loads straight into the field. A check has no field to fill and asks the resolvers
    // by asset type instead, so a missing asset is found before anything is built.
    if (dst ? type.assetRef->load(dst, path)
            : AssetResolvers::Resolve(type.assetRef->assetType, path) != nullptr)
      return true;
    // A sound that is missing or cannot be decoded leaves its field empty, so the game plays
    // silence there instead of refusing the scene; any other asset is an error of the document.
    if (type.assetRef->assetType == std::type_index(typeid(AudioClip))) {
      Debug::LogWarning(field + ": the sound '" + path + "' cannot be loaded; it stays silent");
      return true;
    }
    return Fail(field, JsonReadFault::Invalid, "no asset '" + path + "' of that kind");
  }
  float v[4] = {0, 0, 0, 0};
  auto numbers = [&](std::size_t n) {
    if (ReadNumbers(value, v, n)) return true;
    return Fail(field, JsonReadFault::Invalid,
                "expected an array of " + std::to_string(n) + " numbers");
  };
  if (type.type == std::type_index(typeid(glm::vec2))) {
    if (!numbers(2)) return false;
    if (dst) *static_cast<glm::vec2*>(dst) = glm::vec2(v[0], v[1]);
    return true;
  }
  if (type.type == std::type_index(typeid(glm::vec3))) {
    if (!numbers(3)) return false;
    if (dst) *static_cast<glm::vec3*>(dst) = glm::vec3(v[0], v[1], v[2]);
    return true;
  }
  if (type.type == std::type_index(typeid(glm::vec4))) {
    if (!numbers(4)) return false;
    if (dst) *static_cast<glm::vec4*>(dst) = glm::vec4(v[0], v[1], v[2], v[3]);
    return true;
  }
  if (type.type == std::type_index(typeid(glm::quat))) {
    if (!numbers(4)) return false;
    // The document lists x, y, z, w but this glm constructor takes w first: [0, 0, 0, 1] becomes
    // glm::quat(1, 0, 0, 0), the identity. The values are not normalised here.
    if (dst) *static_cast<glm::quat*>(dst) = glm::quat(v[3], v[0], v[1], v[2]);
    return true;
  }
  return Fail(field, JsonReadFault::Invalid,
              "a field of type '" + std::string(type.cppName) + "' cannot be set from scene data");
}

// Goes down one level per slash. For "Lamp/Bulb" it finds "Lamp" among the roots, then looks for
// "Bulb" among that node's children only.
const NodeDescription* SceneValueReader::FindPath(std::string_view path, std::string& error) const {
  const std::vector<NodeDescription>* level = &roots_;
  const NodeDescription* found = nullptr;
  std::string_view rest = path;
  while (true) {
    std::size_t slash = rest.find('/');
    std::string_view name = rest.substr(0, slash);
    const NodeDescription* match = nullptr;
    for (const NodeDescription& n : *level) {
      if (n.name != name) continue;
      // The scan goes on after a match to catch siblings of the same name. This holds at inner
      // levels too: with two roots called "A", the path "A/B" is refused even if only one of them
      // has a "B".
      if (match) {
        error = "the path '" + std::string(path) + "' names more than one node";
        return nullptr;
      }
      match = &n;
    }
    // An empty part is refused even if a node has an empty name, which rules out "", "/A", "A/"
    // and "A//B".
    if (!match || name.empty()) {
      error = "no node has the path '" + std::string(path) + "'";
      return nullptr;
    }
    found = match;
    if (slash == std::string_view::npos) return found;
    level = &found->children;
    rest = rest.substr(slash + 1);
  }
}

// Whether a target fits is decided on the classes in the description. The resolver is asked last
// and only with a destination, so a check needs no built objects.
bool SceneValueReader::ReadEngineObject(const TypeDesc& type, const json& value, void* dst,
                                        const std::string& field) {
  if (value.is_null()) {
    if (dst) type.engineObject->set(dst, nullptr);
    return true;
  }
  if (value.is_object() && value.contains("$asset"))
    return ReadAssetReference(type, value, dst, field);
  if (!value.is_object() || !value.contains("$ref"))
    return Fail(field, JsonReadFault::Invalid,
                "expected null, {\"$ref\": \"path\"} or {\"$asset\": \"id\"}" + Got(value));
  // Both permitted keys are proved to be strings here, which the get_ref calls further down depend
  // on.
  for (const auto& [key, item] : value.items()) {
    if (key != "$ref" && key != "component")
      return Fail(field, JsonReadFault::Invalid, "unknown key '" + key + "' in a reference");
    if (!item.is_string())
      return Fail(field, JsonReadFault::Invalid, "\"" + key + "\" must be a string");
  }
  std::string error;
  SceneRefTarget target;
  target.node = FindPath(value["$ref"].get_ref<const std::string&>(), error);
  if (!target.node) return Fail(field, JsonReadFault::Invalid, error);

  const ClassInfo* wanted = type.classInfo ? &type.classInfo() : nullptr;
  const ClassInfo& component = ClassOf<Component>();
  // The first component of `cls` on the node, the transform first.
  auto firstOf = [&](const ClassInfo& cls) {
    // The result is a slot, not an index: a match at components[1] gives 2, and -1 means none.
    // Subclasses count as matches.
    SceneRefTarget t = target;
    t.slot = 0;
    if (SceneRefTargetClass(t).IsSubclassOf(cls)) return 0;
    for (std::size_t i = 0; i < target.node->components.size(); ++i)
      if (target.node->components[i].cls->IsSubclassOf(cls)) return static_cast<int>(i + 1);
    return -1;
  };
  // A named component picks the slot. Without one the field's class does, except that a field
  // which can hold a SceneNode, or whose type gives no class, keeps slot -1 and gets the node
  // itself.
  if (auto it = value.find("component"); it != value.end()) {
    const ClassInfo* cls = FindSceneClass(it->get_ref<const std::string&>(), component, error);
    if (!cls) return Fail(field, JsonReadFault::Invalid, error);
    target.slot = firstOf(*cls);
    if (target.slot < 0)
      return Fail(field, JsonReadFault::Invalid,
                  "node '" + target.node->path + "' has no component '" + cls->FullName() + "'");
  } else if (wanted && !ClassOf<SceneNode>().IsSubclassOf(*wanted)) {
    // Neither a node nor a component can fill such a field, so there is nothing to search for.
    if (!wanted->IsSubclassOf(component))
      return Fail(field, JsonReadFault::Invalid,
                  "a reference cannot name a '" + wanted->FullName() + "'");
    target.slot = firstOf(*wanted);
    if (target.slot < 0)
      return Fail(field, JsonReadFault::Invalid,
                  "node '" + target.node->path + "' has no component '" + wanted->FullName() + "'");
  }
  // A component picked by name may exist on the node and still be of the wrong class for the
  // field, so the fit is tested after the slot is known.
  const ClassInfo& targetClass = SceneRefTargetClass(target);
  if (wanted && !targetClass.IsSubclassOf(*wanted))
    return Fail(
        field, JsonReadFault::Invalid,
        "a '" + targetClass.FullName() + "' does not fit a field of '" + wanted->FullName() + "'");
  if (!dst) return true;
  // A destination without a resolver ends in an error, not in a field quietly left null.
  Object* object = resolve_ ? (*resolve_)(target) : nullptr;
  if (!object || !type.engineObject->set(dst, object))
    return Fail(field, JsonReadFault::Invalid,
                "the reference to '" + target.node->path + "' could not be set");
  return true;
}

}  // namespace engine::detail
