// Object graphs to printable text and back: the Base64 text (standard alphabet, padded, no line
// breaks) of one binary object stream (MS-NRBF) carrying each object's full class name and saved
// fields. Objects shared inside one graph stay shared; cycles are allowed. On reading, classes
// are found by name through CustomSerializationBinder; the module a stream names is ignored.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/type_registry.h"

namespace Quarn::Serialization {

// A renaming rule for classes met while reading (rewrites the module and class names it is
// given). Subclasses are registered classes; the binder makes one of each at first use.
class AbstractCustomSerializationTypeReplacer {
 public:
  ORLIN_REFLECT(AbstractCustomSerializationTypeReplacer);
  virtual ~AbstractCustomSerializationTypeReplacer() = default;
  // True when it rewrote the names.
  virtual bool ReplaceType(std::string& assemblyName, std::string& typeName) = 0;
};

class CustomSerializationBinder {
 public:
  // The class to build for a class named in a stream, or nullptr. Either name empty: nullptr.
  // The module is replaced by the program's own (also inside generic arguments), the renaming
  // rules are offered the names in order (the first that rewrites them wins), then the class is
  // looked up by its full name.
  const engine::ClassInfo* BindToType(std::string_view assemblyName,
                                      std::string_view typeName) const;

  // The rules, one instance of each registered non-abstract subclass, in registration order.
  static const std::vector<std::unique_ptr<AbstractCustomSerializationTypeReplacer>>&
  TypeReplacer();
};

class CustomSerializer {
 public:
  CustomSerializer() = delete;

  // The text, or none (logged) for a missing object or a graph that cannot be written.
  static std::optional<std::string> SerializeToString(const engine::AnyObject& serializableObject);
  template <engine::Reflected T>
  static std::optional<std::string> SerializeToString(
      const std::shared_ptr<T>& serializableObject) {
    return SerializeToString(AsAny(serializableObject));
  }

  // The text of a list as the root (a std::vector of any element kind a saved field may hold),
  // or none (logged) when the graph cannot be written.
  template <class T>
  static std::optional<std::string> SerializeToString(const std::vector<T>& list) {
    return SerializeValueToString(&list, engine::TypeOf<std::vector<T>>());
  }
  // The same for a list given as a value of `type`.
  static std::optional<std::string> SerializeValueToString(const void* value,
                                                           const engine::TypeDesc& type);
  // The same into `out` (its storage reused, as an autosave does every time): false (logged)
  // when nothing could be written, `out` then unspecified.
  static bool SerializeToString(const engine::AnyObject& serializableObject, std::string& out);
  static bool SerializeValueToString(const void* value, const engine::TypeDesc& type,
                                     std::string& out);

  // The root object, or none: an empty text gives none silently; a text that cannot be read
  // (not Base64, a damaged stream, an unknown class) is logged and gives none.
  static engine::AnyObject DeserializeFromString(std::string_view str);
  // The same, typed: a root of another class also gives none (logged).
  template <engine::Reflected T>
  static std::shared_ptr<T> DeserializeFromString(std::string_view str) {
    return As<T>(DeserializeFromString(str, &engine::ClassOf<T>()), true);
  }

  // The list a text holds, or none: an empty text gives none silently; a text that cannot be read
  // as a list of T (not Base64, a damaged stream, another root) is logged and gives none.
  template <class T>
  static std::optional<std::vector<T>> DeserializeListFromString(std::string_view str) {
    std::vector<T> list;
    if (!DeserializeValueFromString(str, &list, engine::TypeOf<std::vector<T>>()))
      return std::nullopt;
    return list;
  }
  // The same into `out`, a list value of `type`: true when read; `out` is only changed then.
  static bool DeserializeValueFromString(std::string_view str, void* out,
                                         const engine::TypeDesc& type);

  // Reads without logging: false with the reason in `error` when `str` is not empty and cannot be
  // read as an object of class `expected` (or a subclass).
  static bool TryDeserialize(std::string_view str, const engine::ClassInfo& expected,
                             engine::AnyObject& result, std::string& error);
  // Reads a list root into `out` (a list value of `type`) without logging: true when read; false
  // otherwise with the reason in `error` (left empty for an empty text, which is no failure).
  // `out` is only changed when read.
  static bool TryDeserializeValue(std::string_view str, void* out, const engine::TypeDesc& type,
                                  std::string& error);

  template <engine::Reflected T>
  static engine::AnyObject AsAny(const std::shared_ptr<T>& object) {
    return engine::TypeOf<std::shared_ptr<T>>().objectPtr->get(&object);
  }
  // The object as a T; none when it is of another class (logged when `log` is set).
  template <engine::Reflected T>
  static std::shared_ptr<T> As(const engine::AnyObject& object, bool log = false) {
    std::shared_ptr<T> typed;
    if (object && !engine::TypeOf<std::shared_ptr<T>>().objectPtr->set(&typed, object) && log)
      LogWrongRoot(object, engine::ClassOf<T>());
    return typed;
  }

 private:
  // Reads a root of class `expected` (or a subclass; any class when null).
  static engine::AnyObject DeserializeFromString(std::string_view str,
                                                 const engine::ClassInfo* expected);
  static void LogWrongRoot(const engine::AnyObject& object, const engine::ClassInfo& expected);
};

}  // namespace Quarn::Serialization

ORLIN_DECLARE_TYPE(Quarn::Serialization::AbstractCustomSerializationTypeReplacer)
