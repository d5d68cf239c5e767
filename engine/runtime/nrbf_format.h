// Record layouts and enumerations of the MS-NRBF binary format, shared by the object stream's
// writer and reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/type_registry.h"

namespace engine::nrbf {

// RecordTypeEnumeration.
enum Record : std::uint8_t {
  kSerializedStreamHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

// BinaryTypeEnumeration.
enum BinaryType : std::uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
};

// PrimitiveTypeEnumeration.
enum Primitive : std::uint8_t {
  kNone = 0,  // not a primitive
  kBoolean = 1,
  kByte = 2,
  kChar = 3,
  kDecimal = 5,
  kDouble = 6,
  kInt16 = 7,
  kInt32 = 8,
  kInt64 = 9,
  kSByte = 10,
  kSingle = 11,
  kTimeSpan = 12,
  kDateTime = 13,
  kUInt16 = 14,
  kUInt32 = 15,
  kUInt64 = 16,
  kNull = 17,
  kStringPrimitive = 18,
};

// BinaryArrayTypeEnumeration.
enum ArrayShape : std::uint8_t {
  kShapeSingle = 0,
  kShapeJagged = 1,
  kShapeRectangular = 2,
  kShapeSingleOffset = 3,
  kShapeJaggedOffset = 4,
  kShapeRectangularOffset = 5,
};

inline constexpr const char* kSystemModule = "mscorlib";
inline constexpr const char* kListClass = "System.Collections.Generic.List`1";
inline constexpr const char* kDictionaryClass = "System.Collections.Generic.Dictionary`2";
inline constexpr const char* kPairClass = "System.Collections.Generic.KeyValuePair`2";

// The primitive a value kind is written as; kNone for the kinds that are not primitives.
Primitive PrimitiveOf(TypeKind kind);
// True for the primitives that may carry a value (not kNone, Null or String).
bool IsValuePrimitive(std::uint8_t primitive);
bool IsIntegerPrimitive(std::uint8_t primitive);
// The primitive of an enumeration's underlying integer type.
Primitive EnumPrimitive(const TypeDesc& desc);

// Whether a value of this type can be written at all (engine-object handles and opaque values,
// also inside collections, cannot).
bool Streamable(const TypeDesc& desc);
// The run-time name of a type, and whether it belongs to the run-time's own module.
std::string TypeName(const TypeDesc& desc, const std::string& module, bool& system);
// "Name, module" as used inside generic arguments.
std::string QualifiedName(const TypeDesc& desc, const std::string& module);

// One member of a saved object: its name in the stream and the field it holds.
struct SavedMember {
  std::string name;
  const FieldInfo* field = nullptr;
};
// The members of an object of class `type`, in stream order.
std::vector<SavedMember> SavedMembers(const ClassInfo& type);
// The field a member name of the stream stands for; nullptr when the class has no such saved
// field.
const FieldInfo* FindSavedMember(const ClassInfo& type, std::string_view name);

}  // namespace engine::nrbf
