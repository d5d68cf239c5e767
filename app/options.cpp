/*
 * Turns the command line into an Options value and tests whether a screenshot could be written to
 * a given path. ParseOptions lets getopt_long split the words, then passes each value through a
 * small checker before storing it. A bad value is reported on stderr where it is found and ends
 * the parse with Error, which main answers with the usage text and exit code 2. Fields set by
 * earlier options keep their values then, so the caller must not run on them.
 * ScreenshotPathProblem looks at the disk, so main calls it separately, before the run.
 */
#include "app/options.h"

#include <getopt.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace orlin {

namespace {

// Two kinds of failure, so that ParseOptions can name the limit when a count is too large;
// ParseResolution treats both alike.
enum class Number { Ok, NotANumber, TooLarge };

// A whole number in plain decimal digits (no sign, spaces, hex or exponent) up to `max`.
Number ParseWholeNumber(std::string_view text, long long& out,
                        long long max = std::numeric_limits<long long>::max()) {
  // from_chars would accept a leading minus, so the text is tested for digits first. Leading zeros
  // pass: "007" gives 7.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    return Number::NotANumber;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Too large covers both a value beyond long long, where `out` keeps its old value, and one that
  // fits but exceeds `max`, where `out` already holds it. Callers use `out` only after Ok.
  if (ec == std::errc::result_out_of_range || (ec == std::errc() && out > max))
    return Number::TooLarge;
  return ec == std::errc() && end == text.data() + text.size() ? Number::Ok : Number::NotANumber;
}

// True when `path` names a PNG file by its extension (any letter case).
bool IsPngName(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast to unsigned char.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".png";
}

// Stores a non-empty text value; false (after a message) when it is empty.
bool SetText(std::string& field, std::string_view value, const char* option, const char* what) {
  if (value.empty()) {
    std::fprintf(stderr, "orlin: %s needs %s\n", option, what);
    return false;
  }
  field = value;
  return true;
}

// WIDTHxHEIGHT in whole pixels, each side 1 to 16384.
bool ParseResolution(std::string_view text, int& width, int& height) {
  // Splits at the first 'x': "540x960" gives 540 and 960, while "540x960x2" fails because "960x2"
  // is not a number, and "x960" fails on its empty left side.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  long long w = 0, h = 0;
  if (ParseWholeNumber(text.substr(0, x), w) != Number::Ok ||
      ParseWholeNumber(text.substr(x + 1), h) != Number::Ok)
    return false;
  constexpr long long kMaxSide = 16384;
  // The range is tested while the sides are still long long, so the casts below cannot lose
  // digits. Width and height are written together or not at all.
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

// Returns the reason as text, or an empty string when no problem was found. It creates nothing.
std::string ScreenshotPathProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Made absolute so that a bare "shot.png" has a parent folder to test; its own parent path would
  // be empty.
  const fs::path file = fs::absolute(path, ec);
  if (ec) return ec.message();
  const fs::path folder = file.parent_path();
  if (!fs::is_directory(folder, ec)) return "no folder " + folder.string();
  if (fs::is_directory(file, ec)) return "it is a folder";
  if (fs::exists(file, ec)) {
    // Overwriting needs write permission on the file itself; a new file needs write and search
    // permission on its folder instead.
    if (::access(file.c_str(), W_OK) != 0) return std::strerror(errno);
  } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return "cannot write in " + folder.string() + " (" + std::strerror(errno) + ")";
  }
  return {};
}

// The caller picks the stream: main uses stdout for --help and stderr after an error. The text is
// fixed, so a change to the option table or to the default size must be repeated here.
void PrintUsage(std::FILE* out) {
  std::fputs(
      "usage: orlin [--frames N | --seconds S] [--data-dir DIR] [--culture NAME]\n"
      "             [--screenshot FILE] [--content DIR] [--headless] [--resolution WxH]\n"
      "             [--plant] [--dev-console[=PAGE]]\n"
      "  --frames N        run N frames of 1/60 s as fast as possible, then stop\n"
      "  --seconds S       run S whole seconds of game time the same way, then stop\n"
      "  --data-dir DIR    keep the player's data in DIR (created if missing)\n"
      "  --culture NAME    use the culture NAME (such as de-DE) instead of the device culture\n"
      "  --screenshot FILE write a PNG screenshot to FILE (named .png) after the run\n"
      "  --content DIR     read the game's content from DIR\n"
      "  --headless        open no window even where a display exists\n"
      "  --resolution WxH  the window's (or offscreen frame's) size, default 540x960\n"
      "  --plant           agree to the privacy consent and plant the seed when the seed\n"
      "                    choice shows (what a new player taps, for headless runs)\n"
      "  --dev-console[=PAGE]  keep the developer console on (its keys: \\ and ^), opened at\n"
      "                    once on PAGE (such as Console or Trees) when one is given\n"
      "  --help            print this text\n"
      "Without --frames or --seconds it runs in real time until interrupted. It draws in a\n"
      "window where a display exists (not with --headless), else offscreen.\n",
      out);
}

