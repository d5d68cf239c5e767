/*
 * Turns the imported rows into a map from id to content and answers the text look-ups from it.
 * These go through Find, which builds the map when there is none yet. GetAllLanguages and the two
 * id searches read the raw rows instead and need no build. Rows changed after a build therefore
 * reach the searches at once, but the text look-ups only after another Initialize.
 */
#include "platform/localization/xlsx_localization_database.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "engine/core/log.h"

namespace Quarn {

namespace {

void Warn(std::string_view problem, const std::string& id) {
  engine::Debug::LogWarning("Localization table: " + std::string(problem) + " \"" + id + "\"");
}

}  // namespace

void XLSXLocalizationDatabase::Initialize() {
  // The table grows in a local and is moved in at the end, so IsInitialized stays false during a
  // first build and a rebuild replaces the old table whole.
  std::unordered_map<std::string, LocalizationContent> table;
  const std::vector<std::string> languages = GetAllLanguages();
  // Counts rows from 1, including those left out, so the number in the warning matches the
  // position in localizationData.
  std::size_t rowNumber = 0;
  for (const LocalizationData& row : localizationData) {
    ++rowNumber;
    if (row.id.empty()) {
      Warn("row without id left out; row", std::to_string(rowNumber));
      continue;
    }
    // For an id already in the table try_emplace returns the existing entry, so the values of a
    // duplicate row are added to it.
    auto [it, added] = table.try_emplace(row.id);
    LocalizationContent& content = it->second;
    if (added) {
      content.locaId = row.id;
    } else {
      Warn("rows merged for the duplicate id", row.id);
    }
    // Kept per row, so that a language repeated in another row of the same id brings just the
    // merge warning. The views point into the row's strings, which stay unchanged during the loop.
    std::vector<std::string_view> seenInRow;
    for (const LanguageValue& value : row.values) {
      if (value.language.empty()) {
        Warn("value without language left out for", row.id);
        continue;
      }
      if (std::find(seenInRow.begin(), seenInRow.end(), value.language) != seenInRow.end())
        Warn("the later of two " + value.language + " values kept for", row.id);
      seenInRow.push_back(value.language);
      if (value.language == settings.defaultLanguage && content.defaultContent.empty() &&
          !value.value.empty())
        content.defaultContent = value.value;
      // An empty value is stored too: the language then counts as present in the check for missing
      // ones below, while GetString still falls back to the default.
      content.content[value.language] = value.value;
    }
  }
  // Reported once per id, in row order, after the rows of an id are all merged.
  std::unordered_set<std::string> reported;
  for (const LocalizationData& row : localizationData) {
    auto it = table.find(row.id);
    // Rows without id are not in the table, and the insert fails for the second row of an id, so
    // both are skipped.
    if (it == table.end() || !reported.insert(row.id).second) continue;
    std::string missing;
    for (const std::string& language : languages) {
      // GetAllLanguages also returns an empty language name if a value has one, hence the first
      // test. With languages en, de and fr, an id that has just en yields "de, fr".
      if (language.empty() || it->second.content.contains(language)) continue;
      missing += (missing.empty() ? "" : ", ") + language;
    }
    if (!missing.empty()) Warn("no " + missing + " value (default language used) for", row.id);
  }
  // This frees the previous table, so pointers that Find returned before are no longer valid.
  cachedLocalization = std::move(table);
}

// Builds on the calling thread and calls back before it returns; an empty callback is allowed.
void XLSXLocalizationDatabase::InitializeAsync(const std::function<void()>& onCompleted) {
  Initialize();
  if (onCompleted) onCompleted();
}

std::vector<std::string> XLSXLocalizationDatabase::GetAllLanguages() const {
  std::vector<std::string> languages;
  for (const LocalizationData& row : localizationData)
    for (const LanguageValue& value : row.values)
      if (std::find(languages.begin(), languages.end(), value.language) == languages.end())
        languages.push_back(value.language);
  return languages;
}

// A table built from no rows still counts as built, since the optional then holds an empty map.
void XLSXLocalizationDatabase::EnsureBuilt() {
  if (!cachedLocalization) Initialize();
}

// Returns a pointer into the table, or null for an unknown id. The pointer holds until the next
// Initialize.
const LocalizationContent* XLSXLocalizationDatabase::Find(const std::string& id) {
  EnsureBuilt();
  auto it = cachedLocalization->find(id);
  return it == cachedLocalization->end() ? nullptr : &it->second;
}

bool XLSXLocalizationDatabase::Contains(const std::string& id, const std::string& language) {
  (void)language;
  return Find(id) != nullptr;
}

// An unknown id gives nullopt, whereas a known id with neither a value for the language nor a
// default one gives an empty string.
std::optional<std::string> XLSXLocalizationDatabase::GetString(const std::string& id,
                                                               const std::string& language) {
  const LocalizationContent* content = Find(id);
  if (content == nullptr) return std::nullopt;
  auto it = content->content.find(language);
  if (it != content->content.end() && !it->second.empty()) return it->second;
  return content->defaultContent;
}

std::optional<std::string> XLSXLocalizationDatabase::GetPluralString(const std::string& id,
                                                                     const std::string& language) {
  return GetString(id, language);
}

// Looks at the language's own value and ignores the fallback: an id with just a default "Hello" is
// empty for "de", though GetString returns "Hello" there.
bool XLSXLocalizationDatabase::IsNullOrEmpty(const std::string& id, const std::string& language) {
  const LocalizationContent* content = Find(id);
  if (content == nullptr) return true;
  auto it = content->content.find(language);
  return it == content->content.end() || it->second.empty();
}

std::optional<std::string> XLSXLocalizationDatabase::FindFirstId(
    const IdPredicate& predicate) const {
  for (const LocalizationData& row : localizationData)
    if (!row.id.empty() && predicate(row.id)) return row.id;
  return std::nullopt;
}

// Appends to what result already holds, in row order; an id spread over two rows is appended
// twice.
void XLSXLocalizationDatabase::FindAllIds(std::vector<std::string>& result,
                                          const IdPredicate& predicate) const {
  for (const LocalizationData& row : localizationData)
    if (!row.id.empty() && predicate(row.id)) result.push_back(row.id);
}

void XLSXLocalizationDatabase::Reflect(engine::ClassBuilder<XLSXLocalizationDatabase>& b) {
  b.Field<&XLSXLocalizationDatabase::localizationData>("localizationData");
}

}  // namespace Quarn

void Quarn::AbstractLocalizationDatabase::Reflect(
    engine::ClassBuilder<AbstractLocalizationDatabase>& b) {
  b.Field<&AbstractLocalizationDatabase::settings>("settings");
}

ORLIN_DEFINE_TYPE(Quarn::AbstractLocalizationDatabase, engine::NoBase,
                  "Quarn.AbstractLocalizationDatabase")
ORLIN_DEFINE_TYPE(Quarn::XLSXLocalizationDatabase, Quarn::AbstractLocalizationDatabase,
                  "Quarn.XLSXLocalizationDatabase")
