#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace orlin {

namespace {

bool ParseNumber(std::string_view text, double& out) {
  std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out) && out >= 0;
}

// A whole number in plain decimal digits: no sign, spaces, hex or exponent.
bool ParseWholeNumber(std::string_view text, long long& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool TakesValue(std::string_view arg) {
  return arg == "--frames" || arg == "--seconds" || arg == "--data-dir" || arg == "--culture" ||
         arg == "--screenshot" || arg == "--content" || arg == "--resolution";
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
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  long long w = 0, h = 0;
  if (!ParseWholeNumber(text.substr(0, x), w) || !ParseWholeNumber(text.substr(x + 1), h))
    return false;
  constexpr long long kMaxSide = 16384;
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

void PrintUsage(std::FILE* out) {
  std::fputs(
      "usage: orlin [--frames N | --seconds S] [--data-dir DIR] [--culture NAME]\n"
      "             [--screenshot FILE] [--content DIR] [--headless] [--resolution WxH]\n"
      "  --frames N        run N frames headless, then stop\n"
      "  --seconds S       run S seconds of game time headless, then stop\n"
      "  --data-dir DIR    keep the player's data in DIR (created if missing)\n"
      "  --culture NAME    use the culture NAME (such as de-DE) instead of the device culture\n"
      "  --screenshot FILE write a PNG screenshot to FILE after the run\n"
      "  --content DIR     read the game's content from DIR\n"
      "  --headless        open no window even where a display exists\n"
      "  --resolution WxH  the window's (or offscreen frame's) size, default 540x960\n"
      "  --help            print this text\n"
      "Without --frames or --seconds it runs in real time until interrupted.\n",
      out);
}

ParseResult ParseOptions(int argc, const char* const* argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return ParseResult::Help;
    if (arg == "--headless") {
      options.headless = true;
      continue;
    }
    if (!TakesValue(arg)) {
      std::fprintf(stderr, "orlin: unknown option '%s'\n", argv[i]);
      return ParseResult::Error;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "orlin: missing value for %s\n", argv[i]);
      return ParseResult::Error;
    }
    std::string_view value = argv[++i];
    double number = 0;
    long long frames = 0;
    bool ok = true;
    if (arg == "--frames") {
      ok = ParseWholeNumber(value, frames);
      if (!ok)
        std::fprintf(stderr, "orlin: --frames needs a whole number, not '%s'\n", argv[i]);
      else
        options.frames = frames;
    } else if (arg == "--seconds") {
      ok = ParseNumber(value, number);
      if (!ok)
        std::fprintf(stderr, "orlin: --seconds needs a number of seconds, not '%s'\n", argv[i]);
      else
        options.seconds = number;
    } else if (arg == "--data-dir") {
      ok = SetText(options.dataDir, value, "--data-dir", "a folder");
    } else if (arg == "--culture") {
      ok = SetText(options.culture, value, "--culture", "a culture name");
    } else if (arg == "--resolution") {
      ok = ParseResolution(value, options.width, options.height);
      if (!ok)
        std::fprintf(stderr,
                     "orlin: --resolution needs WIDTHxHEIGHT in pixels (1 to 16384), not '%s'\n",
                     argv[i]);
    } else if (arg == "--screenshot") {
      ok = SetText(options.screenshot, value, "--screenshot", "a file");
    } else {
      ok = SetText(options.contentDir, value, "--content", "a folder");
    }
    if (!ok) return ParseResult::Error;
  }
  if (options.frames >= 0 && options.seconds >= 0) {
    std::fputs("orlin: give --frames or --seconds, not both\n", stderr);
    return ParseResult::Error;
  }
  return ParseResult::Run;
}

}  // namespace orlin
