/*
 * Finds the text of a loca id in the database of a lazily loaded resource, and keeps the current
 * language and language list in one static state. Access through Instance may load the resource; a
 * fresh load runs Initialize before the pointer is returned, which parses the table, chooses the
 * language and, while playing, raises OnLocalize. Look-ups therefore fetch the instance first and
 * read the current language afterwards. The instance methods write their results to the static
 * state, while the table in use stays a member of the loaded object.
 */
#include "platform/localization/localizer.h"

#include <utility>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/scene_node.h"
#include "engine/core/system_info.h"
#include "engine/runtime/regex.h"
#include "foundation/collections/cached_list.h"
#include "foundation/core/mode_exceptions.h"
#include "foundation/extensions/list_extension.h"
#include "foundation/extensions/string_extension.h"
#include "platform/core/engine_reset_static.h"
#include "platform/core/resource_asset.h"

namespace Quarn {

namespace {

struct State {
  ResourceAsset<Localizer> instance{Localizer::fileName};
  bool suppressWarnings = false;
  bool isInitialized = false;
  std::string currentLanguage;
  // Set by SetCurrentLanguage while nothing is initialized; the first initialization reads it to
  // keep that language, then clears it.
  bool languageChosenBeforeInitialization = false;
  std::vector<std::string> languages;
  bool reportedMissingResource = false;
};

// A function-local static is built on first use, so callers do not depend on the order in which
// static objects of other translation units are constructed.
State& S() {
  static EngineResetStatic<State> state;
  return *state;
}

// Without the resource every look-up answers its id; the missing build content is reported once.
Localizer* InstanceOrReport() {
  Localizer* instance = Localizer::Instance();
  if (instance == nullptr && !S().reportedMissingResource) {
    S().reportedMissingResource = true;
    engine::Debug::LogError(
        "Localizer: the resource \"Localizer\" is missing; texts show their loca ids");
  }
  return instance;
}

}  // namespace

Localizer* Localizer::Instance() {
  bool loaded = false;
  Localizer* instance = S().instance.Get(&loaded);
  // `loaded` marks a fresh load, so an instance that was already held is returned without being
  // initialized again.
  if (loaded) instance->Initialize(true);
  return instance;
}

AbstractLocalizationDatabase* Localizer::Asset() {
  Localizer* instance = Instance();
  if (instance == nullptr) return nullptr;
  return engine::Application::IsPlaying() ? instance->currentDatabase.get()
                                          : instance->localizationAsset.get();
}

void Localizer::SetAsset(std::shared_ptr<AbstractLocalizationDatabase> database) {
  if (!engine::Application::IsPlaying())
    throw PlayingOnlyException(
        "The database should only be switch at runtime using this property.");
  // If this call loads the resource, a first initialization runs with the design-time table before
  // the new one is stored. The second one below then chooses the language from the new table's
  // options and replaces a language set earlier. A null `database` makes Initialize fall back to
  // localizationAsset.
  Localizer* instance = Instance();
  if (instance == nullptr) return;
  instance->currentDatabase = std::move(database);
  instance->Initialize(true);
}

bool Localizer::SuppressWarnings() {
  return S().suppressWarnings;
}

void Localizer::SetSuppressWarnings(bool suppress) {
  S().suppressWarnings = suppress;
}

bool Localizer::IsInitialized() {
  return S().isInitialized;
}

const std::vector<std::string>& Localizer::Languages() {
  return S().languages;
}

bool Localizer::Automatic() {
  AbstractLocalizationDatabase* asset = Asset();
  return asset != nullptr && asset->Options().automatic;
}

// The reference points at the shared string, so its content changes with the next language change;
// copy it to keep the old value. Without the resource the stored language is returned as it is,
// and the next call tries to load again.
const std::string& Localizer::CurrentLanguage() {
  if (!S().isInitialized) {
    // Loading the resource initializes it; initialize here only when that did not happen.
    Localizer* instance = Instance();
    if (instance != nullptr && !S().isInitialized) instance->Initialize(false);
  }
  return S().currentLanguage;
}

void Localizer::SetCurrentLanguage(std::string language) {
  S().currentLanguage = std::move(language);
  // Recorded before the events are raised: a handler that looks up a text may load the resource,
  // and that first initialization must already see the flag or it would replace the language.
  if (!S().isInitialized) S().languageChosenBeforeInitialization = true;
  PerformLocalization();
  OnLanguageChangedEvent.Invoke();
}

std::string Localizer::Get(const std::string& locaId, const std::optional<std::string>& language) {
  return GetLocalizedString(locaId, language);
}

std::string Localizer::GetString(const std::string& locaId,
                                 const std::optional<std::string>& language) {
  return GetLocalizedString(locaId, language);
}

std::string Localizer::GetPluralString(const std::string& locaId,
                                       const std::optional<std::string>& language) {
  return GetLocalizedString(locaId, language);
}

void Localizer::WarnMissing(const std::string& id) {
  if (!S().suppressWarnings) engine::Debug::LogWarning("Missing LocaId: " + id);
}

std::string Localizer::GetLocalizedString(const std::string& locaId,
                                          const std::optional<std::string>& language) {
  // Must come before the current language is read below, because a first load is what chooses it.
  if (InstanceOrReport() == nullptr) return locaId;
  const std::string id = StringExtension::StripComments(locaId);
  // An id that is empty or holds nothing but comments gives an empty text and no warning.
  if (id.empty()) return std::string();
  std::string lang = language ? *language : S().currentLanguage;
  AbstractLocalizationDatabase* asset = Asset();
  if (asset == nullptr) {
    WarnMissing(id);
    return locaId;
  }
  // With "German" ignored and "English" as default, a request for German is looked up as English.
  // An empty language after this step counts as a missing text.
  if (asset->Options().IsIgnored(lang)) lang = asset->Options().defaultLanguage;
  if (!lang.empty() && asset->Contains(id, lang)) {
    if (std::optional<std::string> text = asset->GetString(id, lang)) return *std::move(text);
  }
  WarnMissing(id);
  return locaId;
}

std::optional<std::string> Localizer::GetRandomLocaID(const std::string& filter) {
  if (InstanceOrReport() == nullptr) return std::nullopt;
  AbstractLocalizationDatabase* asset = Asset();
  if (asset == nullptr) return std::nullopt;
  const engine::Regex regex(filter, engine::RegexOptions::IgnoreCase);
  auto ids = CachedList<std::string>::Get();
  asset->FindAllIds(*ids, [&regex](const std::string& id) { return regex.IsMatch(id); });
  // Nothing to pick from, so this returns before a random element is requested.
  if (ids->empty()) return std::nullopt;
  return ListExtension::RandomElement<std::string>(*ids);
}

bool Localizer::ContainsKey(const std::string& locaId) {
  if (InstanceOrReport() == nullptr) return false;
  return ContainsLocaID(locaId);
}

// Looks for the id itself, whatever languages it has texts in. Unlike ContainsKey it logs no error
// of its own when the resource is missing.
bool Localizer::ContainsLocaID(const std::string& locaId) {
  AbstractLocalizationDatabase* asset = Asset();
  if (asset == nullptr) return false;
  const std::string id = StringExtension::StripComments(locaId);
  const std::optional<std::string> found =
      asset->FindFirstId([&id](const std::string& candidate) { return candidate == id; });
  // An id that strips to nothing counts as absent, even if a table offered an empty id.
  return found && !found->empty();
}

// Stricter than Get: an ignored language is replaced by the default, but an empty value in a
// language that is not ignored gives false, although Get may still answer with the
// default-language text.
bool Localizer::ContainsLocalizedString(const std::string& locaId,
                                        const std::optional<std::string>& language) {
  AbstractLocalizationDatabase* asset = Asset();
  if (asset == nullptr) return false;
  std::string lang = language ? *language : CurrentLanguage();
  if (asset->Options().IsIgnored(lang)) lang = asset->Options().defaultLanguage;
  if (lang.empty()) return false;
  return !asset->IsNullOrEmpty(StringExtension::StripComments(locaId), lang);
}

// Does nothing outside play mode; SetCurrentLanguage still raises OnLanguageChangedEvent there.
void Localizer::PerformLocalization() {
  if (!engine::Application::IsPlaying()) return;
  OnLocalize.Invoke();
}

ILocalizationDatabase* Localizer::Database() const {
  return engine::Application::IsPlaying() ? currentDatabase.get() : localizationAsset.get();
}

bool Localizer::ParseLocalizationAsset() {
  // Cleared first, so that a missing table leaves an empty list and not the languages of the
  // previous one.
  S().languages.clear();
  ILocalizationDatabase* database = Database();
  if (database == nullptr) {
    engine::Debug::LogWarning("Localizer.ParseLocalizationAsset: loca asset not set!", this);
    return false;
  }
  if (engine::Application::IsPlaying()) {
    // The list is filled when the database calls back. The true returned below means that a table
    // was found, not that its loading has completed.
    database->InitializeAsync([database] { S().languages = database->GetAllLanguages(); });
  } else {
    database->Initialize();
    S().languages = database->GetAllLanguages();
  }
  return true;
}

void Localizer::Initialize(bool performLocalization) {
  // Filled only when empty, so a table set through SetAsset survives a later initialization of the
  // same object.
  if (engine::Application::IsPlaying() && !currentDatabase) currentDatabase = localizationAsset;
  const bool success = ParseLocalizationAsset();
  OnParsingLocalizationFinished(success, performLocalization);
}

// A language chosen early is kept for the first initialization only. When SetAsset runs this
// again, isInitialized is already true and the language is chosen anew from the options.
void Localizer::OnParsingLocalizationFinished(bool success, bool performLocalization) {
  (void)success;  // the language is chosen and the menus localized either way
  // A language the caller chose before the first initialization is kept.
  if (!(S().languageChosenBeforeInitialization && !S().isInitialized)) InitializeData();
  S().languageChosenBeforeInitialization = false;
  // Initialized before the menus are localized: their "OnLocalize" receivers read
  // CurrentLanguage, which must not start a second initialization inside this one.
  S().isInitialized = true;
  if (performLocalization) PerformLocalization();
}

// Without a database the current language stays as it was, which is empty on a first run. The
// device language is checked against the ignored list but not against the table: Japanese stays
// current even if no row has it, and look-ups then rely on the database's fallback.
void Localizer::InitializeData() {
  ILocalizationDatabase* database = Database();
  if (database == nullptr) return;
  const LocalizationOptions& options = database->Options();
  if (!options.automatic) {
    S().currentLanguage = options.defaultLanguage;
    return;
  }
  std::string language(engine::SystemLanguageName(engine::SystemInfo::Language()));
  if (options.IsIgnored(language)) language = options.defaultLanguage;
  S().currentLanguage = std::move(language);
}

void Localizer::Reflect(engine::ClassBuilder<Localizer>& b) {
  b.Field<&Localizer::localizationAsset>("localizationAsset");
}

// The events go with every engine reset, with the rest of the static state.
const engine::Engine::HookId kEventResetHook = engine::Engine::AddResetHook([] {
  // The events are static members outside State, so resetting the state alone would leave old
  // handlers attached.
  Localizer::OnLocalize.Clear();
  Localizer::OnLanguageChangedEvent.Clear();
});

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::Localizer, engine::DataAsset, "Quarn.Localizer")
