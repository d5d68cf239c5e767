#include "engine/assets/scene_value_reader.h"

#include <cstdint>
#include <limits>
#include <typeindex>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/persistent_call.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/runtime/date_time.h"

namespace engine::detail {

namespace {

using nlohmann::json;

// Values nest through structs, objects and lists; deeper documents are refused rather than
// walked on an ever deeper stack.
constexpr int kMaxDepth = 64;

std::string Got(const json& value) {
  return std::string(", got ") + value.type_name();
}

// The range of an integer kind: the least value (0 for unsigned kinds) and the greatest.
struct IntRange {
  std::int64_t min;
  std::uint64_t max;
};

template <class T>
IntRange RangeOf() {
  return {static_cast<std::int64_t>(std::numeric_limits<T>::min()),
          static_cast<std::uint64_t>(std::numeric_limits<T>::max())};
}

IntRange RangeOfSize(std::size_t size, bool isSigned) {
  switch (size) {
    case 1:
      return isSigned ? RangeOf<std::int8_t>() : RangeOf<std::uint8_t>();
    case 2:
      return isSigned ? RangeOf<std::int16_t>() : RangeOf<std::uint16_t>();
    case 4:
      return isSigned ? RangeOf<std::int32_t>() : RangeOf<std::uint32_t>();
    default:
      return isSigned ? RangeOf<std::int64_t>() : RangeOf<std::uint64_t>();
  }
}

IntRange RangeOfKind(const TypeDesc& type) {
  switch (type.kind) {
    case TypeKind::Char:
      return RangeOf<std::uint16_t>();
    case TypeKind::SByte:
      return RangeOf<std::int8_t>();
    case TypeKind::Byte:
      return RangeOf<std::uint8_t>();
    case TypeKind::Int16:
      return RangeOf<std::int16_t>();
    case TypeKind::UInt16:
      return RangeOf<std::uint16_t>();
    case TypeKind::Int32:
      return RangeOf<std::int32_t>();
    case TypeKind::UInt32:
      return RangeOf<std::uint32_t>();
    case TypeKind::UInt64:
      return RangeOf<std::uint64_t>();
    case TypeKind::Enum:
      return RangeOfSize(type.size, type.isSigned);
    case TypeKind::DateTime:  // raw ticks of an unspecified-kind date-time
      return {DateTime::MinTicks, static_cast<std::uint64_t>(DateTime::MaxTicks)};
    default:  // Int64, TimeSpan
      return RangeOf<std::int64_t>();
  }
}

// The one UTF-16 unit a one-character UTF-8 string holds; false for anything else.
bool SingleUtf16Unit(const std::string& s, std::uint32_t& unit) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  auto cont = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (s.size() == 1 && byte(0) < 0x80) {
    unit = byte(0);
    return true;
  }
  if (s.size() == 2 && (byte(0) & 0xE0) == 0xC0 && cont(1)) {
    unit = ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
    return unit >= 0x80;
  }
  if (s.size() == 3 && (byte(0) & 0xF0) == 0xE0 && cont(1) && cont(2)) {
    unit = ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
    return unit >= 0x800 && (unit < 0xD800 || unit > 0xDFFF);
  }
  return false;
}

bool FitsFloat(const json& number) {
  double d = number.get<double>();
  return d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max();
}

}  // namespace

const ClassInfo* FindSceneClass(std::string_view name, const ClassInfo& base, std::string& error) {
  if (const ClassInfo* exact = ClassInfo::Find(name)) {
    if (exact->IsSubclassOf(base)) return exact;
    error = "class '" + exact->FullName() + "' is not a " + base.ShortName();
    return nullptr;
  }
  std::vector<const ClassInfo*> matches;
  for (const ClassInfo* c : ClassInfo::All())
    if (c->ShortName() == name && c->IsSubclassOf(base)) matches.push_back(c);
  if (matches.size() == 1) return matches.front();
  if (matches.empty()) {
    error = "unknown class '" + std::string(name) + "'";
  } else {
    error = "class name '" + std::string(name) + "' is ambiguous (";
    for (std::size_t i = 0; i < matches.size(); ++i)
      error += (i ? ", " : "") + matches[i]->FullName();
    error += "); use the full name";
  }
  return nullptr;
}

const ClassInfo& SceneRefTargetClass(const SceneRefTarget& target) {
  if (target.slot < 0) return ClassOf<SceneNode>();
  if (target.slot == 0) return target.node->rect ? ClassOf<RectTransform>() : ClassOf<Transform>();
  return *target.node->components[static_cast<std::size_t>(target.slot - 1)].cls;
}

