#include "backend/gamedata/game_data_reader.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/services/backend/bounded_json.h"

namespace Orlin::GameData {

namespace {

constexpr int kMaxDepth = 64;

template <class T>
void Store(void* dst, T value) {
  *static_cast<T*>(dst) = value;
}

// The integral value of a JSON number; false for a fraction or a non-number.
bool IntegralValue(const nlohmann::json& value, long double& out) {
  if (value.is_number_unsigned()) {
    out = static_cast<long double>(value.get<std::uint64_t>());
    return true;
  }
  if (value.is_number_integer()) {
    out = static_cast<long double>(value.get<std::int64_t>());
    return true;
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) return false;
    out = d;
    return true;
  }
  return false;
}

struct IntRange {
  long double min, max;
};

IntRange RangeOf(std::size_t size, bool isSigned) {
  switch (size) {
    case 1:
      return isSigned ? IntRange{-128.0L, 127.0L} : IntRange{0, 255.0L};
    case 2:
      return isSigned ? IntRange{-32768.0L, 32767.0L} : IntRange{0, 65535.0L};
    case 4:
      return isSigned ? IntRange{-2147483648.0L, 2147483647.0L} : IntRange{0, 4294967295.0L};
    default:
      return isSigned
                 ? IntRange{static_cast<long double>(std::numeric_limits<std::int64_t>::min()),
                            static_cast<long double>(std::numeric_limits<std::int64_t>::max())}
                 : IntRange{0, static_cast<long double>(std::numeric_limits<std::int64_t>::max())};
  }
}

bool IsReferenceKind(engine::TypeKind kind) {
  return kind == engine::TypeKind::String || kind == engine::TypeKind::List ||
         kind == engine::TypeKind::Object;
}

}  // namespace

nlohmann::json GameDataReader::Parse(std::string_view text) const {
  try {
    return engine::services::ParseBoundedJson(text, kMaxDepth);
  } catch (const nlohmann::json::parse_error& e) {
    Fail("", "", std::string("damaged JSON: ") + e.what());
  } catch (const engine::services::JsonTooDeep& e) {
    Fail("", "", e.what());
  }
}

std::string GameDataReader::KindOf(const nlohmann::json& value) {
  if (value.is_number()) return "a number";
  if (value.is_string()) return "a text";
  if (value.is_boolean()) return "true or false";
  if (value.is_array()) return "a list";
  if (value.is_object()) return "an object";
  return "null";
}

void GameDataReader::Fail(const std::string& row, const std::string& path,
                          const std::string& message) const {
  std::string text = source_;
  if (!row.empty()) text += ", " + row;
  if (!path.empty()) text += ", key \"" + path + "\"";
  throw GameDataError(text + ": " + message);
}

void GameDataReader::ReadRow(const engine::ClassInfo& cls, const nlohmann::json& value, void* row,
                             std::size_t index) const {
  const std::string rowName = "row " + std::to_string(index);
  if (!value.is_object()) Fail(rowName, "", "expected an object, got " + KindOf(value));
  ReadFields(cls, value, row, rowName, "", 0);
}

void GameDataReader::ReadFields(const engine::ClassInfo& cls, const nlohmann::json& value,
                                void* object, const std::string& row, const std::string& path,
                                int depth) const {
  if (depth > kMaxDepth) Fail(row, path, "nested too deeply");
  for (const engine::FieldInfo* field : cls.AllFields()) {
    if (!field->Serialized()) continue;
    const auto found = value.find(field->name);
    if (found == value.end()) continue;
    const std::string fieldPath = path.empty() ? field->name : path + "." + field->name;
    Read(*field->type, *found, field->AddressIn(object), row, fieldPath, depth + 1);
  }
}

void GameDataReader::Read(const engine::TypeDesc& type, const nlohmann::json& value, void* dst,
                          const std::string& row, const std::string& path, int depth) const {
  using engine::TypeKind;
  if (value.is_null() && IsReferenceKind(type.kind)) return;  // keeps the default
  const auto expect = [&](bool ok, const char* what) {
    if (!ok) Fail(row, path, std::string("expected ") + what + ", got " + KindOf(value));
  };
  switch (type.kind) {
    case TypeKind::Bool:
      expect(value.is_boolean(), "true or false");
      Store(dst, value.get<bool>());
      return;
    case TypeKind::SByte:
    case TypeKind::Byte:
    case TypeKind::Int16:
    case TypeKind::UInt16:
    case TypeKind::Int32:
    case TypeKind::UInt32:
    case TypeKind::Int64:
    case TypeKind::UInt64:
    case TypeKind::Enum: {
      long double n = 0;
      expect(IntegralValue(value, n), "a whole number");
      const bool isSigned = type.kind == TypeKind::Enum
                                ? type.isSigned
                                : (type.kind == TypeKind::SByte || type.kind == TypeKind::Int16 ||
                                   type.kind == TypeKind::Int32 || type.kind == TypeKind::Int64);
      const IntRange range = RangeOf(type.size, isSigned);
      if (n < range.min || n > range.max) Fail(row, path, "number out of range");
      type.setInt(dst, static_cast<std::int64_t>(n));
      return;
    }
    case TypeKind::Single:
      expect(value.is_number(), "a number");
      Store(dst, value.get<float>());
      return;
    case TypeKind::Double:
      expect(value.is_number(), "a number");
      Store(dst, value.get<double>());
      return;
    case TypeKind::String:
      expect(value.is_string(), "a text");
      Store(dst, value.get<std::string>());
      return;
    case TypeKind::Struct:
      expect(value.is_object(), "an object");
      ReadFields(type.classInfo(), value, dst, row, path, depth);
      return;
    case TypeKind::Object: {
      expect(value.is_object(), "an object");
      engine::AnyObject target = type.objectPtr->get(dst);
      if (!target) {
        target = type.classInfo().Create();
        if (!target) Fail(row, path, "cannot create " + type.classInfo().FullName());
        type.objectPtr->set(dst, target);
      }
      ReadFields(*target.type, value, target.ptr.get(), row, path, depth);
      return;
    }
    case TypeKind::List:
    case TypeKind::Array: {
      expect(value.is_array(), "a list");
      type.sequence->resize(dst, value.size());
      const engine::TypeDesc& element = type.element();
      for (std::size_t i = 0; i < value.size(); ++i)
        Read(element, value[i], type.sequence->at(dst, i), row,
             path + "[" + std::to_string(i) + "]", depth + 1);
      return;
    }
    default:
      Fail(row, path,
           std::string("fields of kind ") + engine::TypeKindName(type.kind) +
               " are not read from game data");
  }
}

}  // namespace Orlin::GameData
