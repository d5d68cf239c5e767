/*
 * Answers questions about the machine and its user: a description of the operating system, the
 * language, and a device id kept in a file. Language and id share one mutex-guarded state that an
 * engine reset clears, while the operating system text is detected once and can be overridden. The
 * id is sought in the cache, then in the file, and is made anew only when the file is missing or
 * damaged; a file that cannot be read ends the search with an exception. The language is the one
 * set explicitly, or else follows from the environment's locale variables.
 */
#include "engine/core/system_info.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/file_replace.h"
#include "engine/core/log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Joins the kernel's name and release with a space, such as "Linux" and "6.1.0" into "Linux
// 6.1.0". The first operand is made a std::string because two C strings cannot be added.
std::string Detect() {
  utsname u{};
  if (uname(&u) != 0) return "Unknown";
  return std::string(u.sysname) + " " + u.release;
}
// An empty text means that no override is set. The function-local static is built on first use, so
// it is ready whichever caller comes first.
std::string& Override() {
  static std::string text;
  return text;
}

// Indexed by the numeric value of SystemLanguage, so the order here must follow the enum's. The
// last entry doubles as the answer for values outside the table.
constexpr std::array<std::string_view, 43> kLanguageNames = {"Afrikaans",
                                                             "Arabic",
                                                             "Basque",
                                                             "Belarusian",
                                                             "Bulgarian",
                                                             "Catalan",
                                                             "Chinese",
                                                             "Czech",
                                                             "Danish",
                                                             "Dutch",
                                                             "English",
                                                             "Estonian",
                                                             "Faroese",
                                                             "Finnish",
                                                             "French",
                                                             "German",
                                                             "Greek",
                                                             "Hebrew",
                                                             "Hungarian",
                                                             "Icelandic",
                                                             "Indonesian",
                                                             "Italian",
                                                             "Japanese",
                                                             "Korean",
                                                             "Latvian",
                                                             "Lithuanian",
                                                             "Norwegian",
                                                             "Polish",
                                                             "Portuguese",
                                                             "Romanian",
                                                             "Russian",
                                                             "SerboCroatian",
                                                             "Slovak",
                                                             "Slovenian",
                                                             "Spanish",
                                                             "Swedish",
                                                             "Thai",
                                                             "Turkish",
                                                             "Ukrainian",
                                                             "Vietnamese",
                                                             "ChineseSimplified",
                                                             "ChineseTraditional",
                                                             "Unknown"};

// ISO 639-1 codes of the languages above.
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

// The mutex guards all the other fields. An empty language means none was set explicitly, and an
// empty id means none is cached.
struct DeviceState {
  std::mutex mutex;
  std::optional<SystemLanguage> language;
  std::string idFolder;  // the folder the cached id belongs to
  std::string id;
};

// Leaving the state allocated keeps its mutex and strings usable by code that still runs during
// process exit, after other statics are gone.
DeviceState& D() {
  static DeviceState* state = new DeviceState;  // never destroyed
  return *state;
}

// The initializer exists for its side effect: it registers the reset hook during static
// initialization, and the bool only gives it a variable to run for.
const bool resetOnEngineReset = [] {
  Engine::AddResetHook([] { SystemInfo::Reset(); });
  return true;
}();

// Accepts exactly 36 characters grouped 8-4-4-4-12, which puts the dashes at indexes 8, 13, 18 and
// 23 and hex digits everywhere else. The version and variant digits are not checked.
bool IsGuidText(const std::string& s) {
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // The cast matters: isxdigit is undefined for negative values, which a plain char from a
    // damaged file can hold.
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

std::string NewGuidText() {
  uuid_t raw;
  uuid_generate_random(raw);
  // 36 characters of text and the terminating null.
  char text[37];
  uuid_unparse_lower(raw, text);
  return text;
}

// What reading the id file gave: the id, no file, a file that reads but holds no id (damaged),
// or a failure to read it (an I/O error, no permission), which says nothing about the id.
struct ReadOutcome {
  enum class Kind { Id, Missing, Damaged, Unreadable } kind;
  std::string text;  // the id, or the reason it could not be read
};

ReadOutcome ReadId(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means that a part of the path is not a folder, so there is no id file there either.
    // Both cases let the caller make a new id; any other error must not.
    if (errno == ENOENT || errno == ENOTDIR) return {ReadOutcome::Kind::Missing, {}};
    return {ReadOutcome::Kind::Unreadable, std::strerror(errno)};
  }
  // An id line is 37 bytes; more than this is not an id file.
  constexpr std::size_t kMaxBytes = 256;
  std::string text;
  char buffer[kMaxBytes];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before it gave data, so it is tried again and not taken for a
    // failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      return {ReadOutcome::Kind::Unreadable, std::strerror(error)};
    }
    // The size is tested before appending, so text holds at most 512 bytes: with 256 held, one
    // more read of up to 256 is still taken, and then the loop ends. This bounds the work on a
    // file of any size.
    if (n == 0 || text.size() > kMaxBytes) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Drops the newline that WriteId adds and whatever follows it. Without a newline find gives
  // npos, and the whole text is kept.
  text = text.substr(0, text.find('\n'));
  // Lower case matches what NewGuidText produces, so an id stored in capitals yields the same
  // form.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!IsGuidText(text)) return {ReadOutcome::Kind::Damaged, {}};
  return {ReadOutcome::Kind::Id, text};
}

