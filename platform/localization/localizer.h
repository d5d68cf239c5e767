// The framework's text look-up: texts by loca id in the current language, from the table chosen
// in the "Localizer" resource. The resource is loaded and initialized on first use (and again
// when the held asset has gone). Initialization chooses the current language: the device's
// system language when the table's options say automatic (an ignored one is replaced by the
// default language), else the default language. Changing the language raises OnLocalize (the
// menus re-localize: the menu manager sends "OnLocalize" to everything below it), then
// OnLanguageChangedEvent.
//
// Look-ups never throw: without the resource they log one error for the run and answer the id
// as given; without a table, and for an id the table lacks, they warn "Missing LocaId: " + id
// and answer the id as given.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/event.h"
#include "platform/localization/localization_database.h"

namespace Quarn {

class Localizer : public engine::DataAsset {
 public:
  static constexpr const char* fileName = "Localizer";

  Localizer() = default;

  // The loaded resource; null when the build has none.
  static Localizer* Instance();

  // While playing the table in use (replaceable); in the editor the one chosen at design time.
  static AbstractLocalizationDatabase* Asset();
  // While playing: makes `database` the table in use and initializes again. Outside play mode
  // throws PlayingOnlyException.
  static void SetAsset(std::shared_ptr<AbstractLocalizationDatabase> database);

  static bool SuppressWarnings();
  static void SetSuppressWarnings(bool suppress);
  static bool IsInitialized();
  // All languages of the table, from the last initialization.
  static const std::vector<std::string>& Languages();
  static bool Automatic();

  // Initializes first when that has not happened yet.
  static const std::string& CurrentLanguage();
  // Stores the language (unchecked), raises OnLocalize and then OnLanguageChangedEvent. A
  // language set before the first initialization is kept by it.
  static void SetCurrentLanguage(std::string language);

  // While playing: the texts must be localized again (the language changed, or the first
  // initialization chose it). Handlers may read CurrentLanguage. Cleared at every engine reset.
  static inline engine::Event<> OnLocalize;
  static inline engine::Event<> OnLanguageChangedEvent;

  // The text of `locaId` (block comments removed, trimmed) in `language` (default: the current
  // language); the default-language text when the language has none.
  static std::string Get(const std::string& locaId,
                         const std::optional<std::string>& language = std::nullopt);
  static std::string GetString(const std::string& locaId,
                               const std::optional<std::string>& language = std::nullopt);
  static std::string GetPluralString(const std::string& locaId,
                                     const std::optional<std::string>& language = std::nullopt);

  // A random id in which the regular expression `filter` finds a match, ignoring case; none when
  // no id matches.
  static std::optional<std::string> GetRandomLocaID(const std::string& filter);
  static bool ContainsKey(const std::string& locaId);
  static bool ContainsLocaID(const std::string& locaId);
  // The table has a non-empty text for the id in the language (default: the current one).
  static bool ContainsLocalizedString(const std::string& locaId,
                                      const std::optional<std::string>& language = std::nullopt);

  // While playing and while a menu manager exists: "OnLocalize" to its node and all below it.
  static void PerformLocalization();

  void Initialize(bool performLocalization = true);

  std::shared_ptr<AbstractLocalizationDatabase> localizationAsset;

  ORLIN_REFLECT(Localizer);

 private:
  ILocalizationDatabase* Database() const;
  bool ParseLocalizationAsset();
  void OnParsingLocalizationFinished(bool success, bool performLocalization);
  void InitializeData();
  static std::string GetLocalizedString(const std::string& locaId,
                                        const std::optional<std::string>& language);
  static void WarnMissing(const std::string& id);

  std::shared_ptr<AbstractLocalizationDatabase> currentDatabase;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::Localizer)
