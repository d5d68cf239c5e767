/*
 * Checks the reader that fills registered C++ objects from JSON under a configurable policy. Two
 * small structs are registered with the type registry, and a reader subclass gathers errors as
 * text instead of handling them. The main test runs a table of policy, JSON and expected outcome
 * through ReadClassFields. The rest cover checking without a target object, the hook that runs
 * after reading, reuse of objects already present, and the nesting limit applied while parsing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/runtime/registry_json_reader.h"

namespace rjtest {

enum class Mood : int { Calm = 1, Angry = 2 };

struct Inner {
  int count = 7;
  // Counts hook calls. It is not registered as a field, so JSON cannot set it.
  int afterReads = 0;
  void OnAfterDeserialize() { ++afterReads; }
  ORLIN_REFLECT(Inner);
};

// Holds one field for each kind of value the policies treat differently. The defaults are
// distinctive, so a test can tell a field that was left alone from one that was written.
struct Row {
  int level = 5;
  std::uint8_t small = 1;
  float scale = 1.0f;
  std::string title = "keep";
  Mood mood = Mood::Calm;
  std::vector<int> counts{1};
  Inner inner;
  std::shared_ptr<Inner> extra;
  std::string hidden = "h";
  int afterReads = 0;
  void OnAfterDeserialize() { ++afterReads; }
  ORLIN_REFLECT(Row);
};

}  // namespace rjtest

// These registered names, not the C++ ones, are what error messages show, as in "class
// 'Tests.Json.Row' has no such field".
ORLIN_ENUM(rjtest::Mood, "Tests.Json.Mood")
ORLIN_TYPE(rjtest::Inner, engine::NoBase, "Tests.Json.Inner")
ORLIN_TYPE(rjtest::Row, engine::NoBase, "Tests.Json.Row")

void rjtest::Inner::Reflect(engine::ClassBuilder<Inner>& b) {
  b.Field<&Inner::count>("count");
}
void rjtest::Row::Reflect(engine::ClassBuilder<Row>& b) {
  b.Field<&Row::level>("level")
      .Field<&Row::small>("small")
      .Field<&Row::scale>("scale")
      .Field<&Row::title>("title")
      .Field<&Row::mood>("mood")
      .Field<&Row::counts>("counts")
      .Field<&Row::inner>("inner")
      .Field<&Row::extra>("extra")
      .Field<&Row::hidden>("hidden", engine::kNonSerialized);
}

namespace {

using engine::JsonNullValues;
using engine::JsonReadFault;
using engine::JsonReadPolicy;
using rjtest::Row;

// Collects "path: message" for each error.
class CollectingReader final : public engine::RegistryJsonReader {
 public:
  explicit CollectingReader(JsonReadPolicy policy) : RegistryJsonReader(policy) {}
  std::vector<std::string> errors;

 protected:
  // Records the error and returns false; the failing cases then expect ReadClassFields to return
  // false too. The list is never emptied, so a test that counts errors needs a fresh reader.
  bool Fail(const std::string& path, JsonReadFault, const std::string& message) override {
    errors.push_back(path + ": " + message);
    return false;
  }
};

// Changes one default: a key naming a non-serialized field is an error rather than being skipped.
JsonReadPolicy Strict() {
  JsonReadPolicy p;
  p.refusedFields = engine::kNonSerialized;
  return p;
}

// Accepts looser input: unknown keys and non-serialized fields are skipped, 3.0 may fill an
// integer, and a number too large for a float becomes infinity. It is stricter on enums, which
// must then be numbers.
JsonReadPolicy Lenient() {
  JsonReadPolicy p;
  p.unknownKeysAreErrors = false;
  p.ignoredFields = engine::kNonSerialized;
  p.enumNames = false;
  p.integralFloats = true;
  p.checkFloatRange = false;
  // Null leaves strings and lists as they were but is still an error for a number; KeepAllNulls
  // below extends the leniency to numbers.
  p.nullValues = JsonNullValues::KeepReferenceKinds;
  p.typeKey = false;
  return p;
}

JsonReadPolicy KeepAllNulls() {
  JsonReadPolicy p = Lenient();
  p.nullValues = JsonNullValues::KeepAll;
  return p;
}

TEST(RegistryJsonReader, PoliciesDecideWhatReads) {
  struct Case {
    const char* name;
    JsonReadPolicy policy;
    const char* json;
    const char* error;  // a part of the one error; null when the text reads
    // Called only when error is null, so the failing cases can leave it empty.
    std::function<bool(const Row&)> check;
  };
  // Boundaries worth knowing: 256 is one above the largest byte, and 1e3 passes the whole-number
  // test under Lenient but still fails the byte range. 1e39 lies beyond the largest float, about
  // 3.4e38. The last case uses the short name "Inner", which resolves although the type is
  // registered as "Tests.Json.Inner". A "$type" key is accepted there because extra is a pointer,
  // while the by-value inner treats it as an unknown field.
  const Case cases[] = {
      {"fraction in strict", Strict(), R"({"level": 3.0})",
       "level: expected an integer, got number", nullptr},
      {"whole fraction in lenient", Lenient(), R"({"level": 3.0})", nullptr,
       [](const Row& r) { return r.level == 3; }},
      {"true fraction", Lenient(), R"({"level": 3.5})", "level: expected a whole number", nullptr},
      {"byte range", Strict(), R"({"small": 256})", "small: 256 is out of range for Byte", nullptr},
      {"byte range of a whole fraction", Lenient(), R"({"small": 1e3})", "is out of range for Byte",
       nullptr},
      {"unknown key strict", Strict(), R"({"nope": 1})",
       "nope: class 'Tests.Json.Row' has no such field", nullptr},
      {"unknown key lenient", Lenient(), R"({"nope": 1, "level": 2})", nullptr,
       [](const Row& r) { return r.level == 2; }},
      {"refused field", Strict(), R"({"hidden": "x"})", "hidden: the field is not part of",
       nullptr},
      {"ignored field", Lenient(), R"({"hidden": "x"})", nullptr,
       [](const Row& r) { return r.hidden == "h"; }},
      {"enum by name", Strict(), R"({"mood": "Angry"})", nullptr,
       [](const Row& r) { return r.mood == rjtest::Mood::Angry; }},
      {"enum by wrong name", Strict(), R"({"mood": "Glad"})",
       "mood: 'Glad' is not a member of Tests.Json.Mood (Calm, Angry)", nullptr},
      {"enum names off", Lenient(), R"({"mood": "Angry"})", "mood: expected a whole number",
       nullptr},
      {"null text strict", Strict(), R"({"title": null})", "title: expected a string, got null",
       nullptr},
      {"null text lenient", Lenient(), R"({"title": null, "counts": null})", nullptr,
       [](const Row& r) { return r.title == "keep" && r.counts == std::vector<int>{1}; }},
      {"null number lenient", Lenient(), R"({"level": null})", "level: expected a whole number",
       nullptr},
      {"null number kept", KeepAllNulls(), R"({"level": null})", nullptr,
       [](const Row& r) { return r.level == 5; }},
      {"float range strict", Strict(), R"({"scale": 1e39})", "scale: the number is out of range",
       nullptr},
      {"float range lenient", Lenient(), R"({"scale": 1e39})", nullptr,
       [](const Row& r) { return std::isinf(r.scale); }},
      {"list element path", Strict(), R"({"counts": [1, "x", 3]})",
       "counts[1]: expected an integer", nullptr},
      {"struct path", Lenient(), R"({"inner": {"count": true}})",
       "inner.count: expected a whole number", nullptr},
      {"type key refused where none is read", Strict(), R"({"inner": {"$type": "X"}})",
       "inner.$type: class 'Tests.Json.Inner' has no such field", nullptr},
      {"new object by type key", Strict(), R"({"extra": {"$type": "Inner", "count": 4}})", nullptr,
       [](const Row& r) { return r.extra && r.extra->count == 4; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new reader and a new Row for each case keep errors and values from leaking into the next.
    CollectingReader reader(c.policy);
    Row row;
    // The empty last argument is the path of the root, so reported paths begin directly with a
    // field name, as in "inner.count" or "counts[1]".
    const bool ok =
        reader.ReadClassFields(engine::ClassOf<Row>(), nlohmann::json::parse(c.json), &row, "");
    if (c.error) {
      EXPECT_FALSE(ok);
      ASSERT_EQ(reader.errors.size(), 1u);
      // Looks for a fragment only, because the full message starts with the path and may say more.
      EXPECT_NE(reader.errors[0].find(c.error), std::string::npos) << reader.errors[0];
    } else {
      EXPECT_TRUE(ok) << (reader.errors.empty() ? "" : reader.errors[0]);
      EXPECT_TRUE(c.check(row));
    }
  }
}

TEST(RegistryJsonReader, CheckingWritesNothingAndHooksRunAfterFields) {
  const auto text = nlohmann::json::parse(R"({"level": 9, "inner": {"count": 2}})");
  CollectingReader checker(Strict());
  // A null target asks for validation alone: the same fields are checked but there is no object to
  // write to.
  EXPECT_TRUE(checker.ReadClassFields(engine::ClassOf<Row>(), text, nullptr, ""));

  Row row;
  CollectingReader reader(Strict());
  ASSERT_TRUE(reader.ReadClassFields(engine::ClassOf<Row>(), text, &row, ""));
  EXPECT_EQ(row.level, 9);
  EXPECT_EQ(row.inner.count, 2);
  EXPECT_EQ(row.afterReads, 1);
  // The nested struct gets its own hook call, once, besides the one for the row that contains it.
  EXPECT_EQ(row.inner.afterReads, 1);

  // A row with an error is left without its hook.
  Row bad;
  // The result is ignored on purpose; what matters is that the failed read did not run the hook.
  reader.ReadClassFields(engine::ClassOf<Row>(), nlohmann::json::parse(R"({"level": "x"})"), &bad,
                         "");
  EXPECT_EQ(bad.afterReads, 0);
}

TEST(RegistryJsonReader, WithoutTypeKeysAnObjectAlreadyThereIsFilledIn) {
  Row row;
  row.extra = std::make_shared<rjtest::Inner>();
  // Kept as a raw pointer to prove below that the reader filled in the existing object instead of
  // replacing it.
  rjtest::Inner* before = row.extra.get();
  CollectingReader reader(Lenient());
  ASSERT_TRUE(reader.ReadClassFields(
      engine::ClassOf<Row>(), nlohmann::json::parse(R"({"extra": {"count": 3}})"), &row, ""));
  EXPECT_EQ(row.extra.get(), before);
  EXPECT_EQ(row.extra->count, 3);

  // Here extra starts out null, so the reader has to create the Inner itself, with no type key to
  // name the class.
  Row empty;
  ASSERT_TRUE(reader.ReadClassFields(
      engine::ClassOf<Row>(), nlohmann::json::parse(R"({"extra": {"count": 6}})"), &empty, ""));
  ASSERT_TRUE(empty.extra);
  EXPECT_EQ(empty.extra->count, 6);
}

TEST(RegistryJsonReader, ParsingStopsAtTheNestingBound) {
  // Two arrays and an object make exactly three levels, which the bound allows. The brackets
  // inside the string are text and do not count.
  EXPECT_NO_THROW(engine::RegistryJsonReader::ParseBounded(R"([[{"a": "[[[[[["}]])", 3));
  EXPECT_THROW(engine::RegistryJsonReader::ParseBounded("[[[[]]]]", 3), engine::JsonNestedTooDeep);
  // Cut-off input within the bound remains an ordinary parse error, so callers can tell the two
  // failures apart.
  EXPECT_THROW(engine::RegistryJsonReader::ParseBounded("[[", 3), nlohmann::json::parse_error);
  // 100,000 levels, far past the 512 allowed below, so the limit has to act during parsing rather
  // than on a finished document.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Written as try and catch because the test also reads the limit carried by the exception.
  try {
    engine::RegistryJsonReader::ParseBounded(deep, 512);
    ADD_FAILURE() << "a deep document was built";
  } catch (const engine::JsonNestedTooDeep& e) {
    EXPECT_EQ(e.Limit(), 512);
  }
}

}  // namespace