// Replaced whole, so a cut-off write never leaves half an id.
bool WriteId(const fs::path& folder, const fs::path& file, const std::string& id) {
  // The error code keeps create_directories from throwing. Its value is not looked at: the result
  // reported is that of the file replacement alone.
  std::error_code ec;
  fs::create_directories(folder, ec);
  return ReplaceFileContents(file, id + '\n');
}

}  // namespace

// The cast to an unsigned type lets one comparison cover both ends: a negative value becomes huge
// and also falls to the last name. The view points at a string literal, so it stays valid for the
// whole run.
std::string_view SystemLanguageName(SystemLanguage language) {
  const auto i = static_cast<std::size_t>(language);
  return i < kLanguageNames.size() ? kLanguageNames[i] : kLanguageNames.back();
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  // Tested before the code is cut out: "C.UTF-8" would otherwise become "c", match no entry and
  // give Unknown.
  if (locale == "C" || locale.starts_with("C.") || locale == "POSIX")
    return SystemLanguage::English;
  // The language code ends at the first separator: "pt_BR.UTF-8" gives "pt" and "sr@latin" gives
  // "sr". With no separator, as in "de", the whole text is the code.
  const std::size_t end = locale.find_first_of("_-.@");
  std::string code(locale.substr(0, end));
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (code == "zh") {
    // Simplified script in mainland China and Singapore, traditional elsewhere.
    std::string rest(end == std::string_view::npos ? "" : locale.substr(end + 1));
    // The rest is matched by its beginning, in the case given: "zh_TW.UTF-8" leaves "TW.UTF-8" and
    // "zh-Hant-HK" leaves "Hant-HK", both traditional. A bare "zh" leaves nothing and counts as
    // simplified.
    const bool traditional = rest.starts_with("TW") || rest.starts_with("HK") ||
                             rest.starts_with("MO") || rest.starts_with("Hant");
    return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
  }
  // The whole code must match, so "fil" is not taken for "fi" and ends as Unknown. Several codes
  // may lead to one language, as "nb", "nn" and "no" do.
  for (const auto& [c, language] : kCodes)
    if (c == code) return language;
  return SystemLanguage::Unknown;
}

// Detection runs once, at the first call, even when an override is set. Setting an empty
// description brings the detected text back.
const std::string& SystemInfo::OperatingSystem() {
  static const std::string detected = Detect();
  return Override().empty() ? detected : Override();
}

void SystemInfo::SetOperatingSystem(std::string description) {
  Override() = std::move(description);
}

// The lock is held through reading and writing the file, so two threads asking for the first time
// cannot each make an id.
std::string SystemInfo::DeviceUniqueIdentifier() {
  DeviceState& d = D();
  std::lock_guard lock(d.mutex);
  const std::string& folderText = Application::PersistentDataPath();
  // The cached id counts only for the folder it came from; when the data path changes, the new
  // folder's file is consulted.
  if (!d.id.empty() && d.idFolder == folderText) return d.id;
  const fs::path folder(folderText);
  const fs::path file = folder / "device_id";
  const ReadOutcome read = ReadId(file);
  // Thrown before the cache is touched, so a later call tries the file again.
  if (read.kind == ReadOutcome::Kind::Unreadable) {
    // A new id would log in to a new account, and the player's own would not be reached again.
    throw DeviceIdError("cannot read the device id file " + file.string() + ": " + read.text +
                        "; it is left as it is");
  }
  std::optional<std::string> id;
  if (read.kind == ReadOutcome::Kind::Id) id = read.text;
  if (!id) {
    // Only a damaged file earns a warning; a missing one is the normal first run.
    if (read.kind == ReadOutcome::Kind::Damaged)
      Debug::LogWarning("Device id file " + file.string() + " is damaged; a new id is made");
    id = NewGuidText();
    if (!WriteId(folder, file, *id))
      Debug::LogError("Could not write the device id file " + file.string() +
                      "; the id holds for this run only");
  }
  // Cached even when the write failed, so later calls return the same id until a reset or a change
  // of folder.
  d.idFolder = folderText;
  d.id = *id;
  return d.id;
}

SystemLanguage SystemInfo::Language() {
  DeviceState& d = D();
  std::lock_guard lock(d.mutex);
  if (d.language) return *d.language;
  // In POSIX order of precedence; an empty variable counts as unset. The first one with text
  // decides, even if its locale maps to Unknown. The result is not stored, so each call reads the
  // environment again.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return SystemLanguageFromLocale(v);
  }
  return SystemLanguage::English;
}

void SystemInfo::SetLanguage(SystemLanguage language) {
  DeviceState& d = D();
  std::lock_guard lock(d.mutex);
  d.language = language;
}

// Clears only what is in memory. The id file stays, so the next request reads the same id back if
// it had been written.
void SystemInfo::Reset() {
  DeviceState& d = D();
  std::lock_guard lock(d.mutex);
  d.language.reset();
  d.idFolder.clear();
  d.id.clear();
}

}  // namespace engine