ParseResult ParseOptions(int argc, const char* const* argv, Options& options) {
  // The ids start at 1 and stay below the character codes 'h', ':' and '?' that getopt_long can
  // also return, so the switch can tell them apart.
  enum Id {
    kFrames = 1,
    kSeconds,
    kDataDir,
    kCulture,
    kScreenshot,
    kContent,
    kHeadless,
    kRes,
    kPlant,
    kDevConsole
  };
  // The page of --dev-console is optional, so it counts only when joined by '=': in "--dev-console
  // Trees" the second word is left over and refused after the loop. The row of zeros ends the
  // table for getopt_long.
  static const option kLong[] = {
      {"frames", required_argument, nullptr, kFrames},
      {"seconds", required_argument, nullptr, kSeconds},
      {"data-dir", required_argument, nullptr, kDataDir},
      {"culture", required_argument, nullptr, kCulture},
      {"screenshot", required_argument, nullptr, kScreenshot},
      {"content", required_argument, nullptr, kContent},
      {"headless", no_argument, nullptr, kHeadless},
      {"resolution", required_argument, nullptr, kRes},
      {"plant", no_argument, nullptr, kPlant},
      {"dev-console", optional_argument, nullptr, kDevConsole},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  // getopt_long keeps its place in globals: start afresh, print nothing itself, stop at the
  // first word that is not an option (no reordering).
  optind = 0;
  opterr = 0;
  auto* args = const_cast<char* const*>(argv);
  for (;;) {
    // Remembers which word is about to be read, because getopt_long moves optind past a separate
    // value: "--frames 60" takes it from 1 to 3. Before the first call optind is 0, which stands
    // for word 1.
    const int at = optind == 0 ? 1 : optind;
    int index = -1;
    // The ':' in the option string makes a missing value come back as ':' rather than '?', so it
    // gets its own message. `index` stays -1 for the short -h, which skips the spelling test.
    const int id = getopt_long(argc, args, "+:h", kLong, &index);
    if (id == -1) break;
    // Options are spelled out in full: getopt_long would take an unambiguous abbreviation.
    if (index >= 0 && at < argc) {
      const std::string_view given = argv[at];
      // Cuts off a joined value: "--frames=60" is compared as "--frames". Without '=' find returns
      // npos and the whole word is kept.
      const std::string_view name = given.substr(0, given.find('='));
      if (name != "--" + std::string(kLong[index].name)) {
        std::fprintf(stderr, "orlin: unknown option '%s'\n", argv[at]);
        return ParseResult::Error;
      }
    }
    const char* value = optarg;
    bool ok = true;
    switch (id) {
      case 'h':
        // Help ends the parse at once: later words are not read, but a bad option before it has
        // already failed.
        return ParseResult::Help;
      case kHeadless:
        options.headless = true;
        break;
      case kPlant:
        options.plant = true;
        break;
      case kDevConsole:
        options.devConsole = true;
        // "--dev-console=" arrives as an empty value, not a null one, and is refused.
        if (value) ok = SetText(options.devConsolePage, value, "--dev-console", "a page name");
        break;
      case kFrames:
      case kSeconds: {
        // Both in plain decimal digits: a count of frames, a count of game seconds, whose
        // frames must be countable too.
        const char* option = id == kFrames ? "--frames" : "--seconds";
        // Dividing rounds down, so the seconds allowed never need more than kMaxFrames frames: a
        // limit of 100 frames at 60 a second would allow 1 second.
        const long long max = id == kFrames ? kMaxFrames : kMaxFrames / kFramesPerSecond;
        long long count = 0;
        const Number number = ParseWholeNumber(value, count, max);
        ok = number == Number::Ok;
        if (number == Number::NotANumber)
          std::fprintf(stderr, "orlin: %s needs a whole number, not '%s'\n", option, value);
        else if (number == Number::TooLarge)
          std::fprintf(stderr, "orlin: %s %s is too large (at most %lld)\n", option, value, max);
        else if (id == kFrames)
          options.frames = count;
        else
          options.seconds = static_cast<double>(count);
        break;
      }
      case kDataDir:
        ok = SetText(options.dataDir, value, "--data-dir", "a folder");
        break;
      case kCulture:
        // Only emptiness is tested here; main looks the name up and refuses an unknown culture.
        ok = SetText(options.culture, value, "--culture", "a culture name");
        break;
      case kRes:
        ok = ParseResolution(value, options.width, options.height);
        if (!ok)
          std::fprintf(stderr,
                       "orlin: --resolution needs WIDTHxHEIGHT in pixels (1 to 16384), not '%s'\n",
                       value);
        break;
      case kScreenshot:
        ok = SetText(options.screenshot, value, "--screenshot", "a file");
        if (ok && !IsPngName(options.screenshot)) {
          // The screenshot is always PNG bytes: another name would mislabel them.
          std::fprintf(stderr, "orlin: --screenshot needs a .png file, not '%s'\n", value);
          ok = false;
        }
        break;
      case kContent:
        ok = SetText(options.contentDir, value, "--content", "a folder");
        break;
      case ':':
        // A value can only be missing after the last word, so the word before optind is the option
        // itself. In "--frames --headless" the second word is taken as the value and fails as a
        // number.
        std::fprintf(stderr, "orlin: missing value for %s\n", argv[optind - 1]);
        return ParseResult::Error;
      default:
        // Also reached when an option that takes no value gets one, as in "--headless=1".
        std::fprintf(stderr, "orlin: unknown option '%s'\n", argv[optind - 1]);
        return ParseResult::Error;
    }
    if (!ok) return ParseResult::Error;
  }
  if (optind < argc) {
    std::fprintf(stderr, "orlin: unexpected argument '%s' (orlin takes options only)\n",
                 argv[optind]);
    return ParseResult::Error;
  }
  // Zero counts as given, so a count that was not given must be negative in Options. The test
  // waits until after the loop so that the order of the two options does not matter.
  if (options.frames >= 0 && options.seconds >= 0) {
    std::fputs("orlin: give --frames or --seconds, not both\n", stderr);
    return ParseResult::Error;
  }
  return ParseResult::Run;
}

}  // namespace orlin
