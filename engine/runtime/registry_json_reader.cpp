/*
 * Walks a JSON value alongside the registry's description of a type and stores what fits at the
 * destination, if there is one. Read picks the rule for a kind: scalars are checked and stored on
 * the spot, while structs, objects and lists come back to Read one depth level further down for
 * what they contain. A refusal in the walk goes through Fail, whose false travels up as the
 * result, yet sibling keys and elements are still visited, so one pass can report several errors.
 * Values stored before or after a refusal stay stored.
 */
#include "engine/runtime/registry_json_reader.h"

#include <cmath>
#include <limits>

#include "engine/runtime/date_time.h"

namespace engine {

namespace {

using nlohmann::json;

// The range of an integer kind: the least value (0 for unsigned kinds) and the greatest.
struct IntRange {
  // A signed minimum beside an unsigned maximum lets one pair hold both -2^63 and 2^64-1, which no
  // single 64-bit type can. Comparisons must therefore treat negative and non-negative values
  // separately, as ReadInteger does.
  std::int64_t min;
  std::uint64_t max;
};

template <class T>
IntRange RangeOf() {
  return {static_cast<std::int64_t>(std::numeric_limits<T>::min()),
          static_cast<std::uint64_t>(std::numeric_limits<T>::max())};
}

// Gives an enumeration the range of its underlying integer: size 1 means -128 to 127 when signed
// and 0 to 255 when not. Any size other than 1, 2 or 4 is taken as 64 bits.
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
  // Plain char may be signed, and a lead byte such as 0xC3 would then be negative and pass the "<
  // 0x80" test, so bytes are compared as unsigned.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  auto cont = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (s.size() == 1 && byte(0) < 0x80) {
    unit = byte(0);
    return true;
  }
  if (s.size() == 2 && (byte(0) & 0xE0) == 0xC0 && cont(1)) {
    // The bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9. A result below 0x80 is an overlong form of
    // an ASCII character and is refused, although `unit` has been written by then, so callers must
    // look at the return value first.
    unit = ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
    return unit >= 0x80;
  }
  if (s.size() == 3 && (byte(0) & 0xF0) == 0xE0 && cont(1) && cont(2)) {
    // The bytes E2 82 AC give 0x2000 | 0x80 | 0x2C = 0x20AC. Overlong forms (below 0x800) and lone
    // surrogates (0xD800 to 0xDFFF) are refused.
    unit = ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
    return unit >= 0x800 && (unit < 0xD800 || unit > 0xDFFF);
  }
  // Empty strings, longer texts and four-byte characters end here; the last need two UTF-16 units
  // and cannot fit one Char.
  return false;
}

// Compares as double, before any narrowing: 1e39 is refused because float ends near 3.4e38.
// Infinities and NaN fail the comparisons too.
bool FitsFloat(const json& number) {
  double d = number.get<double>();
  return d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max();
}

// The kinds a null leaves alone under KeepReferenceKinds. Engine objects, dictionaries and opaque
// values are not among them, so a null for those goes on to the handling of their kind.
bool KeepsValueOnNull(TypeKind kind) {
  return kind == TypeKind::String || kind == TypeKind::List || kind == TypeKind::Array ||
         kind == TypeKind::Object;
}

}  // namespace

std::string RegistryJsonReader::Got(const json& value) {
  return std::string(", got ") + value.type_name();
}

json RegistryJsonReader::ParseBounded(std::string_view text, int maxNesting) {
  // The parser keeps its own nesting on the heap; the callback stops it at the limit, before
  // the deep part is built.
  const json::parser_callback_t bound = [maxNesting](int depth, json::parse_event_t event, json&) {
    // The outermost array or object starts at depth 0, so with a limit of 2 the text "[[1]]"
    // passes and the third bracket of "[[[1]]]" throws. A limit of 0 admits only scalars.
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= maxNesting)
      throw JsonNestedTooDeep(maxNesting);
    // Returning true keeps the value; false would make the parser silently drop it from the
    // result.
    return true;
  };
  return json::parse(text.begin(), text.end(), bound);
}

// Entry point for structs and for objects filled in place. "$type" gets no special treatment here
// and is looked up like any other field name.
bool RegistryJsonReader::ReadClassFields(const ClassInfo& cls, const json& fields, void* object,
                                         const std::string& path, int depth) {
  return ReadFieldsOf(cls, fields, object, path, depth, false);
}

