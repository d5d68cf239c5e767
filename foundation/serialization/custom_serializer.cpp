/*
 * Turns reflected objects and raw values into Base64 text and back through the engine's object
 * stream. Writing runs the stream writer on a scratch buffer, encodes the bytes and turns a
 * serialization exception into a log entry and a false result. Reading decodes the text and gives
 * the bytes to the stream with a binder that maps stored class names to registered classes, after
 * type replacement rules had their say. The Try functions hand failures back as an error string,
 * while the DeserializeFromString family logs them. Empty text counts as no data and is not
 * reported as an error.
 */
#include "foundation/serialization/custom_serializer.h"

#include <cstdint>
#include <span>

#include "engine/core/log.h"
#include "engine/runtime/base64.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/object_stream.h"
#include "engine/core/scratch_buffer.h"
#include "foundation/core/program_module.h"

ORLIN_DEFINE_TYPE(Quarn::Serialization::AbstractCustomSerializationTypeReplacer, engine::NoBase,
                  "Quarn.Serialization.AbstractCustomSerializationTypeReplacer")

namespace Quarn::Serialization {

void AbstractCustomSerializationTypeReplacer::Reflect(
    engine::ClassBuilder<AbstractCustomSerializationTypeReplacer>&) {}

namespace {

// Rewrites the module names inside the generic arguments of a class name
// ("A`1[[B, Other, Version=1.0]]" -> "A`1[[B, Orlin]]"). Parses one type name from `i` up to a
// ',' or ']' at its own level; false on a malformed name.
bool NormaliseName(std::string_view s, std::size_t& i, std::string& out) {
  while (i < s.size() && s[i] != '[' && s[i] != ',' && s[i] != ']') out += s[i++];
  // A loop, because array ranks can follow generic arguments, as in "A`1[[B, Other]][]".
  while (i < s.size() && s[i] == '[') {
    if (i + 1 < s.size() && s[i + 1] == '[') {  // generic arguments
      out += '[';
      ++i;
      // One round per argument, entered with `i` on the argument's opening bracket. In "D`2[[K,
      // M],[V, M]]" the comma after the first "]" leads to a second round and the last "]" ends
      // the list; any other character there makes the name malformed.
      for (;;) {
        if (i >= s.size() || s[i] != '[') return false;
        ++i;
        out += '[';
        // The nested call stops at the comma before the module text, or at the closing bracket
        // when there is none, so "[[B]]" also gains the program's module.
        if (!NormaliseName(s, i, out)) return false;
        // Brackets inside the skipped text are counted so that only the argument's own "]" ends
        // it.
        int depth = 0;  // skip the argument's module text
        while (i < s.size() && !(depth == 0 && s[i] == ']')) {
          depth += s[i] == '[' ? 1 : s[i] == ']' ? -1 : 0;
          ++i;
        }
        if (i >= s.size()) return false;
        ++i;
        out += ", ";
        out += kProgramModule;
        out += ']';
        if (i < s.size() && s[i] == ',') {
          out += ',';
          ++i;
          continue;
        }
        if (i < s.size() && s[i] == ']') {
          out += ']';
          ++i;
          break;
        }
        return false;
      }
    } else {  // array rank: "[]", "[,]"
      while (i < s.size() && s[i] != ']') out += s[i++];
      if (i >= s.size()) return false;
      out += s[i++];
    }
  }
  return true;
}

std::string NormaliseModules(std::string_view typeName) {
  std::string out;
  std::size_t i = 0;
  // A name that is malformed or not consumed to its end, such as "A, Other" with its comma at the
  // top level, is returned unchanged and the partly built text is dropped.
  if (!NormaliseName(typeName, i, out) || i != typeName.size()) return std::string(typeName);
  return out;
}

void LogFailure(const std::string& message) {
  // The exception is built just to be logged; nothing is thrown, and callers go on to return their
  // failure value.
  engine::Debug::LogException(engine::SerializationException(message));
}

// The Base64 text of the stream `write` makes into `out`; false when it fails (logged, with its
// cause).
template <class Write>
bool Encoded(std::string& out, Write&& write) {
  try {
    static const engine::ObjectStream::WriteOptions options{std::string(kProgramModule)};
    engine::ScratchLease<std::vector<std::uint8_t>> bytes;
    // Encoding comes after the write, so a write that throws leaves `out` as it was. Exceptions of
    // other types pass through to the caller.
    write(options, *bytes);
    engine::Base64::EncodeTo(std::span<const std::uint8_t>(*bytes), out);
    return true;
  } catch (const engine::SerializationException& e) {
    engine::Debug::LogException(e);
    if (e.InnerException()) engine::Debug::LogException(e.InnerException());
    return false;
  }
}

engine::ObjectStream::ReadOptions MakeReadOptions(const engine::ClassInfo* rootClass = nullptr) {
  engine::ObjectStream::ReadOptions options;
  options.rootClass = rootClass;
  options.binder = [](const std::string& moduleName, const std::string& className) {
    // When the binder finds nothing, the class name is looked up exactly as stored, without
    // normalising or replacing. This also covers an empty module name, for which BindToType gives
    // up at once.
    const engine::ClassInfo* bound = CustomSerializationBinder().BindToType(moduleName, className);
    return bound ? bound : engine::ClassInfo::Find(className);
  };
  return options;
}

}  // namespace

const std::vector<std::unique_ptr<AbstractCustomSerializationTypeReplacer>>&
CustomSerializationBinder::TypeReplacer() {
  // Built at the first call and not freed, so references to the list stay valid until the process
  // ends. Classes registered after that first call are not picked up as rules.
  static const auto* rules = [] {
    auto* list = new std::vector<std::unique_ptr<AbstractCustomSerializationTypeReplacer>>();
    const engine::ClassInfo& base = engine::ClassOf<AbstractCustomSerializationTypeReplacer>();
    for (const engine::ClassInfo* info : engine::ClassInfo::All()) {
      if (info == &base || info->IsAbstract() || !info->IsSubclassOf(base)) continue;
      void* object = info->New();
      // The base part of an object need not start at the object's own address, so the untyped
      // pointer is adjusted through the class information before it is cast.
      void* asBase = info->Upcast(object, base);
      list->emplace_back(static_cast<AbstractCustomSerializationTypeReplacer*>(asBase));
    }
    return list;
  }();
  return *rules;
}

const engine::ClassInfo* CustomSerializationBinder::BindToType(std::string_view assemblyName,
                                                               std::string_view typeName) const {
  if (assemblyName.empty() || typeName.empty()) return nullptr;
  // The stored module name is tested for being empty but otherwise ignored: rules are given the
  // program's own module.
  std::string module(kProgramModule);
  std::string name = NormaliseModules(typeName);
  // The first rule that reports a replacement ends the search, so at most one applies, in the
  // order in which the classes were listed. Whatever it leaves in `name` is what gets looked up.
  for (const auto& rule : TypeReplacer())
    if (rule->ReplaceType(module, name)) break;
  return engine::ClassInfo::Find(name);
}

std::optional<std::string> CustomSerializer::SerializeToString(
    const engine::AnyObject& serializableObject) {
  std::string text;
  if (!SerializeToString(serializableObject, text)) return std::nullopt;
  return text;
}

std::optional<std::string> CustomSerializer::SerializeValueToString(const void* value,
                                                                    const engine::TypeDesc& type) {
  std::string text;
  if (!SerializeValueToString(value, type, text)) return std::nullopt;
  return text;
}

bool CustomSerializer::SerializeToString(const engine::AnyObject& serializableObject,
                                         std::string& out) {
  if (!serializableObject) {
    engine::Debug::LogError("SerializeToString: serializableObject is null!");
    return false;
  }
  return Encoded(out, [&](const engine::ObjectStream::WriteOptions& options,
                          std::vector<std::uint8_t>& bytes) {
    engine::ObjectStream::Write(serializableObject, bytes, options);
  });
}

bool CustomSerializer::SerializeValueToString(const void* value, const engine::TypeDesc& type,
                                              std::string& out) {
  return Encoded(out, [&](const engine::ObjectStream::WriteOptions& options,
                          std::vector<std::uint8_t>& bytes) {
    engine::ObjectStream::WriteValue(value, type, bytes, options);
  });
}

bool CustomSerializer::TryDeserialize(std::string_view str, const engine::ClassInfo& expected,
                                      engine::AnyObject& result, std::string& error) {
  // Cleared first, so that a failure leaves a null object and not the caller's previous one.
  result = {};
  error.clear();
  // Success with a null result: a caller has to check the object as well as the return value.
  if (str.empty()) return true;
  std::optional<std::vector<std::uint8_t>> bytes = engine::Base64::TryDecode(str);
  if (!bytes) {
    error = "the text is not Base64";
    return false;
  }
  // The reader refuses a root of another class and takes that graph apart.
  engine::ObjectStream::ReadResult read =
      engine::ObjectStream::Read(std::span<const std::uint8_t>(*bytes), MakeReadOptions(&expected));
  if (!read.error.empty()) {
    error = read.error;
    return false;
  }
  result = std::move(read.value);
  return true;
}

bool CustomSerializer::TryDeserializeValue(std::string_view str, void* out,
                                           const engine::TypeDesc& type, std::string& error) {
  error.clear();
  // False with an empty error means that there was no data, as opposed to bad data.
  // DeserializeValueFromString relies on this to stay silent for empty text.
  if (str.empty()) return false;
  std::optional<std::vector<std::uint8_t>> bytes = engine::Base64::TryDecode(str);
  if (!bytes) {
    error = "the text is not Base64";
    return false;
  }
  error = engine::ObjectStream::ReadValue(std::span<const std::uint8_t>(*bytes), out, type,
                                          MakeReadOptions());
  return error.empty();
}

bool CustomSerializer::DeserializeValueFromString(std::string_view str, void* out,
                                                  const engine::TypeDesc& type) {
  std::string error;
  if (TryDeserializeValue(str, out, type, error)) return true;
  if (!error.empty()) LogFailure("DeserializeFromString: " + error);
  return false;
}

engine::AnyObject CustomSerializer::DeserializeFromString(std::string_view str) {
  // Null means that no root class is expected, so the caller has to check what it gets.
  return DeserializeFromString(str, nullptr);
}

engine::AnyObject CustomSerializer::DeserializeFromString(std::string_view str,
                                                          const engine::ClassInfo* expected) {
  if (str.empty()) return {};
  std::optional<std::vector<std::uint8_t>> bytes = engine::Base64::TryDecode(str);
  if (!bytes) {
    LogFailure("DeserializeFromString: the text is not Base64");
    return {};
  }
  engine::ObjectStream::ReadResult read =
      engine::ObjectStream::Read(std::span<const std::uint8_t>(*bytes), MakeReadOptions(expected));
  if (!read.error.empty()) {
    LogFailure("DeserializeFromString: " + read.error);
    return {};
  }
  return std::move(read.value);
}

void CustomSerializer::LogWrongRoot(const engine::AnyObject& object,
                                    const engine::ClassInfo& expected) {
  // The type is null for an object whose class is not registered, so its name cannot be read
  // without this test.
  LogFailure("DeserializeFromString: the root object is a " +
             (object.type ? object.type->FullName() : std::string("unregistered class")) +
             ", not a " + expected.FullName());
}

}  // namespace Quarn::Serialization
