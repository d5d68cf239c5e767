// Type-information helpers over the engine's type registry: a class's fields filtered by access,
// declaring class and field type, along the class chain.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/type_registry.h"

namespace Quarn {

// The binding flags the look-ups take (a bit set).
enum BindingFlags : int {
  Default = 0,
  IgnoreCase = 1,
  DeclaredOnly = 2,
  Instance = 4,
  Static = 8,
  Public = 16,
  NonPublic = 32,
};

class TypeExtension {
 public:
  // Instance, public and non-public members.
  static constexpr int kDefaultFlags = Instance | Public | NonPublic;
  // The look-ups' own default: public instance members.
  static constexpr int kPublicInstance = Instance | Public;

  static const engine::ClassInfo* GetBaseType(const engine::ClassInfo& type) { return type.Base(); }
  // Strictly derived: false for the class itself.
  static bool IsSubclassOf(const engine::ClassInfo& type, const engine::ClassInfo& parentType) {
    return &type != &parentType && type.IsSubclassOf(parentType);
  }
  static bool IsAssignableFrom(const engine::ClassInfo& type, const engine::ClassInfo& otherType) {
    return otherType.IsSubclassOf(type);
  }
  static bool IsEnum(const engine::TypeDesc& type) { return type.kind == engine::TypeKind::Enum; }
  static bool IsPrimitive(const engine::TypeDesc& type);

  // The class's fields under the flags: its own first, then those it inherits (private fields of
  // base classes only with DeclaredOnly walks, see GetAllFields). Registered fields are all
  // instance fields: without Instance nothing matches.
  static std::vector<const engine::FieldInfo*> GetFields(const engine::ClassInfo& type,
                                                         int bindingAttr = kPublicInstance);
  static const engine::FieldInfo* GetField(const engine::ClassInfo& type, std::string_view name,
                                           int bindingAttr = kPublicInstance);

  // Whether a value of `fieldType` can be assigned to `targetType`: the same type, or a class
  // (held by value or by pointer) derived from the target's class.
  static bool IsAssignableTo(const engine::TypeDesc& fieldType, const engine::TypeDesc& targetType);

  // The fields under the flags whose type can be assigned to `targetType`.
  static std::vector<const engine::FieldInfo*> GetFields(const engine::ClassInfo& type,
                                                         const engine::TypeDesc& targetType,
                                                         int bindingFlags = kDefaultFlags);
  template <class T>
  static std::vector<const engine::FieldInfo*> GetFields(const engine::ClassInfo& type,
                                                         int bindingFlags = kDefaultFlags) {
    return GetFields(type, engine::TypeOf<T>(), bindingFlags);
  }

  // The fields of type T declared on the class and on each of its bases (each level searched
  // declared-only), the class's own first: private fields of bases included when the flags ask
  // for non-public members.
  static std::vector<const engine::FieldInfo*> GetAllFields(const engine::ClassInfo& type,
                                                            const engine::TypeDesc& targetType,
                                                            int bindingFlags = kDefaultFlags);
  template <class T>
  static std::vector<const engine::FieldInfo*> GetAllFields(const engine::ClassInfo& type,
                                                            int bindingFlags = kDefaultFlags) {
    return GetAllFields(type, engine::TypeOf<T>(), bindingFlags);
  }
};

}  // namespace Quarn