bool RegistryJsonReader::ReadFieldsOf(const ClassInfo& cls, const json& fields, void* object,
                                      const std::string& path, int depth, bool typeKey) {
  // Turns false at the first error and never back to true. The loop goes on regardless, so the
  // remaining keys are still read and reported, but the after-read hook is then skipped.
  bool ok = true;
  for (const auto& [key, value] : fields.items()) {
    // The object's class and the reader's own keys, read by the caller.
    if (typeKey && (key == "$type" || IsObjectKey(key))) continue;
    const FieldInfo* f = cls.FindField(key);
    // Ignored flags are tested before refused ones, so a field carrying both is treated as
    // unknown. Under a strict policy a hidden field gives the same message as a misspelt one.
    if (!f || (f->flags & policy_.ignoredFields)) {
      if (policy_.unknownKeysAreErrors)
        ok = Fail(path + key, JsonReadFault::UnknownField,
                  "class '" + cls.FullName() + "' has no such field");
      continue;
    }
    if (f->flags & policy_.refusedFields) {
      ok = Fail(path + key, JsonReadFault::NotReadable,
                std::string("the field is not part of ") + DocumentKind());
      continue;
    }
    // An inherited field is located from the part of the object that belongs to its declaring
    // class, so the pointer is first converted from `cls` to the field's owner. A null object
    // yields a null address, which keeps the whole subtree in checking mode.
    void* address = object ? f->AddressIn(cls.Upcast(object, *f->owner)) : nullptr;
    if (!Read(*f->type, value, address, path + key, depth + 1)) ok = false;
  }
  // The class's after-read hook (as the object stream runs it), once its fields are in place.
  if (ok && object) cls.AfterDeserialize(object);
  return ok;
}

bool RegistryJsonReader::Read(const TypeDesc& type, const json& value, void* dst,
                              const std::string& path, int depth) {
  // Fields and elements are read at their container's depth plus one, and scalars count as well.
  // The test comes before the null shortcut, so even a null below the limit is an error, and it
  // bounds the recursion on the stack.
  if (depth > policy_.maxDepth)
    return Fail(path, JsonReadFault::TooDeep, "values are nested too deeply");
  // A kept null succeeds without touching the destination. Otherwise null falls through to its
  // kind, where most cases refuse it and an Object field is cleared.
  if (value.is_null() &&
      (policy_.nullValues == JsonNullValues::KeepAll ||
       (policy_.nullValues == JsonNullValues::KeepReferenceKinds && KeepsValueOnNull(type.kind))))
    return true;
  switch (type.kind) {
    case TypeKind::Bool:
      if (!value.is_boolean())
        return Fail(path, JsonReadFault::WrongKind, "expected true or false" + Got(value));
      if (dst) *static_cast<bool*>(dst) = value.get<bool>();
      return true;
    case TypeKind::Char:
      // Text and number mean different things here: "7" stores the character's code, 55, while a
      // bare 7 stores unit 7.
      if (value.is_string()) {
        std::uint32_t unit = 0;
        if (!SingleUtf16Unit(value.get_ref<const std::string&>(), unit))
          return Fail(path, JsonReadFault::Invalid, "expected a single character");
        if (dst) type.setInt(dst, unit);
        return true;
      }
      return ReadInteger(type, value, dst, path);
    case TypeKind::SByte:
    case TypeKind::Byte:
    case TypeKind::Int16:
    case TypeKind::UInt16:
    case TypeKind::Int32:
    case TypeKind::UInt32:
    case TypeKind::Int64:
    case TypeKind::UInt64:
    case TypeKind::Enum:
      // A string that may not be read as a member name still goes to ReadInteger, which reports it
      // as the wrong kind.
      if (value.is_string() && type.enumMembers && policy_.enumNames)
        return ReadEnumName(type, value, dst, path);
      return ReadInteger(type, value, dst, path);
    case TypeKind::DateTime:
    case TypeKind::TimeSpan:
      return ReadInteger(type, value, dst, path);
    case TypeKind::Single:
    case TypeKind::Double:
      if (!value.is_number())
        return Fail(path, JsonReadFault::WrongKind, "expected a number" + Got(value));
      if (type.kind == TypeKind::Single && policy_.checkFloatRange && !FitsFloat(value))
        return Fail(path, JsonReadFault::OutOfRange, "the number is out of range for Single");
      if (dst && type.kind == TypeKind::Single) *static_cast<float*>(dst) = value.get<float>();
      if (dst && type.kind == TypeKind::Double) *static_cast<double*>(dst) = value.get<double>();
      return true;
    case TypeKind::String:
      if (!value.is_string())
        return Fail(path, JsonReadFault::WrongKind, "expected a string" + Got(value));
      if (dst) *static_cast<std::string*>(dst) = value.get<std::string>();
      return true;
    case TypeKind::Struct:
      if (!value.is_object())
        return Fail(path, JsonReadFault::WrongKind, "expected an object" + Got(value));
      // The depth is passed on unchanged because ReadFieldsOf adds one for each field. AfterStruct
      // follows only a clean read, and by then the struct's own after-read hook has run.
      if (!ReadClassFields(type.classInfo(), value, dst, path + ".", depth)) return false;
      return AfterStruct(type.classInfo(), value, path);
    case TypeKind::Object:
      return ReadObject(type, value, dst, path, depth);
    case TypeKind::EngineObject:
      return ReadEngineObject(type, value, dst, path);
    case TypeKind::List:
    case TypeKind::Array: {
      if (!type.sequence)
        return Fail(path, JsonReadFault::NotReadable,
                    std::string("this sequence cannot be set from ") + DocumentKind());
      if (!value.is_array())
        return Fail(path, JsonReadFault::WrongKind, "expected an array" + Got(value));
      // The sequence takes the JSON array's length before any element address is asked for, so
      // every index in the loop below is valid. An empty array empties the sequence.
      if (dst) type.sequence->resize(dst, value.size());
      const TypeDesc& element = type.element();
      bool ok = true;
      for (std::size_t i = 0; i < value.size(); ++i) {
        void* at = dst ? type.sequence->at(dst, i) : nullptr;
        if (!Read(element, value[i], at, path + "[" + std::to_string(i) + "]", depth + 1))
          ok = false;
      }
      return ok;
    }
    case TypeKind::Dictionary:
      return Fail(path, JsonReadFault::NotReadable,
                  std::string("dictionaries cannot be set from ") + DocumentKind());
    case TypeKind::Opaque:
      return ReadOpaque(type, value, dst, path);
  }
  return Fail(path, JsonReadFault::NotReadable, "unsupported field kind");
}

