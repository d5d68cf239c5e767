/*
 * Keeps typed values in the process-wide settings store, either plainly under the caller's key or,
 * given a secret, as encrypted text under the MD5 of that key. Setters write first and notify
 * last; 64-bit numbers, date-times and object graphs become text and go through SetString, which
 * encrypts and notifies for them. Getters take the matching path back, so a value must be read
 * with the secret it was written with. Object loads go through ObjectText and copy whatever they
 * cannot read to a side key before the caller falls back to its default.
 */
#include "foundation/serialization/stash_manager.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/number_format.h"
#include "engine/core/scratch_buffer.h"
#include "engine/settings/settings_store.h"
#include "foundation/events/event_system.h"
#include "foundation/events/game_events.h"
#include "foundation/extensions/string_extension.h"
#include "foundation/serialization/des_encryption.h"

namespace Quarn {

ResetEvent<const std::string&> StashManager::OnChanged;
ResetEvent<const std::string&> StashManager::OnDeleteKey;
ResetEvent<> StashManager::OnDeleteAll;

namespace {

// Looks the default store up on each call instead of keeping a reference; there must be one by the
// time any method here runs.
engine::SettingsStore& Store() {
  return *engine::SettingsStore::Default();
}

// One cipher object, built on first use and shared by every encrypted read and write.
Encryption::DESEncryption& Des() {
  static Encryption::DESEncryption des;
  return des;
}

bool HasSecret(std::string_view secret) {
  return !secret.empty();
}

const engine::CultureInfo& Invariant() {
  return engine::CultureInfo::InvariantCulture();
}

// Touches only the hashed key. A plain value saved earlier under the same key stays beside it
// until DeleteKey removes both.
void WriteEncrypted(std::string_view key, std::string_view text, std::string_view secret) {
  Store().SetString(StashManager::HashedKey(key), Des().Encrypt(text, secret));
}

// The decrypted text under the hashed key; none when absent or it does not decrypt.
std::optional<std::string> ReadEncrypted(std::string_view key, std::string_view secret) {
  std::string hashed = StashManager::HashedKey(key);
  // An absent key ends here, before anything reaches the decryptor.
  if (!Store().HasKey(hashed)) return std::nullopt;
  std::string plain;
  if (!Des().TryDecrypt(Store().GetString(hashed), secret, plain)) return std::nullopt;
  return plain;
}

template <class T>
std::optional<T> ParseInvariant(std::string_view text) {
  return engine::TryParse<T>(text, Invariant());
}

// Accepts the words in any letter case with blanks around them: " true\n" becomes " TRUE\n", b is
// 1, e is 4, and the four characters from 1 on are compared.
std::optional<bool> ParseBool(std::string_view text) {
  std::string upper = engine::ToUpperInvariant(text);
  std::size_t b = upper.find_first_not_of(" \t\r\n");
  std::size_t e = upper.find_last_not_of(" \t\r\n");
  // Empty or all-blank text has no first character; without this return, npos would go into the
  // substr below.
  if (b == std::string::npos) return std::nullopt;
  std::string_view word = std::string_view(upper).substr(b, e - b + 1);
  if (word == "TRUE") return true;
  if (word == "FALSE") return false;
  return std::nullopt;
}

}  // namespace

std::string StashManager::HashedKey(std::string_view key) {
  return StringExtension::ToMD5(key);
}

// Stops at the first side key that is free or already holds this very text, so keeping the same
// text twice uses one entry. If "k.unreadable" holds "x", the text "y" goes to "k.unreadable-2"
// and "x" again stays where it is.
std::string StashManager::UnreadableKey(std::string_view storeKey, std::string_view text) {
  std::string base = std::string(storeKey) + ".unreadable";
  std::string side = base;
  for (int n = 2; Store().HasKey(side) && Store().GetString(side) != text; ++n)
    side = base + "-" + std::to_string(n);
  return side;
}

void StashManager::NotifyKeyHasChanged(std::string_view key) {
  // One owned copy serves both notifications, so a listener that changes the text behind the
  // caller's view does not affect the second one.
  std::string k(key);
  EventSystemExtensions::SendEvent<StashEvent>(EventSystem::Instance(),
                                               [&](StashEvent& e) { e.Key = k; });
  OnChanged.Invoke(k);
}

void StashManager::SetInt(std::string_view key, int value, std::string_view secret) {
  if (HasSecret(secret))
    WriteEncrypted(key, engine::FormatNumber(value, "D", Invariant()), secret);
  else
    Store().SetInt(key, value);
  // Comes after the write, so a listener that reads the key back sees the new value. The other
  // setters keep this order too.
  NotifyKeyHasChanged(key);
}

// The encrypted form keeps seven significant digits while the plain form stores the float itself:
// 0.123456789f is encrypted as 0.1234568.
void StashManager::SetFloat(std::string_view key, float value, std::string_view secret) {
  if (HasSecret(secret))
    WriteEncrypted(key, engine::FormatNumber(value, "G7", Invariant()), secret);
  else
    Store().SetFloat(key, value);
  NotifyKeyHasChanged(key);
}

void StashManager::SetString(std::string_view key, std::string_view value,
                             std::string_view secret) {
  if (HasSecret(secret))
    WriteEncrypted(key, value, secret);
  else
    Store().SetString(key, value);
  NotifyKeyHasChanged(key);
}

// The encrypted words are the ones ParseBool looks for; the plain form is an int, which GetBool
// compares with 1.
void StashManager::SetBool(std::string_view key, bool value, std::string_view secret) {
  if (HasSecret(secret))
    WriteEncrypted(key, value ? "True" : "False", secret);
  else
    Store().SetInt(key, value ? 1 : 0);
  NotifyKeyHasChanged(key);
}

// SetString already notifies; a call here as well would tell listeners twice.
void StashManager::SetULong(std::string_view key, std::uint64_t value, std::string_view secret) {
  SetString(key, std::to_string(value), secret);
}

// Only the ticks are saved. The kind of the date-time is lost, which is why GetDateTime gives an
// unspecified one.
void StashManager::SetDateTime(std::string_view key, engine::DateTime value,
                               std::string_view secret) {
  SetString(key, std::to_string(value.Ticks()), secret);
}

// Record sets are written every autosave: their text is made in the thread's reused buffer.
void StashManager::SetObject(std::string_view key, const engine::AnyObject& value,
                             std::string_view secret) {
  engine::ScratchLease<std::string> text;
  if (!Serialization::CustomSerializer::SerializeToString(value, *text))
    return;  // logged by the serializer; the stored value stays as it was
  SetString(key, *text, secret);
}

// The pointer must refer to a live value of exactly this type, since a void pointer cannot be
// checked here.
void StashManager::SetValue(std::string_view key, const void* value, const engine::TypeDesc& type,
                            std::string_view secret) {
  engine::ScratchLease<std::string> text;
  if (!Serialization::CustomSerializer::SerializeValueToString(value, type, *text))
    return;  // logged by the serializer; the stored value stays as it was
  SetString(key, *text, secret);
}

int StashManager::GetInt(std::string_view key, int defaultValue, std::string_view secret) {
  if (!HasSecret(secret)) return Store().GetInt(key, defaultValue);
  std::optional<std::string> text = ReadEncrypted(key, secret);
  if (!text) return defaultValue;
  return ParseInvariant<int>(*text).value_or(defaultValue);
}

float StashManager::GetFloat(std::string_view key, float defaultValue, std::string_view secret) {
  if (!HasSecret(secret)) return Store().GetFloat(key, defaultValue);
  std::optional<std::string> text = ReadEncrypted(key, secret);
  if (!text) return defaultValue;
  return ParseInvariant<float>(*text).value_or(defaultValue);
}

std::string StashManager::GetString(std::string_view key, std::string_view defaultValue,
                                    std::string_view secret) {
  if (!HasSecret(secret)) return Store().GetString(key, defaultValue);
  return ReadEncrypted(key, secret).value_or(std::string(defaultValue));
}

bool StashManager::GetBool(std::string_view key, bool defaultValue, std::string_view secret) {
  if (!HasSecret(secret)) {
    // Absence is tested first because the read below uses 0 for a missing key, which would turn a
    // default of true into false.
    if (!Store().HasKey(key)) return defaultValue;
    return Store().GetInt(key, 0) == 1;
  }
  std::optional<std::string> text = ReadEncrypted(key, secret);
  if (!text) return defaultValue;
  return ParseBool(*text).value_or(defaultValue);
}

// For an absent key the parser gets empty text, which is no number, so the result is 0.
std::uint64_t StashManager::GetULong(std::string_view key, std::string_view secret) {
  return ParseInvariant<std::uint64_t>(GetString(key, {}, secret)).value_or(0);
}

engine::DateTime StashManager::GetDateTime(std::string_view key, engine::DateTime defaultValue,
                                           std::string_view secret) {
  std::string text = GetString(key, {}, secret);
  if (text.empty()) return defaultValue;
  std::optional<std::int64_t> ticks = ParseInvariant<std::int64_t>(text);
  // Any 64-bit number can be in the stored text: -1 parses well but is no valid tick count, so the
  // range is checked before a DateTime is made from it.
  if (!ticks || *ticks < 0 || *ticks > engine::DateTime::MaxValue().Ticks()) return defaultValue;
  return engine::DateTime(*ticks, engine::DateTimeKind::Unspecified);
}

std::optional<std::string> StashManager::ObjectText(std::string_view key, std::string_view secret) {
  const bool encrypted = HasSecret(secret);
  if (!HasKey(key, encrypted)) return std::nullopt;
  if (!encrypted) return Store().GetString(key);
  std::optional<std::string> plain = ReadEncrypted(key, secret);
  if (plain) return plain;
  KeepUnreadable(key, true, "it does not decrypt with the given secret");
  // Empty text, not none: none means an absent key and would make the callers store their default
  // over the entry.
  return std::string();
}

bool StashManager::LoadObject(std::string_view key, const engine::ClassInfo& type,
                              std::string_view secret, engine::AnyObject& result) {
  // Cleared first, so an object the caller held before does not pass for the stored one when the
  // key is absent or unreadable.
  result = {};
  std::optional<std::string> text = ObjectText(key, secret);
  if (!text) return false;
  // The text is either stored empty or was already kept aside by ObjectText; going on would log
  // and copy it a second time.
  if (text->empty()) return true;
  std::string error;
  if (Serialization::CustomSerializer::TryDeserialize(*text, type, result, error)) return true;
  KeepUnreadable(key, HasSecret(secret), error);
  // Still true, because the key exists: false would make LoadStored write the default over it.
  return true;
}

// Needs three outcomes where LoadObject has two, because an empty list is a valid stored value and
// cannot also signal a failed read.
StashManager::Loaded StashManager::LoadValue(std::string_view key, void* out,
                                             const engine::TypeDesc& type,
                                             std::string_view secret) {
  std::optional<std::string> text = ObjectText(key, secret);
  if (!text) return Loaded::Absent;
  if (text->empty()) return Loaded::Unusable;
  std::string error;
  if (Serialization::CustomSerializer::TryDeserializeValue(*text, out, type, error))
    return Loaded::Read;
  KeepUnreadable(key, HasSecret(secret), error);
  return Loaded::Unusable;
}

void StashManager::KeepRefused(std::string_view key, std::string_view secret,
                               const std::string& why) {
  KeepUnreadable(key, HasSecret(secret), why);
}

// Looks at the raw entry without decrypting it. That lets GetCheckedObject tell an empty entry,
// not yet reported, from one that LoadObject has already kept aside.
bool StashManager::StoredTextEmpty(std::string_view key, std::string_view secret) {
  const bool encrypted = HasSecret(secret);
  return HasKey(key, encrypted) &&
         Store().GetString(encrypted ? HashedKey(key) : std::string(key)).empty();
}

void StashManager::KeepUnreadable(std::string_view key, bool encrypted, const std::string& error) {
  // Keep the unreadable text where the next save of the key cannot overwrite it.
  std::string storeKey = encrypted ? HashedKey(key) : std::string(key);
  // The text is taken as stored, so an encrypted value stays encrypted in the copy and can still
  // be read later with the right secret.
  std::string raw = Store().GetString(storeKey);
  std::string side = UnreadableKey(storeKey, raw);
  // Written straight to the store, not through SetString, so no listener hears of the side key.
  Store().SetString(side, raw);
  engine::Debug::LogError("StashManager: the value under \"" + std::string(key) +
                          "\" could not be read (" + error + "); it is kept under \"" + side +
                          "\" and the default is used.");
}

bool StashManager::HasKey(std::string_view key, bool isEncrypted) {
  return Store().HasKey(isEncrypted ? HashedKey(key) : std::string(key));
}

// Raises OnChanged directly and not through NotifyKeyHasChanged, so no StashEvent is sent for a
// deletion.
void StashManager::DeleteKey(std::string_view key) {
  std::string k(key);
  Store().DeleteKey(k);
  Store().DeleteKey(HashedKey(k));
  OnDeleteKey.Invoke(k);
  OnChanged.Invoke(k);
}

// Listeners that follow single keys hear nothing here: neither OnDeleteKey nor OnChanged is raised
// for the removed entries.
void StashManager::DeleteAll() {
  Store().DeleteAll();
  (void)Store().SaveInBackground();
  OnDeleteAll.Invoke();
}

bool StashManager::Save() {
  return Store().SaveInBackground();
}

}  // namespace Quarn
