/*
 * Answers field queries by filtering a class's registered fields. AppendFields applies the flags
 * and walks the bases, the GetFields overloads build on it, and GetField and GetAllFields build on
 * those in turn. The returned pointers refer to the registry's own FieldInfo objects, so callers
 * do not own them.
 */
#include "foundation/extensions/type_extension.h"

#include <cctype>

namespace Quarn {

namespace {

bool NameEquals(std::string_view a, std::string_view b, bool ignoreCase) {
  if (a.size() != b.size()) return false;
  if (!ignoreCase) return a == b;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a plain char can hold. The equal sizes checked above keep b[i] in range.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Protected fields count as non-public: whatever is not Access::Public is matched by NonPublic.
bool AccessMatches(const engine::FieldInfo& f, int flags) {
  bool isPublic = f.access == engine::Access::Public;
  return isPublic ? (flags & Public) != 0 : (flags & NonPublic) != 0;
}

void AppendFields(const engine::ClassInfo& type, int flags,
                  std::vector<const engine::FieldInfo*>& out) {
  if ((flags & Instance) == 0) return;
  for (const engine::FieldInfo& f : type.OwnFields())
    if (AccessMatches(f, flags)) out.push_back(&f);
  if (flags & DeclaredOnly) return;
  for (const engine::ClassInfo* base = type.Base(); base; base = base->Base())
    for (const engine::FieldInfo& f : base->OwnFields())
      if (f.access != engine::Access::Private && AccessMatches(f, flags)) out.push_back(&f);
}

}  // namespace

bool TypeExtension::IsPrimitive(const engine::TypeDesc& type) {
  using K = engine::TypeKind;
  switch (type.kind) {
    case K::Bool:
    case K::Char:
    case K::SByte:
    case K::Byte:
    case K::Int16:
    case K::UInt16:
    case K::Int32:
    case K::UInt32:
    case K::Int64:
    case K::UInt64:
    case K::Single:
    case K::Double:
      return true;
    default:
      return false;
  }
}

std::vector<const engine::FieldInfo*> TypeExtension::GetFields(const engine::ClassInfo& type,
                                                               int bindingAttr) {
  std::vector<const engine::FieldInfo*> out;
  AppendFields(type, bindingAttr, out);
  return out;
}

const engine::FieldInfo* TypeExtension::GetField(const engine::ClassInfo& type,
                                                 std::string_view name, int bindingAttr) {
  // GetFields lists own fields before inherited ones, so a field of the derived class hides a base
  // field of the same name.
  for (const engine::FieldInfo* f : GetFields(type, bindingAttr))
    if (NameEquals(f->name, name, (bindingAttr & IgnoreCase) != 0)) return f;
  return nullptr;
}

bool TypeExtension::IsAssignableTo(const engine::TypeDesc& fieldType,
                                   const engine::TypeDesc& targetType) {
  if (fieldType.type == targetType.type) return true;
  // classInfo is tested before it is called below, so a type without one gives false instead of a
  // call through an empty value.
  bool fieldIsClass = fieldType.classInfo && (fieldType.kind == engine::TypeKind::Struct ||
                                              fieldType.kind == engine::TypeKind::Object);
  bool targetIsClass = targetType.classInfo && (targetType.kind == engine::TypeKind::Struct ||
                                                targetType.kind == engine::TypeKind::Object);
  return fieldIsClass && targetIsClass &&
         fieldType.classInfo().IsSubclassOf(targetType.classInfo());
}

std::vector<const engine::FieldInfo*> TypeExtension::GetFields(const engine::ClassInfo& type,
                                                               const engine::TypeDesc& targetType,
                                                               int bindingFlags) {
  std::vector<const engine::FieldInfo*> out;
  for (const engine::FieldInfo* f : GetFields(type, bindingFlags))
    if (IsAssignableTo(*f->type, targetType)) out.push_back(f);
  return out;
}

std::vector<const engine::FieldInfo*> TypeExtension::GetAllFields(
    const engine::ClassInfo& type, const engine::TypeDesc& targetType, int bindingFlags) {
  std::vector<const engine::FieldInfo*> out;
  // Each level is searched as the declaring class, so its private fields can pass. Without
  // DeclaredOnly an inherited public field would be listed once for the derived class and again at
  // its base.
  for (const engine::ClassInfo* c = &type; c; c = c->Base())
    for (const engine::FieldInfo* f : GetFields(*c, targetType, bindingFlags | DeclaredOnly))
      out.push_back(f);
  return out;
}

}  // namespace Quarn
