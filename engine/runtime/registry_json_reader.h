// Reads JSON values into registered types through the type registry. One walk serves every
// JSON document the engine and the game read into objects (scene data and archetypes, game
// data, animator controllers); a policy says how strict it is. A reader subclass adds the kinds
// only its documents hold (node references, asset paths, vectors) and says where errors go.
//
// With no destination (`dst` null) the walk only checks, so a document can be checked whole
// before anything is built and applied afterwards by exactly the same rules.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/type_registry.h"

namespace engine {

// What a JSON null does to a field.
enum class JsonNullValues {
  Read,                // clears an object field; an error for every other kind
  KeepReferenceKinds,  // leaves texts, lists and objects as they are; an error for the others
  KeepAll,             // leaves every field as it is
};

struct JsonReadPolicy {
  // Keys that name no field (or a field `ignoredFields` hides): an error, or skipped.
  bool unknownKeysAreErrors = true;
  // Fields with these flags are skipped as if unknown; fields with `refusedFields` are errors.
  std::uint32_t ignoredFields = kNoFlags;
  std::uint32_t refusedFields = kNoFlags;
  // Enumerations also read their member names (integers always read).
  bool enumNames = true;
  // Whole numbers written with a fraction part (3.0, 1e3) read into integer fields.
  bool integralFloats = false;
  // A number outside float's range is an error for a Single field (otherwise it saturates).
  bool checkFloatRange = true;
  JsonNullValues nullValues = JsonNullValues::Read;
  // Objects: "$type" names the class of a new object (otherwise an object already in the field
  // is filled in, and an empty field gets one of the declared class).
  bool typeKey = true;
  // Deepest nesting of structs, objects and lists walked.
  int maxDepth = 64;
};

enum class JsonReadFault {
  WrongKind,     // the value has the wrong JSON kind for the field
  OutOfRange,    // a number outside the field's range
  UnknownField,  // a key names no field of the class
  NotReadable,   // a field or kind this reader does not read
  Invalid,       // any other bad value (a bad class name, a bad reference)
  TooDeep,
};

class RegistryJsonReader {
 public:
  explicit RegistryJsonReader(JsonReadPolicy policy) : policy_(policy) {}
  virtual ~RegistryJsonReader() = default;
  RegistryJsonReader(const RegistryJsonReader&) = delete;
  RegistryJsonReader& operator=(const RegistryJsonReader&) = delete;

  // Reads the keys of `fields` into `object` (of class `cls`; null only checks), then runs the
  // class's after-read hook. `path` prefixes the field names in errors ("rewards[1]."). False
  // when any error was reported.
  bool ReadClassFields(const ClassInfo& cls, const nlohmann::json& fields, void* object,
                       const std::string& path, int depth = 0);
  // Reads one value of `type` into `dst` (null only checks).
  bool Read(const TypeDesc& type, const nlohmann::json& value, void* dst, const std::string& path,
            int depth = 0);

  const JsonReadPolicy& Policy() const { return policy_; }

  // Finds a class by full name or, failing that, by a short name only one subclass of `base`
  // has. Null with `error` set when there is none, the name is ambiguous or the class is not a
  // `base`.
  static const ClassInfo* FindDerivedClass(std::string_view name, const ClassInfo& base,
                                           std::string& error);

  // ", got <JSON kind>" for messages.
  static std::string Got(const nlohmann::json& value);

  // Parses a JSON text whose arrays and objects nest at most `maxNesting` levels; the parser
  // stops at the first level too deep, so no deep document is ever built. Throws
  // JsonNestedTooDeep for that, nlohmann::json::parse_error for damaged text.
  static nlohmann::json ParseBounded(std::string_view text, int maxNesting);

 protected:
  // Reports an error at `path`; always false, so that `return Fail(...)` reads well.
  virtual bool Fail(const std::string& path, JsonReadFault fault, const std::string& message) = 0;
  // Kinds only some documents hold: engine-object references and opaque values.
  virtual bool ReadEngineObject(const TypeDesc& type, const nlohmann::json& value, void* dst,
                                const std::string& path);
  virtual bool ReadOpaque(const TypeDesc& type, const nlohmann::json& value, void* dst,
                          const std::string& path);
  // Keys of an object value (one a "$type" may name) besides "$type" that the reader gives a
  // meaning of its own; they are skipped as fields and handed to AfterObject.
  virtual bool IsObjectKey(std::string_view key) const {
    (void)key;
    return false;
  }
  // Runs after an object value's fields were read without error; `object` points at the new
  // object as `cls` (null while only checking).
  virtual bool AfterObject(const ClassInfo& cls, const nlohmann::json& value, void* object,
                           const std::string& path) {
    (void)cls, (void)value, (void)object, (void)path;
    return true;
  }
  // Runs after a struct value was read without error (checks across its fields).
  virtual bool AfterStruct(const ClassInfo& cls, const nlohmann::json& value,
                           const std::string& path) {
    (void)cls, (void)value, (void)path;
    return true;
  }
  // Names the reader's documents in "cannot be set from ..." messages.
  virtual const char* DocumentKind() const { return "JSON"; }

 private:
  // `typeKey`: the fields of an object whose "$type" key its field already read.
  bool ReadFieldsOf(const ClassInfo& cls, const nlohmann::json& fields, void* object,
                    const std::string& path, int depth, bool typeKey);
  bool ReadInteger(const TypeDesc& type, const nlohmann::json& value, void* dst,
                   const std::string& path);
  bool ReadEnumName(const TypeDesc& type, const nlohmann::json& value, void* dst,
                    const std::string& path);
  bool ReadObject(const TypeDesc& type, const nlohmann::json& value, void* dst,
                  const std::string& path, int depth);

  JsonReadPolicy policy_;
};

class JsonNestedTooDeep : public std::runtime_error {
 public:
  explicit JsonNestedTooDeep(int limit)
      : std::runtime_error("JSON nested deeper than " + std::to_string(limit) + " levels"),
        limit_(limit) {}
  int Limit() const { return limit_; }

 private:
  int limit_;
};

}  // namespace engine
