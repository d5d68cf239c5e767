// Reads game-data JSON into rows through the registry's JSON reader, leniently: object keys
// bind to the registered field of exactly that name (case-sensitive), keys a row lacks are
// ignored, fields the JSON lacks (or holds as null) keep their constructor values,
// enumerations are JSON numbers holding the member's value, whole numbers may be written with a
// fraction part. Numbers are JSON numbers, so they read the same under every culture.
//
// Damaged JSON and values of the wrong type throw GameDataError, whose message names the
// source (table and version), the row and the key path ("Levels[2].Capacity"). Nothing is
// returned then, so a caller keeps whatever it had.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/type_registry.h"
#include "engine/runtime/exceptions.h"

namespace Orlin::GameData {

class GameDataError : public engine::FormatException {
 public:
  explicit GameDataError(std::string message) : engine::FormatException(std::move(message)) {}
};

class GameDataReader {
 public:
  // `source` names what is read, for errors ("table Animals version 3").
  explicit GameDataReader(std::string source) : source_(std::move(source)) {}

  // A JSON list of rows of T.
  template <engine::Reflected T>
  std::vector<std::shared_ptr<T>> ReadList(std::string_view text) const {
    return ReadListJson<T>(Parse(text));
  }
  template <engine::Reflected T>
  std::vector<std::shared_ptr<T>> ReadListJson(const nlohmann::json& doc) const {
    if (!doc.is_array()) Fail("", "", "expected a JSON list of rows, got " + KindOf(doc));
    std::vector<std::shared_ptr<T>> rows;
    rows.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
      auto row = std::make_shared<T>();
      ReadRow(engine::ClassOf<T>(), doc[i], row.get(), i);
      rows.push_back(std::move(row));
    }
    return rows;
  }

  // A JSON value of any registered field type (a list of texts, say).
  template <class T>
  T ReadValue(std::string_view text) const {
    const nlohmann::json doc = Parse(text);
    T value{};
    Read(engine::TypeOf<T>(), doc, &value, "", "");
    return value;
  }

  nlohmann::json Parse(std::string_view text) const;

 private:
  void ReadRow(const engine::ClassInfo& cls, const nlohmann::json& value, void* row,
               std::size_t index) const;
  void Read(const engine::TypeDesc& type, const nlohmann::json& value, void* dst,
            const std::string& row, const std::string& path) const;
  [[noreturn]] void Fail(const std::string& row, const std::string& path,
                         const std::string& message) const;
  static std::string KindOf(const nlohmann::json& value);

  std::string source_;
};

}  // namespace Orlin::GameData