bool SceneValueReader::ReadNumbers(const json& value, float* out, std::size_t n) {
  if (!value.is_array() || value.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!value[i].is_number() || !FitsFloat(value[i])) return false;
    out[i] = value[i].get<float>();
  }
  return true;
}

bool SceneValueReader::ReadFields(const NodeDescription& node,
                                  const ComponentDescription& component, void* object,
                                  const Resolver* resolve) {
  resolve_ = resolve;
  Site site{&node, component.cls};
  static const json kNoFields = json::object();
  const json& fields = component.fields ? *component.fields : kNoFields;
  return ReadClassFields(site, *component.cls, fields, object, "", 0, false);
}

bool SceneValueReader::Fail(const Site& site, const std::string& field,
                            const std::string& message) {
  errors_.push_back(site.node->path + ": component '" + site.component->FullName() + "', field '" +
                    field + "': " + message);
  return false;
}

bool SceneValueReader::ReadClassFields(const Site& site, const ClassInfo& cls, const json& fields,
                                       void* object, const std::string& prefix, int depth,
                                       bool typeKey) {
  bool ok = true;
  for (const auto& [key, value] : fields.items()) {
    if (key == "$type" && typeKey) continue;  // the object's class, read by the caller
    const FieldInfo* f = cls.FindField(key);
    if (!f) {
      ok = Fail(site, prefix + key, "class '" + cls.FullName() + "' has no such field");
      continue;
    }
    if (f->flags & kNotInScene) {
      ok = Fail(site, prefix + key, "the field is not part of scene data");
      continue;
    }
    void* address = object ? f->AddressIn(cls.Upcast(object, *f->owner)) : nullptr;
    if (!Read(site, *f->type, value, address, prefix + key, depth + 1)) ok = false;
  }
  // The class's after-read hook (as the object stream runs it), once its fields are in place.
  if (ok && object) cls.AfterDeserialize(object);
  return ok;
}

bool SceneValueReader::Read(const Site& site, const TypeDesc& type, const json& value, void* dst,
                            const std::string& field, int depth) {
  if (depth > kMaxDepth) return Fail(site, field, "values are nested too deeply");
  switch (type.kind) {
    case TypeKind::Bool:
      if (!value.is_boolean()) return Fail(site, field, "expected true or false" + Got(value));
      if (dst) *static_cast<bool*>(dst) = value.get<bool>();
      return true;
    case TypeKind::Char:
      if (value.is_string()) {
        std::uint32_t unit = 0;
        if (!SingleUtf16Unit(value.get_ref<const std::string&>(), unit))
          return Fail(site, field, "expected a single character");
        if (dst) type.setInt(dst, unit);
        return true;
      }
      return ReadInteger(site, type, value, dst, field);
    case TypeKind::SByte:
    case TypeKind::Byte:
    case TypeKind::Int16:
    case TypeKind::UInt16:
    case TypeKind::Int32:
    case TypeKind::UInt32:
    case TypeKind::Int64:
    case TypeKind::UInt64:
    case TypeKind::Enum:
      if (value.is_string() && type.enumMembers) return ReadEnumName(site, type, value, dst, field);
      return ReadInteger(site, type, value, dst, field);
    case TypeKind::DateTime:
    case TypeKind::TimeSpan:
      return ReadInteger(site, type, value, dst, field);
    case TypeKind::Single:
    case TypeKind::Double:
      if (!value.is_number()) return Fail(site, field, "expected a number" + Got(value));
      if (type.kind == TypeKind::Single && !FitsFloat(value))
        return Fail(site, field, "the number is out of range for Single");
      if (dst && type.kind == TypeKind::Single) *static_cast<float*>(dst) = value.get<float>();
      if (dst && type.kind == TypeKind::Double) *static_cast<double*>(dst) = value.get<double>();
      return true;
    case TypeKind::String:
      if (!value.is_string()) return Fail(site, field, "expected a string" + Got(value));
      if (dst) *static_cast<std::string*>(dst) = value.get<std::string>();
      return true;
    case TypeKind::Struct:
      if (!value.is_object()) return Fail(site, field, "expected an object" + Got(value));
      if (!ReadClassFields(site, type.classInfo(), value, dst, field + ".", depth, false))
        return false;
      return &type.classInfo() != &ClassOf<PersistentCall>() || CheckListener(site, value, field);
    case TypeKind::Object: {
      if (value.is_null()) {
        if (dst) type.objectPtr->set(dst, AnyObject{});
        return true;
      }
      if (!value.is_object()) return Fail(site, field, "expected an object or null" + Got(value));
      const ClassInfo* cls = &type.classInfo();
      if (auto it = value.find("$type"); it != value.end()) {
        if (!it->is_string()) return Fail(site, field, "\"$type\" must be a class name");
        std::string error;
        cls = FindSceneClass(it->get_ref<const std::string&>(), type.classInfo(), error);
        if (!cls) return Fail(site, field, error);
      }
      if (cls->IsAbstract())
        return Fail(site, field, "class '" + cls->FullName() + "' cannot be created");
      if (!dst) return ReadClassFields(site, *cls, value, nullptr, field + ".", depth, true);
      AnyObject object = cls->Create();
      if (!ReadClassFields(site, *cls, value, object.ptr.get(), field + ".", depth, true))
        return false;
      if (!type.objectPtr->set(dst, object))
        return Fail(site, field, "an object of class '" + cls->FullName() + "' does not fit");
      return true;
    }
    case TypeKind::EngineObject:
      return ReadReference(site, type, value, dst, field);
    case TypeKind::List:
    case TypeKind::Array: {
      if (!type.sequence) return Fail(site, field, "this sequence cannot be set from scene data");
      if (!value.is_array()) return Fail(site, field, "expected an array" + Got(value));
      if (dst) type.sequence->resize(dst, value.size());
      const TypeDesc& element = type.element();
      bool ok = true;
      for (std::size_t i = 0; i < value.size(); ++i) {
        void* at = dst ? type.sequence->at(dst, i) : nullptr;
        if (!Read(site, element, value[i], at, field + "[" + std::to_string(i) + "]", depth + 1))
          ok = false;
      }
      return ok;
    }
    case TypeKind::Dictionary:
      return Fail(site, field, "dictionaries cannot be set from scene data");
    case TypeKind::Opaque:
      return ReadOpaque(site, type, value, dst, field);
  }
  return Fail(site, field, "unsupported field kind");
}

