// Facts about the device the program runs on.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// The device's language, with the platform's codes.
enum class SystemLanguage {
  Afrikaans = 0,
  Arabic = 1,
  Basque = 2,
  Belarusian = 3,
  Bulgarian = 4,
  Catalan = 5,
  Chinese = 6,
  Czech = 7,
  Danish = 8,
  Dutch = 9,
  English = 10,
  Estonian = 11,
  Faroese = 12,
  Finnish = 13,
  French = 14,
  German = 15,
  Greek = 16,
  Hebrew = 17,
  Hungarian = 18,
  Icelandic = 19,
  Indonesian = 20,
  Italian = 21,
  Japanese = 22,
  Korean = 23,
  Latvian = 24,
  Lithuanian = 25,
  Norwegian = 26,
  Polish = 27,
  Portuguese = 28,
  Romanian = 29,
  Russian = 30,
  SerboCroatian = 31,
  Slovak = 32,
  Slovenian = 33,
  Spanish = 34,
  Swedish = 35,
  Thai = 36,
  Turkish = 37,
  Ukrainian = 38,
  Vietnamese = 39,
  ChineseSimplified = 40,
  ChineseTraditional = 41,
  Unknown = 42,
};

// The language's English name ("English", "German", ...), as the platform spells it.
std::string_view SystemLanguageName(SystemLanguage language);
// The language of a locale name such as "de_DE.UTF-8", "fr-FR" or "pt"; Unknown when the name
// has no language the platform knows ("C" and "POSIX" count as English).
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The device id file exists but cannot be read now (an I/O error, no permission).
class DeviceIdError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SystemInfo {
 public:
  // The operating system's description, e.g. "Linux 6.1.0 Debian" or "iPhone OS 13.3.1".
  static const std::string& OperatingSystem();
  // Replaces the description (tests, the platform layer); an empty text restores the real one.
  static void SetOperatingSystem(std::string description);

  // A GUID text that identifies this device. It is made once and kept in the file "device_id"
  // of the persistent data folder, so every run on that folder gets the same id and another
  // folder gets another. A missing file, or one that reads but holds no id, is (re)written; when
  // the folder cannot be written the id lives for this run only (an error is logged). A file that
  // cannot be read (an I/O error, no permission) is left alone and DeviceIdError is thrown: a new
  // id would lose the player's account.
  static std::string DeviceUniqueIdentifier();

  // The device's language: the override when set, else from $LC_ALL, $LC_MESSAGES or $LANG.
  static SystemLanguage Language();
  // Pins the language (tests, the platform layer); Reset restores the detected one.
  static void SetLanguage(SystemLanguage language);
  static void Reset();
};

}  // namespace engine
