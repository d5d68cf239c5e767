// The localization table imported from a spreadsheet at design time: rows of an id with one
// value per language. The look-up is built on the first Initialize or look-up and kept.
//
// Damaged rows never make a look-up fail: a row without id and a value without language are
// left out, rows sharing an id are merged (a later value of a language replaces the earlier),
// and an id lacking some of the table's languages falls back to the default language. Each
// such problem is warned once, with the id, when the look-up is built.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/localization/localization_database.h"

namespace Quarn {

class XLSXLocalizationDatabase : public AbstractLocalizationDatabase {
 public:
  XLSXLocalizationDatabase() = default;

  bool IsInitialized() const override { return cachedLocalization.has_value(); }
  void Initialize() override;
  void InitializeAsync(const std::function<void()>& onCompleted) override;
  // The distinct languages of all values of all rows, in order of first appearance.
  std::vector<std::string> GetAllLanguages() const override;
  // True when the id has a row, whatever the language.
  bool Contains(const std::string& id, const std::string& language) override;
  // The language's value when present and not empty, else the default-language value.
  std::optional<std::string> GetString(const std::string& id, const std::string& language) override;
  std::optional<std::string> GetPluralString(const std::string& id,
                                             const std::string& language) override;
  bool IsNullOrEmpty(const std::string& id, const std::string& language) override;
  std::optional<std::string> FindFirstId(const IdPredicate& predicate) const override;
  void FindAllIds(std::vector<std::string>& result, const IdPredicate& predicate) const override;

  std::vector<LocalizationData> localizationData;

  ORLIN_REFLECT(XLSXLocalizationDatabase);

 private:
  void EnsureBuilt();
  const LocalizationContent* Find(const std::string& id);

  std::optional<std::unordered_map<std::string, LocalizationContent>> cachedLocalization;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::XLSXLocalizationDatabase)
