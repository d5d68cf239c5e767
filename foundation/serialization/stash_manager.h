// The framework's front of the persistent key-value settings store (the process-wide
// engine::SettingsStore). On top of the store's ints, floats and strings it keeps bools (int 1/0),
// unsigned 64-bit numbers and date-times (decimal text) and whole object graphs (serialized
// text), tells listeners about every change, and can encrypt single values with a secret the
// caller gives: an encrypted value lives only under the MD5 text of its key, as the Base64 text of
// the DES-encrypted value (numbers written culture-invariantly). A secret takes effect when it
// is not empty. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/date_time.h"
#include "foundation/events/reset_event.h"
#include "foundation/serialization/custom_serializer.h"

namespace Quarn {

class StashManager {
 public:
  StashManager() = delete;

  // A secret passed on its own, without a default value: GetString(key, Secret("pw")). A text in
  // that place would be read as the default value, so the secret has its own type. It owns its
  // text: one made from a temporary may be kept.
  struct Secret {
    explicit Secret(std::string_view value) : text(value) {}
    std::string text;
  };
  // A default text passed on its own, without a secret: GetString(key, Default("none")).
  struct Default {
    explicit Default(std::string_view value) : text(value) {}
    std::string text;
  };

  static ResetEvent<const std::string&> OnChanged;
  static ResetEvent<const std::string&> OnDeleteKey;
  static ResetEvent<> OnDeleteAll;

  // Setters write the store (or the encrypted text under the hashed key), then notify: a
  // StashEvent on the event bus, then OnChanged, with the plain key.
  static void SetInt(std::string_view key, int value, std::string_view encryptionSecret = {});
  static void SetFloat(std::string_view key, float value, std::string_view encryptionSecret = {});
  static void SetString(std::string_view key, std::string_view value,
                        std::string_view encryptionSecret = {});
  static void SetBool(std::string_view key, bool value, std::string_view encryptionSecret = {});
  static void SetULong(std::string_view key, std::uint64_t value,
                       std::string_view encryptionSecret = {});
  static void SetDateTime(std::string_view key, engine::DateTime value,
                          std::string_view encryptionSecret = {});
  // The serialized text through SetString. When the object cannot be serialized (logged) the
  // stored value stays as it was and nothing is notified.
  static void SetObject(std::string_view key, const engine::AnyObject& value,
                        std::string_view encryptionSecret = {});
  template <engine::Reflected T>
  static void SetObject(std::string_view key, const std::shared_ptr<T>& value,
                        std::string_view encryptionSecret = {}) {
    SetObject(key, Serialization::CustomSerializer::AsAny(value), encryptionSecret);
  }

  // A list as the root of the stored text (the same as for objects).
  template <class T>
  static void SetObject(std::string_view key, const std::vector<T>& value,
                        std::string_view encryptionSecret = {}) {
    SetValue(key, &value, engine::TypeOf<std::vector<T>>(), encryptionSecret);
  }
  // The same for a list given as a value of `type`.
  static void SetValue(std::string_view key, const void* value, const engine::TypeDesc& type,
                       std::string_view encryptionSecret = {});

  // Getters give `defaultValue` for an absent key and, with a secret, for a value that does not
  // decrypt or parse. GetBool is true exactly when the stored int is 1.
  static int GetInt(std::string_view key, int defaultValue = 0,
                    std::string_view encryptionSecret = {});
  static float GetFloat(std::string_view key, float defaultValue = 0.f,
                        std::string_view encryptionSecret = {});
  static std::string GetString(std::string_view key, std::string_view defaultValue = {},
                               std::string_view encryptionSecret = {});
  static bool GetBool(std::string_view key, bool defaultValue = false,
                      std::string_view encryptionSecret = {});
  // With a secret and no default: the default is "" or false.
  static std::string GetString(std::string_view key, const Secret& encryptionSecret) {
    return GetString(key, {}, encryptionSecret.text);
  }
  static bool GetBool(std::string_view key, const Secret& encryptionSecret) {
    return GetBool(key, false, encryptionSecret.text);
  }
  static std::string GetString(std::string_view key, const Default& defaultValue) {
    return GetString(key, defaultValue.text, {});
  }
  // A lone text after the key is ambiguous (a default, or a secret without one): pass
  // Secret(text) or Default(text). Where the default bool belongs it would read as true.
  static std::string GetString(std::string_view key, const char* secretOrDefault) = delete;
  static bool GetBool(std::string_view key, const char* encryptionSecret) = delete;
  // 0 when absent or not a number.
  static std::uint64_t GetULong(std::string_view key, std::string_view encryptionSecret = {});
  // The date-time with the stored ticks (unspecified kind); `defaultValue` when absent, not a
  // number or outside the representable range.
  static engine::DateTime GetDateTime(std::string_view key,
                                      engine::DateTime defaultValue = engine::DateTime::MinValue(),
                                      std::string_view encryptionSecret = {});

