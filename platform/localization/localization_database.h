// The interface of a localization table and the stored-asset base of the tables.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "platform/localization/localization_records.h"

namespace Quarn {

class ILocalizationDatabase {
 public:
  using IdPredicate = std::function<bool(const std::string& id)>;

  virtual ~ILocalizationDatabase() = default;

  virtual bool IsInitialized() const = 0;
  virtual const LocalizationOptions& Options() const = 0;
  virtual void Initialize() = 0;
  // Builds the table, then calls onCompleted, within the call.
  virtual void InitializeAsync(const std::function<void()>& onCompleted) = 0;
  virtual std::vector<std::string> GetAllLanguages() const = 0;
  virtual bool Contains(const std::string& id, const std::string& language) = 0;
  // None when the table has no row for the id.
  virtual std::optional<std::string> GetString(const std::string& id,
                                               const std::string& language) = 0;
  virtual std::optional<std::string> GetPluralString(const std::string& id,
                                                     const std::string& language) = 0;
  virtual bool IsNullOrEmpty(const std::string& id, const std::string& language) = 0;
  virtual std::optional<std::string> FindFirstId(const IdPredicate& predicate) const = 0;
  virtual void FindAllIds(std::vector<std::string>& result, const IdPredicate& predicate) const = 0;
};

// A table is data owned by the asset that refers to it (the localizer), read with it.
class AbstractLocalizationDatabase : public ILocalizationDatabase {
 public:
  const LocalizationOptions& Options() const override { return settings; }

  LocalizationOptions settings;

  ORLIN_REFLECT(AbstractLocalizationDatabase);

 protected:
  AbstractLocalizationDatabase() = default;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::AbstractLocalizationDatabase)
