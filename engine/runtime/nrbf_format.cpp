/*
 * Maps the registry's type descriptions to the codes, names and member lists of the object stream.
 * TypeName and QualifiedName call each other to spell nested generic types, while Streamable
 * decides which types can be saved. SavedMembers lists an object's fields under their stream names
 * and FindSavedMember turns such a name back into a field, so the two must agree on the naming and
 * on the filter Saved.
 */
#include "engine/runtime/nrbf_format.h"

#include <unordered_map>
#include <unordered_set>

namespace engine::nrbf {

Primitive PrimitiveOf(TypeKind kind) {
  switch (kind) {
    case TypeKind::Bool:
      return kBoolean;
    case TypeKind::Char:
      return kChar;
    case TypeKind::SByte:
      return kSByte;
    case TypeKind::Byte:
      return kByte;
    case TypeKind::Int16:
      return kInt16;
    case TypeKind::UInt16:
      return kUInt16;
    case TypeKind::Int32:
      return kInt32;
    case TypeKind::UInt32:
      return kUInt32;
    case TypeKind::Int64:
      return kInt64;
    case TypeKind::UInt64:
      return kUInt64;
    case TypeKind::Single:
      return kSingle;
    case TypeKind::Double:
      return kDouble;
    case TypeKind::DateTime:
      return kDateTime;
    case TypeKind::TimeSpan:
      return kTimeSpan;
    default:
      return kNone;
  }
}

bool IsValuePrimitive(std::uint8_t p) {
  // The value 4 lies inside the range but has no enumerator in Primitive.
  return p >= kBoolean && p <= kUInt64 && p != 4;
}

bool IsIntegerPrimitive(std::uint8_t p) {
  switch (p) {
    case kByte:
    case kSByte:
    case kInt16:
    case kUInt16:
    case kInt32:
    case kUInt32:
    case kInt64:
    case kUInt64:
      return true;
    default:
      return false;
  }
}

Primitive EnumPrimitive(const TypeDesc& desc) {
  switch (desc.size) {
    case 1:
      return desc.isSigned ? kSByte : kByte;
    case 2:
      return desc.isSigned ? kInt16 : kUInt16;
    case 8:
      return desc.isSigned ? kInt64 : kUInt64;
    // Four-byte enumerations end up here, as does a size that none of the cases names.
    default:
      return desc.isSigned ? kInt32 : kUInt32;
  }
}

bool Streamable(const TypeDesc& desc) {
  switch (desc.kind) {
    case TypeKind::EngineObject:
    case TypeKind::Opaque:
      return false;
    case TypeKind::List:
    case TypeKind::Array:
      // The accessors are tested before the recursion, because element() is called through one of
      // them.
      return desc.element && desc.sequence && Streamable(desc.element());
    case TypeKind::Dictionary:
      return desc.key && desc.element && desc.dictionary && Streamable(desc.key()) &&
             Streamable(desc.element());
    case TypeKind::Enum:
      return desc.enumName && desc.getInt && desc.setInt;
    case TypeKind::Struct:
      // The fields of the class are not examined here; SavedMembers leaves out those that cannot
      // be streamed.
      return desc.classInfo != nullptr;
    case TypeKind::Object:
      return desc.classInfo && desc.objectPtr;
    case TypeKind::DateTime:
    case TypeKind::TimeSpan:
      return desc.getInt && desc.setInt;
    default:
      return true;
  }
}

std::string TypeName(const TypeDesc& desc, const std::string& module, bool& system) {
  system = true;
  switch (desc.kind) {
    case TypeKind::Bool:
      return "System.Boolean";
    case TypeKind::Char:
      return "System.Char";
    case TypeKind::SByte:
      return "System.SByte";
    case TypeKind::Byte:
      return "System.Byte";
    case TypeKind::Int16:
      return "System.Int16";
    case TypeKind::UInt16:
      return "System.UInt16";
    case TypeKind::Int32:
      return "System.Int32";
    case TypeKind::UInt32:
      return "System.UInt32";
    case TypeKind::Int64:
      return "System.Int64";
    case TypeKind::UInt64:
      return "System.UInt64";
    case TypeKind::Single:
      return "System.Single";
    case TypeKind::Double:
      return "System.Double";
    case TypeKind::String:
      return "System.String";
    case TypeKind::DateTime:
      return "System.DateTime";
    case TypeKind::TimeSpan:
      return "System.TimeSpan";
    case TypeKind::Enum:
      system = false;
      return desc.enumName();
    case TypeKind::Struct:
    case TypeKind::Object:
      system = false;
      return desc.classInfo().FullName();
    case TypeKind::List:
      // The flag stays true whatever the element is, since QualifiedName works with a flag of its
      // own. A list of Int32 becomes System.Collections.Generic.List`1[[System.Int32, mscorlib]].
      return std::string(kListClass) + "[[" + QualifiedName(desc.element(), module) + "]]";
    case TypeKind::Dictionary:
      return std::string(kDictionaryClass) + "[[" + QualifiedName(desc.key(), module) + "],[" +
             QualifiedName(desc.element(), module) + "]]";
    case TypeKind::Array: {
      // An array belongs to the module of its element, so the caller's flag is passed down: an
      // array of a game class clears it.
      std::string element = TypeName(desc.element(), module, system);
      return element + "[]";
    }
    default:
      return "System.Object";
  }
}

std::string QualifiedName(const TypeDesc& desc, const std::string& module) {
  bool system = true;
  std::string name = TypeName(desc, module, system);
  return name + ", " + (system ? std::string(kSystemModule) : module);
}

namespace {
bool Saved(const FieldInfo& f) {
  return f.Serialized() && f.type && Streamable(*f.type);
}
}  // namespace

std::vector<SavedMember> SavedMembers(const ClassInfo& type) {
  // Runs from the class itself at index 0 up to its root base, an order both passes below rely on.
  std::vector<const ClassInfo*> chain;
  for (const ClassInfo* c = &type; c; c = c->Base()) chain.push_back(c);

  std::vector<SavedMember> out;
  std::unordered_set<std::string_view> plainNames;
  std::unordered_set<const FieldInfo*> plain;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    for (const FieldInfo& f : chain[i]->OwnFields()) {
      // Fields that fail this test do not claim their name, so a private base field cannot hide a
      // field of the same name further up.
      if (!Saved(f) || (i > 0 && f.access == Access::Private)) continue;
      if (!plainNames.insert(f.name).second) continue;  // hidden by a field further down
      plain.insert(&f);
      out.push_back({f.name, &f});
    }
  }
  std::unordered_map<std::string_view, int> shortNames;
  // Counts the short names among the bases. Two bases that share one would give equal prefixes, so
  // those use the full name instead.
  for (std::size_t i = 1; i < chain.size(); ++i) ++shortNames[chain[i]->ShortName()];
  for (std::size_t i = 1; i < chain.size(); ++i) {
    const ClassInfo& base = *chain[i];
    const std::string& prefix =
        shortNames[base.ShortName()] > 1 ? base.FullName() : base.ShortName();
    for (const FieldInfo& f : base.OwnFields()) {
      if (!Saved(f)) continue;
      // A public base field hidden in the first pass is not in `plain` and so still gets its
      // prefixed entry. Base fields that are neither public nor private can appear under both
      // names.
      if (f.access == Access::Public && plain.count(&f)) continue;
      out.push_back({prefix + "+" + f.name, &f});
    }
  }
  return out;
}

const FieldInfo* FindSavedMember(const ClassInfo& type, std::string_view name) {
  // Splitting at the last '+' keeps a prefix whole when it contains a '+' itself.
  std::size_t cut = name.rfind('+');
  if (cut == std::string_view::npos) {
    const FieldInfo* f = type.FindField(name);
    return f && Saved(*f) ? f : nullptr;
  }
  std::string_view prefix = name.substr(0, cut);
  std::string_view field = name.substr(cut + 1);
  // The search starts at the class itself and goes towards the root. A matching class without the
  // field does not end it, but a field that is found and not saved does.
  for (const ClassInfo* c = &type; c; c = c->Base()) {
    if (c->ShortName() != prefix && c->FullName() != prefix) continue;
    for (const FieldInfo& f : c->OwnFields())
      if (f.name == field) return Saved(f) ? &f : nullptr;
  }
  return nullptr;
}

}  // namespace engine::nrbf