// Works in one of two ways. Without `typeKey` it fills the object in place; with it, a new object
// is built aside and put into the field only once everything has succeeded.
bool RegistryJsonReader::ReadObject(const TypeDesc& type, const json& value, void* dst,
                                    const std::string& path, int depth) {
  // Reached only under JsonNullValues::Read, since the other two settings return from Read before
  // getting here.
  if (value.is_null()) {
    if (dst) type.objectPtr->set(dst, AnyObject{});
    return true;
  }
  if (!value.is_object())
    return Fail(path, JsonReadFault::WrongKind,
                std::string(policy_.typeKey ? "expected an object or null" : "expected an object") +
                    Got(value));
  const ClassInfo* cls = &type.classInfo();
  if (!policy_.typeKey) {
    // Fills the object the field holds, or a new one of the declared class.
    AnyObject target = dst ? type.objectPtr->get(dst) : AnyObject{};
    // The new object is put into the field before its keys are read, so it stays there even if one
    // of them fails.
    if (dst && !target) {
      target = cls->Create();
      if (!target) return Fail(path, JsonReadFault::Invalid, "cannot create " + cls->FullName());
      type.objectPtr->set(dst, target);
    }
    // An object already held is read as its own class, so fields that a subclass adds to the
    // declared class are found.
    const ClassInfo& targetClass = target.type ? *target.type : *cls;
    return ReadClassFields(targetClass, value, target.ptr.get(), path + ".", depth);
  }
  if (auto it = value.find("$type"); it != value.end()) {
    if (!it->is_string())
      return Fail(path, JsonReadFault::Invalid, "\"$type\" must be a class name");
    std::string error;
    cls = FindDerivedClass(it->get_ref<const std::string&>(), type.classInfo(), error);
    if (!cls) return Fail(path, JsonReadFault::Invalid, error);
  }
  // Tested after "$type" is resolved, so it covers both a named class and the declared one. A
  // checking pass reports it too, as nothing has been created yet.
  if (cls->IsAbstract())
    return Fail(path, JsonReadFault::Invalid, "class '" + cls->FullName() + "' cannot be created");
  if (!dst)
    return ReadFieldsOf(*cls, value, nullptr, path + ".", depth, true) &&
           AfterObject(*cls, value, nullptr, path);
  // Until `set` below succeeds, the field keeps its former object, so a bad key or a failed
  // AfterObject leaves it unchanged.
  AnyObject object = cls->Create();
  if (!ReadFieldsOf(*cls, value, object.ptr.get(), path + ".", depth, true)) return false;
  if (!AfterObject(*cls, value, object.ptr.get(), path)) return false;
  if (!type.objectPtr->set(dst, object))
    return Fail(path, JsonReadFault::Invalid,
                "an object of class '" + cls->FullName() + "' does not fit");
  return true;
}

