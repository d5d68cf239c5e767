// The binary object stream: a graph of registered objects as one MS-NRBF stream (the published
// .NET Remoting Binary Format) and back, driven entirely by the type registry.
//
// What an object carries: its class's full name and the module that defines it (one fixed module
// name for our classes, "mscorlib" for the run-time's own), then its members. Member names: first
// every saved field of the object's own class together with the non-private fields it inherits,
// under their plain names; then, for each base class from the nearest up, every non-public saved
// field of that base again as "Base+field" (the base's short name, or its full name when two bases
// share a short name). A public base field hidden by a field of the same name further down is
// only written in the "Base+field" form. On reading, "Base+field" names that base's field and a
// plain name the most derived field of that name; a plain name the stream repeats (other writers
// write a hidden base field under its plain name too) names the fields of that name by position,
// the most derived first.
//
// Values:
// - bool, char16_t, 8- to 64-bit integers, float, double, DateTime (64-bit binary form) and
//   TimeSpan (ticks): the format's primitives.
// - std::string: BinaryObjectString; equal texts are written once and then referenced. A null
//   string in a stream reads as the empty text.
// - Enumerations: a class record of the enumeration's full name with one member "value__" of the
//   underlying integer type.
// - Registered classes held by value (Struct): a class record written inline, never shared.
// - std::shared_ptr to a registered class (Object): written once as a top-level class record and
//   referenced by object id everywhere (MemberReference), so sharing and cycles survive.
// - Lists: the run-time's generic list, "System.Collections.Generic.List`1[[E, module]]" with the
//   members _items (an array of exactly _size elements), _size and _version.
// - Arrays: ArraySinglePrimitive, ArraySingleString, or a single-dimension BinaryArray. An array
//   that is a member value (array fields, a list's _items, a dictionary's KeyValuePairs) is
//   written as a MemberReference with the array as a later top-level record; arrays written
//   inline among member values (older streams) are read as well.
// - Dictionaries, in the run-time dictionary's layout:
//     "System.Collections.Generic.Dictionary`2[[K, module],[V, module]]"
//       Version        Int32   0
//       Comparer       Object  null
//       HashSize       Int32   the number of entries
//       KeyValuePairs  array of "System.Collections.Generic.KeyValuePair`2[[K, module],[V,
//       module]]"
//                      records with the members "key" and "value", in enumeration order
//   Reading adds the entries in the array's order, so the enumeration order is kept.
// - Engine-object handles, opaque fields and fields flagged kNonSerialized are not written.
//
// The root is a registered object, or (WriteValue/ReadValue) a list: then the stream's first record
// is the list's class record, laid out as for a list field, and the list's element type (modules
// aside) must be the one asked for when reading.
//
// Hooks: ClassInfo::BeforeSerialize runs on each object and struct just before it is written.
// ClassInfo::AfterDeserialize runs on every object (shared_ptr kind and the root) once the whole
// graph is read, in the order the objects were made; a struct's hook runs as soon as its own
// members are read.
//
// Reading makes objects with ClassInfo::CreateBlank (every field at zero, no constructor logic),
// so a field the stream lacks stays at zero and a member the class no longer has is skipped.
// Classes are found through the binder; only registered classes are built. Every length, count
// and the nesting depth are bounded; a damaged stream, a dangling reference, an unknown class or a
// value of the wrong kind gives an error message and no object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"

namespace engine {

struct ObjectStreamWriteOptions {
  // The module name written for registered classes.
  std::string moduleName = "Orlin";
};

struct ObjectStreamReadOptions {
  // Finds the class to build for a class named in the stream; nullptr when there is none.
  // Default: the registered class of that full name, the module ignored.
  std::function<const ClassInfo*(const std::string& moduleName, const std::string& className)>
      binder = [](const std::string&, const std::string& className) {
        return ClassInfo::Find(className);
      };
  // When set, a root object of another class (not this one or a subclass) is an error.
  const ClassInfo* rootClass = nullptr;
  std::size_t maxBytes = std::size_t{64} << 20;  // the longest stream accepted
  std::size_t maxDepth = 256;                    // nesting of records and of values
  std::size_t maxValues = std::size_t{1} << 24;  // array elements stored and values built
};

struct ObjectStreamReadResult {
  AnyObject value;    // set exactly when error is empty
  std::string error;  // what is wrong with the stream
};

class ObjectStream {
 public:
  using WriteOptions = ObjectStreamWriteOptions;
  using ReadOptions = ObjectStreamReadOptions;
  using ReadResult = ObjectStreamReadResult;

  // The stream of `root` and everything reachable from it. Throws SerializationException when the
  // root is empty or an object of an unregistered class is reachable.
  static std::vector<std::uint8_t> Write(const AnyObject& root, const WriteOptions& options = {});
  // The same into `out` (emptied first; its storage is reused). After a throw `out` holds part
  // of a stream.
  static void Write(const AnyObject& root, std::vector<std::uint8_t>& out,
                    const WriteOptions& options = {});

  // Rebuilds the graph. Never throws for a bad stream: the reason is in ReadResult::error.
  static ReadResult Read(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});

  // A stream whose root is a list: `value` points at a value of `type`, a std::vector of any
  // element kind a list field may hold. The list is written as its class record, as a list field
  // would be, followed by the objects it reaches. Throws SerializationException for a type that
  // is not a streamable list or an object of an unregistered class in the graph.
  static std::vector<std::uint8_t> WriteValue(const void* value, const TypeDesc& type,
                                              const WriteOptions& options = {});
  static void WriteValue(const void* value, const TypeDesc& type, std::vector<std::uint8_t>& out,
                         const WriteOptions& options = {});
  // Reads such a stream into `out` (a value of `type`). Returns the reason the stream cannot be
  // read, empty on success; `out` is only changed on success. A root that is not a list of the
  // element type of `type` is an error.
  static std::string ReadValue(std::span<const std::uint8_t> bytes, void* out, const TypeDesc& type,
                               const ReadOptions& options = {});

  template <class T>
  static std::vector<std::uint8_t> WriteList(const std::vector<T>& list,
                                             const WriteOptions& options = {}) {
    return WriteValue(&list, TypeOf<std::vector<T>>(), options);
  }
  template <class T>
  static std::string ReadList(std::span<const std::uint8_t> bytes, std::vector<T>& out,
                              const ReadOptions& options = {}) {
    return ReadValue(bytes, &out, TypeOf<std::vector<T>>(), options);
  }
};

}  // namespace engine
