/*
 * Answers static reads of build settings from one shared holder of the resource. Apart from
 * Instance, the static reads go through Required, which throws when there is no resource, and then
 * search the pairs of the loaded object. The typed reads fetch text with an empty default, so a
 * missing key, an empty value and text that cannot be read all end at the caller's default. The
 * four named values try their own field before the pairs.
 */
#include "platform/settings/runtime_player_settings.h"

#include <optional>

#include "engine/runtime/culture.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/number_format.h"
#include "platform/core/engine_reset_static.h"
#include "platform/core/resource_asset.h"

namespace Quarn {

namespace {

// The holder is a function-local static, so it is built on the first call and not during program
// start, and every reader shares it.
ResourceAsset<RuntimePlayerSettings>& Held() {
  static EngineResetStatic<ResourceAsset<RuntimePlayerSettings>> held{
      RuntimePlayerSettings::fileName};
  return *held;
}

// Turns the null that Instance may return into an exception, so the code behind it can use the
// reference without a check.
const RuntimePlayerSettings& Required() {
  RuntimePlayerSettings* settings = RuntimePlayerSettings::Instance();
  if (settings == nullptr)
    throw engine::NullReferenceException(
        "RuntimePlayerSettings: the resource \"RuntimePlayerSettings\" is missing");
  return *settings;
}

// With productName empty and a pair "productName" = "Pair Product", the result is "Pair Product".
// When both are empty or absent the result is an empty string, not an error.
std::string FieldOrPair(const std::string& field, const char* key) {
  if (!field.empty()) return field;
  return RuntimePlayerSettings::GetString(key);
}

template <class T>
T ParsedOr(const std::string& key, T defaultValue) {
  // The empty default makes a missing key and an empty value look the same, so one test covers
  // both.
  const std::string text = Required().GetData(key, "");
  if (text.empty()) return defaultValue;
  // Text that does not parse as T gives no value and so the default: "12a" read as int with
  // default -1 returns -1.
  return engine::TryParse<T>(text, engine::CultureInfo::InvariantCulture()).value_or(defaultValue);
}

}  // namespace

RuntimePlayerSettings* RuntimePlayerSettings::Instance() {
  return Held().Get();
}

std::string RuntimePlayerSettings::CompanyName() {
  return FieldOrPair(Required().companyName, "companyName");
}

std::string RuntimePlayerSettings::ProductName() {
  return FieldOrPair(Required().productName, "productName");
}

std::string RuntimePlayerSettings::BundleIdentifier() {
  return FieldOrPair(Required().bundleIdentifier, "bundleIdentifier");
}

std::string RuntimePlayerSettings::BundleVersion() {
  return FieldOrPair(Required().bundleVersion, "bundleVersion");
}

std::string RuntimePlayerSettings::GetString(const std::string& key,
                                             const std::string& defaultValue) {
  return Required().GetData(key, defaultValue);
}

std::string RuntimePlayerSettings::Get(const std::string& key, const std::string& defaultValue) {
  return GetString(key, defaultValue);
}

bool RuntimePlayerSettings::GetBool(const std::string& key, bool defaultValue) {
  std::string text = engine::ToLowerInvariant(Required().GetData(key, ""));
  // White space around the word is allowed, as in the platform's own parse.
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  // For " true " first is 1 and the last non-blank index is 4, so the length is 4 - 1 + 1 = 4.
  // Text of white space only has no first index; it becomes empty and falls through to the
  // default.
  text = first == std::string::npos
             ? std::string()
             : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  if (text == "true") return true;
  if (text == "false") return false;
  // Other words and numbers are not converted: "yes" and "42" both give the default.
  return defaultValue;
}

int RuntimePlayerSettings::GetInt(const std::string& key, int defaultValue) {
  return ParsedOr<int>(key, defaultValue);
}

float RuntimePlayerSettings::GetFloat(const std::string& key, float defaultValue) {
  return ParsedOr<float>(key, defaultValue);
}

bool RuntimePlayerSettings::HasKey(const std::string& key) {
  return Required().HasKeyInternal(key);
}

std::string RuntimePlayerSettings::GetData(const std::string& key,
                                           const std::string& defaultData) const {
  const Pair* pair = GetData(key);
  return pair != nullptr && !pair->value.empty() ? pair->value : defaultData;
}

// A linear search in list order, which is what makes the first of two equal keys count. The
// pointer refers into `data`, so it must not be kept across a change to that list.
const RuntimePlayerSettings::Pair* RuntimePlayerSettings::GetData(const std::string& key) const {
  for (const Pair& pair : data)
    if (pair.key == key) return &pair;
  return nullptr;
}

// Tests for the pair alone and ignores its value, so a key with an empty value is still present.
bool RuntimePlayerSettings::HasKeyInternal(const std::string& key) const {
  return GetData(key) != nullptr;
}

void RuntimePlayerSettings::Pair::Reflect(engine::ClassBuilder<Pair>& b) {
  b.Field<&Pair::key>("key").Field<&Pair::value>("value");
}

void RuntimePlayerSettings::Reflect(engine::ClassBuilder<RuntimePlayerSettings>& b) {
  b.Field<&RuntimePlayerSettings::companyName>("companyName")
      .Field<&RuntimePlayerSettings::productName>("productName")
      .Field<&RuntimePlayerSettings::bundleVersion>("bundleVersion")
      .Field<&RuntimePlayerSettings::bundleIdentifier>("bundleIdentifier")
      .Field<&RuntimePlayerSettings::data>("data");
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::RuntimePlayerSettings, engine::DataAsset, "Quarn.RuntimePlayerSettings")
ORLIN_DEFINE_TYPE(Quarn::RuntimePlayerSettings::Pair, engine::NoBase,
                  "Quarn.RuntimePlayerSettings+Pair")