const ClassInfo* RegistryJsonReader::FindDerivedClass(std::string_view name, const ClassInfo& base,
                                                      std::string& error) {
  // A full-name match settles the search: if that class does not derive from `base`, the result is
  // an error and short names are not tried.
  if (const ClassInfo* exact = ClassInfo::Find(name)) {
    if (exact->IsSubclassOf(base)) return exact;
    error = "class '" + exact->FullName() + "' is not a " + base.ShortName();
    return nullptr;
  }
  // Only subclasses of `base` are collected, so an unrelated class with the same short name does
  // not make the name ambiguous.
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

// Brings three JSON number forms to one signed 64-bit `raw`, checks the range in the form the
// number arrived in, and stores last. The check also runs without a destination.
bool RegistryJsonReader::ReadInteger(const TypeDesc& type, const json& value, void* dst,
                                     const std::string& path) {
  const IntRange range = RangeOfKind(type);
  std::int64_t raw = 0;
  bool inRange = false;
  std::string shown;
  // The parser stores non-negative integers as unsigned and negative ones as signed, so 5 comes
  // this way and -5 the next. For UInt64, 18446744073709551615 becomes a `raw` of -1 with the same
  // bits.
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    inRange = u <= range.max;
    raw = static_cast<std::int64_t>(u);  // wraps back for the upper half of UInt64
    shown = std::to_string(u);
  } else if (value.is_number_integer()) {
    raw = value.get<std::int64_t>();
    // A negative value skips the upper test, because -1 cast to unsigned would be 2^64-1 and look
    // too large.
    inRange = raw >= range.min && (raw < 0 || static_cast<std::uint64_t>(raw) <= range.max);
    shown = std::to_string(raw);
  } else if (value.is_number_float() && policy_.integralFloats &&
             std::isfinite(value.get<double>()) &&
             std::trunc(value.get<double>()) == value.get<double>()) {
    const double d = value.get<double>();
    inRange = static_cast<long double>(d) >= static_cast<long double>(range.min) &&
              static_cast<long double>(d) <= static_cast<long double>(range.max);
    // Converting a double outside the target type is undefined, so the range is checked first.
    // Non-negative values pass through unsigned: 1e19 exceeds the signed maximum but is valid for
    // UInt64.
    if (inRange)
      raw = d < 0 ? static_cast<std::int64_t>(d)
                  : static_cast<std::int64_t>(static_cast<std::uint64_t>(d));
    shown = value.dump();
  } else {
    return Fail(
        path, JsonReadFault::WrongKind,
        std::string(policy_.integralFloats ? "expected a whole number" : "expected an integer") +
            Got(value));
  }
  if (!inRange)
    return Fail(path, JsonReadFault::OutOfRange,
                shown + " is out of range for " + TypeKindName(type.kind));
  if (dst) type.setInt(dst, raw);
  return true;
}

// The caller must have made sure `value` is a string and the type has a member table. Names are
// compared whole and case-sensitively, so "A, B" is not split into two members. If a name occurs
// twice, the first entry wins.
bool RegistryJsonReader::ReadEnumName(const TypeDesc& type, const json& value, void* dst,
                                      const std::string& path) {
  const std::string& name = value.get_ref<const std::string&>();
  const std::vector<EnumMember>& members = type.enumMembers();
  for (const EnumMember& member : members) {
    if (member.name != name) continue;
    if (dst) type.setInt(dst, member.value);
    return true;
  }
  std::string known;
  for (const EnumMember& member : members) known += (known.empty() ? "" : ", ") + member.name;
  return Fail(path, JsonReadFault::Invalid,
              "'" + name + "' is not a member of " + type.enumName() + " (" + known + ")");
}

// The default refuses whatever the value, even in a checking pass; a subclass that supports such
// references overrides it.
bool RegistryJsonReader::ReadEngineObject(const TypeDesc& type, const json&, void*,
                                          const std::string& path) {
  return Fail(
      path, JsonReadFault::NotReadable,
      "a field of type '" + std::string(type.cppName) + "' cannot be set from " + DocumentKind());
}

bool RegistryJsonReader::ReadOpaque(const TypeDesc& type, const json&, void*,
                                    const std::string& path) {
  return Fail(
      path, JsonReadFault::NotReadable,
      "a field of type '" + std::string(type.cppName) + "' cannot be set from " + DocumentKind());
}

}  // namespace engine
