/*
 * Parses game-data text within a nesting limit and fills rows or single values through the
 * registry's JSON reader. RowReader adapts that reader: it sets the reading rules and sends each
 * fault back to GameDataReader::Fail. Parse errors end there too, so callers see one exception
 * type, with the source and any known row and key in its message.
 */
#include "backend/gamedata/game_data_reader.h"

#include "engine/runtime/registry_json_reader.h"
#include "engine/services/backend/bounded_json.h"

namespace Orlin::GameData {

namespace {

// Bounds both the parsing of the text and the filling of fields, so the two steps share one limit.
constexpr int kMaxDepth = 64;

// The registry's reader with the rules of game data; the first error ends the read.
class RowReader final : public engine::RegistryJsonReader {
 public:
  // Takes Fail as a member pointer because it is private to GameDataReader, whose own methods may
  // name it. The owner and row text are held by reference and must outlive the reader, which is
  // why it is used only as a temporary.
  RowReader(const GameDataReader& owner, const std::string& row,
            void (GameDataReader::*fail)(const std::string&, const std::string&, const std::string&)
                const)
      : RegistryJsonReader(Rules()), owner_(owner), row_(row), fail_(fail) {}

  static engine::JsonReadPolicy Rules() {
    engine::JsonReadPolicy policy;
    policy.unknownKeysAreErrors = false;
    policy.ignoredFields = engine::kNonSerialized;
    policy.enumNames = false;
    policy.integralFloats = true;
    policy.checkFloatRange = false;
    policy.nullValues = engine::JsonNullValues::KeepReferenceKinds;
    policy.typeKey = false;
    policy.maxDepth = kMaxDepth;
    return policy;
  }

 protected:
  bool Fail(const std::string& path, engine::JsonReadFault fault,
            const std::string& message) override {
    (owner_.*fail_)(
        row_, path,
        fault == engine::JsonReadFault::OutOfRange ? "number out of range: " + message : message);
    // Not reached, since GameDataReader::Fail throws, but a call through the member pointer
    // doesn't tell the compiler so.
    return false;
  }
  const char* DocumentKind() const override { return "game data"; }

 private:
  const GameDataReader& owner_;
  const std::string& row_;
  void (GameDataReader::*fail_)(const std::string&, const std::string&, const std::string&) const;
};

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

// Empty parts are left out. Source "table Animals version 3", row "row 2" and path
// "Levels[2].Capacity" give: table Animals version 3, row 2, key "Levels[2].Capacity": and then
// the message.
void GameDataReader::Fail(const std::string& row, const std::string& path,
                          const std::string& message) const {
  std::string text = source_;
  if (!row.empty()) text += ", " + row;
  if (!path.empty()) text += ", key \"" + path + "\"";
  throw GameDataError(text + ": " + message);
}

// The index counts from zero, so "row 0" is the first. A throw may leave this row half filled;
// ReadListJson then drops the whole list.
void GameDataReader::ReadRow(const engine::ClassInfo& cls, const nlohmann::json& value, void* row,
                             std::size_t index) const {
  const std::string rowName = "row " + std::to_string(index);
  if (!value.is_object()) Fail(rowName, "", "expected an object, got " + KindOf(value));
  RowReader(*this, rowName, &GameDataReader::Fail).ReadClassFields(cls, value, row, "");
}

void GameDataReader::Read(const engine::TypeDesc& type, const nlohmann::json& value, void* dst,
                          const std::string& row, const std::string& path) const {
  RowReader(*this, row, &GameDataReader::Fail).Read(type, value, dst, path);
}

}  // namespace Orlin::GameData