  // The stored object. When the key is absent, `defaultValue` is stored at once (notified) and
  // returned. When the stored text cannot be read (nor, with a secret, decrypted), `defaultValue`
  // is returned (not stored) and the unreadable text is copied under a side key (see
  // UnreadableKey) with an error logged, so the next save of the key cannot lose it.
  template <engine::Reflected T>
  static std::shared_ptr<T> GetObject(std::string_view key, const std::shared_ptr<T>& defaultValue,
                                      std::string_view encryptionSecret = {}) {
    std::shared_ptr<T> typed;
    if (!LoadStored(key, defaultValue, encryptionSecret, typed)) return defaultValue;
    return typed ? typed : defaultValue;
  }
  // As GetObject with a default, for values that must also make sense: a stored object for which
  // `problem` gives a text (why it cannot be used) is refused as an unreadable one is: kept
  // under its side key (logged) and `defaultValue` returned, not stored. An empty stored text
  // counts as unreadable too.
  template <engine::Reflected T, class Check>
  static std::shared_ptr<T> GetCheckedObject(std::string_view key,
                                             const std::shared_ptr<T>& defaultValue, Check problem,
                                             std::string_view encryptionSecret = {}) {
    std::shared_ptr<T> typed;
    if (!LoadStored(key, defaultValue, encryptionSecret, typed)) return defaultValue;
    if (!typed) {
      // Empty, or already kept aside as unreadable by LoadObject.
      if (StoredTextEmpty(key, encryptionSecret))
        KeepRefused(key, encryptionSecret, "the stored text is empty");
      return defaultValue;
    }
    if (const std::string why = problem(*typed); !why.empty()) {
      KeepRefused(key, encryptionSecret, why);
      return defaultValue;
    }
    return typed;
  }
  // The stored list, as GetObject with a default: `defaultValue` is stored when the key is absent
  // and returned when the stored text is empty or cannot be read as a list of T (kept aside).
  template <class T>
  static std::vector<T> GetObject(std::string_view key, const std::vector<T>& defaultValue,
                                  std::string_view encryptionSecret = {}) {
    std::vector<T> stored;
    switch (LoadValue(key, &stored, engine::TypeOf<std::vector<T>>(), encryptionSecret)) {
      case Loaded::Absent:
        SetObject(key, defaultValue, encryptionSecret);
        return defaultValue;
      case Loaded::Read:
        return stored;
      case Loaded::Unusable:
        break;
    }
    return defaultValue;
  }
  // The stored object, or none when absent, empty or unreadable (logged).
  template <engine::Reflected T>
  static std::shared_ptr<T> GetObject(std::string_view key,
                                      std::string_view encryptionSecret = {}) {
    std::string text = GetString(key, {}, encryptionSecret);
    if (text.empty()) return nullptr;
    return Serialization::CustomSerializer::DeserializeFromString<T>(text);
  }

  // The plain key, or the hashed key when `isEncrypted`.
  static bool HasKey(std::string_view key, bool isEncrypted = false);
  // Removes the plain key and the encrypted value under the hashed key, then raises OnDeleteKey
  // and OnChanged.
  static void DeleteKey(std::string_view key);
  // Removes every key, commits at once, then raises OnDeleteAll.
  static void DeleteAll();
  // Commits every change made since the last commit, as one: hands it to the store's writer
  // thread and returns at once, without waiting for the disk. False when the store cannot write
  // its file (logged); a commit that fails later is logged by the store and tried again with the
  // next one.
  static bool Save();
  static void NotifyKeyHasChanged(std::string_view key);

  // The key that encrypted values of `key` live under: MD5 of the key as 32 hex digits.
  static std::string HashedKey(std::string_view key);
  // Where an unreadable stored value of `storeKey` is kept: "<storeKey>.unreadable", or
  // "<storeKey>.unreadable-2", -3, ... when that already holds another text.
  static std::string UnreadableKey(std::string_view storeKey, std::string_view text);

 private:
  // False when the key (or, with a secret, its hashed key) is absent. True otherwise, with the
  // object read into `result` (empty when the text is empty or unreadable).
  static bool LoadObject(std::string_view key, const engine::ClassInfo& type,
                         std::string_view encryptionSecret, engine::AnyObject& result);
  // The same typed: false when the key is absent, which stores `defaultValue` at once.
  template <engine::Reflected T>
  static bool LoadStored(std::string_view key, const std::shared_ptr<T>& defaultValue,
                         std::string_view encryptionSecret, std::shared_ptr<T>& typed) {
    engine::AnyObject stored;
    if (!LoadObject(key, engine::ClassOf<T>(), encryptionSecret, stored)) {
      SetObject(key, defaultValue, encryptionSecret);
      return false;
    }
    typed = Serialization::CustomSerializer::As<T>(stored);
    return true;
  }

  // The stored text of an object key; none when the key (or, with a secret, its hashed key) is
  // absent. An encrypted value that does not decrypt is kept aside (logged) and reads as empty.
  static std::optional<std::string> ObjectText(std::string_view key,
                                               std::string_view encryptionSecret);

  enum class Loaded { Absent, Unusable, Read };
  // The stored list read into `out` (a list value of `type`, changed only when Read). Unusable:
  // the text is empty, or it is unreadable and was kept aside (logged).
  static Loaded LoadValue(std::string_view key, void* out, const engine::TypeDesc& type,
                          std::string_view encryptionSecret);
  // Copies the unreadable text of `key` under its side key and logs why it could not be read.
  static void KeepUnreadable(std::string_view key, bool encrypted, const std::string& error);
  // The same for a value refused after reading, with the secret it was read with.
  static void KeepRefused(std::string_view key, std::string_view encryptionSecret,
                          const std::string& why);
  // Whether the stored text of `key` is there and empty.
  static bool StoredTextEmpty(std::string_view key, std::string_view encryptionSecret);
};

}  // namespace Quarn