bool SceneValueReader::ReadInteger(const Site& site, const TypeDesc& type, const json& value,
                                   void* dst, const std::string& field) {
  if (!value.is_number_integer()) return Fail(site, field, "expected an integer" + Got(value));
  IntRange range = RangeOfKind(type);
  std::int64_t raw = 0;
  bool inRange = false;
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    inRange = u <= range.max;
    raw = static_cast<std::int64_t>(u);  // wraps back for the upper half of UInt64
  } else {
    raw = value.get<std::int64_t>();
    inRange = raw >= range.min && (raw < 0 || static_cast<std::uint64_t>(raw) <= range.max);
  }
  if (!inRange)
    return Fail(site, field,
                std::to_string(raw) + " is out of range for " + TypeKindName(type.kind));
  if (dst) type.setInt(dst, raw);
  return true;
}

bool SceneValueReader::ReadEnumName(const Site& site, const TypeDesc& type, const json& value,
                                    void* dst, const std::string& field) {
  const std::string& name = value.get_ref<const std::string&>();
  const std::vector<EnumMember>& members = type.enumMembers();
  for (const EnumMember& member : members) {
    if (member.name != name) continue;
    if (dst) type.setInt(dst, member.value);
    return true;
  }
  std::string known;
  for (const EnumMember& member : members) known += (known.empty() ? "" : ", ") + member.name;
  return Fail(site, field,
              "'" + name + "' is not a member of " + type.enumName() + " (" + known + ")");
}

bool SceneValueReader::CheckListener(const Site& site, const json& value,
                                     const std::string& field) {
  auto method = value.find("method");
  if (method == value.end() || !method->is_string() ||
      method->get_ref<const std::string&>().empty())
    return Fail(site, field, "a listener needs a \"method\"");
  auto target = value.find("target");
  if (target == value.end() || target->is_null())
    return Fail(site, field, "a listener needs a \"target\"");
  const std::string& name = method->get_ref<const std::string&>();
  std::string error;
  const NodeDescription* node = FindPath(target->at("$ref").get_ref<const std::string&>(), error);
  if (!node) return Fail(site, field, error);
  auto has = [&](const ClassInfo& cls) { return cls.FindMethod(name) != nullptr; };
  if (auto component = target->find("component"); component != target->end()) {
    const ClassInfo* cls =
        FindSceneClass(component->get_ref<const std::string&>(), ClassOf<Component>(), error);
    if (cls && has(*cls)) return true;
  } else {
    for (const ComponentDescription& c : node->components)
      if (has(*c.cls)) return true;
  }
  return Fail(site, field,
              "the listener's target '" + node->path + "' has no method '" + name + "'");
}

bool SceneValueReader::ReadOpaque(const Site& site, const TypeDesc& type, const json& value,
                                  void* dst, const std::string& field) {
  if (type.type == std::type_index(typeid(PersistentArgument))) {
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
      return Fail(site, field, "expected null, a bool, a number or a string" + Got(value));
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
      return Fail(site, field, "expected an asset path (a string) or null");
    const std::string& path = value.get_ref<const std::string&>();
    if (dst ? !type.assetRef->load(dst, path)
            : !AssetResolvers::Resolve(type.assetRef->assetType, path))
      return Fail(site, field, "no asset '" + path + "' of that kind");
    return true;
  }
  float v[4] = {0, 0, 0, 0};
  auto numbers = [&](std::size_t n) {
    if (ReadNumbers(value, v, n)) return true;
    return Fail(site, field, "expected an array of " + std::to_string(n) + " numbers");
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
    if (dst) *static_cast<glm::quat*>(dst) = glm::quat(v[3], v[0], v[1], v[2]);
    return true;
  }
  return Fail(site, field,
              "a field of type '" + std::string(type.cppName) + "' cannot be set from scene data");
}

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
      if (match) {
        error = "the path '" + std::string(path) + "' names more than one node";
        return nullptr;
      }
      match = &n;
    }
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

bool SceneValueReader::ReadReference(const Site& site, const TypeDesc& type, const json& value,
                                     void* dst, const std::string& field) {
  if (value.is_null()) {
    if (dst) type.engineObject->set(dst, nullptr);
    return true;
  }
  if (!value.is_object() || !value.contains("$ref"))
    return Fail(site, field, "expected null or {\"$ref\": \"path\"}" + Got(value));
  for (const auto& [key, item] : value.items()) {
    if (key != "$ref" && key != "component")
      return Fail(site, field, "unknown key '" + key + "' in a reference");
    if (!item.is_string()) return Fail(site, field, "\"" + key + "\" must be a string");
  }
  std::string error;
  SceneRefTarget target;
  target.node = FindPath(value["$ref"].get_ref<const std::string&>(), error);
  if (!target.node) return Fail(site, field, error);

  const ClassInfo* wanted = type.classInfo ? &type.classInfo() : nullptr;
  const ClassInfo& component = ClassOf<Component>();
  // The first component of `cls` on the node, the transform first.
  auto firstOf = [&](const ClassInfo& cls) {
    SceneRefTarget t = target;
    t.slot = 0;
    if (SceneRefTargetClass(t).IsSubclassOf(cls)) return 0;
    for (std::size_t i = 0; i < target.node->components.size(); ++i)
      if (target.node->components[i].cls->IsSubclassOf(cls)) return static_cast<int>(i + 1);
    return -1;
  };
  if (auto it = value.find("component"); it != value.end()) {
    const ClassInfo* cls = FindSceneClass(it->get_ref<const std::string&>(), component, error);
    if (!cls) return Fail(site, field, error);
    target.slot = firstOf(*cls);
    if (target.slot < 0)
      return Fail(site, field,
                  "node '" + target.node->path + "' has no component '" + cls->FullName() + "'");
  } else if (wanted && !ClassOf<SceneNode>().IsSubclassOf(*wanted)) {
    if (!wanted->IsSubclassOf(component))
      return Fail(site, field, "a reference cannot name a '" + wanted->FullName() + "'");
    target.slot = firstOf(*wanted);
    if (target.slot < 0)
      return Fail(site, field,
                  "node '" + target.node->path + "' has no component '" + wanted->FullName() + "'");
  }
  const ClassInfo& targetClass = SceneRefTargetClass(target);
  if (wanted && !targetClass.IsSubclassOf(*wanted))
    return Fail(
        site, field,
        "a '" + targetClass.FullName() + "' does not fit a field of '" + wanted->FullName() + "'");
  if (!dst) return true;
  Object* object = resolve_ ? (*resolve_)(target) : nullptr;
  if (!object || !type.engineObject->set(dst, object))
    return Fail(site, field, "the reference to '" + target.node->path + "' could not be set");
  return true;
}

}  // namespace engine::detail
