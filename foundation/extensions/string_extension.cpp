/*
 * Text helpers over UTF-8: matching under several comparison modes, placeholder substitution,
 * clean-up, word counts, parsing of currency and versions, block comments, escaping and relative
 * URIs. Code points are decoded in one place, so that trimming, white-space removal and case-blind
 * matching work on whole characters, and one comment scanner feeds both StripComments and
 * GetComments. The Try methods reset their output first and report failure by their result, while
 * ParseVersion and MakeRelativeUriNet throw. The URI part splits both addresses, compares the
 * servers and then works on the paths alone.
 */
#include "foundation/extensions/string_extension.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/md5.h"
#include "engine/runtime/number_format.h"
#include "engine/runtime/regex.h"
#include "engine/runtime/text_escape.h"
#include "engine/runtime/utf8.h"

namespace Quarn {

namespace {

using engine::IsWhiteSpace;

// Decodes one code point at `i` and advances `i`.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  return engine::Utf8Next(s, i);
}

// Length in UTF-16 code units, as the run-time counts text lengths.
std::size_t Utf16Length(std::string_view s) {
  std::size_t n = 0;
  // A code point above U+FFFF takes a surrogate pair, so U+1F600 counts as 2 and "a" as 1.
  for (std::size_t i = 0; i < s.size();) n += NextCodePoint(s, i) > 0xFFFF ? 2 : 1;
  return n;
}

// Where each code point starts, and the end of the text.
std::vector<std::size_t> CodePointStarts(std::string_view s) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < s.size();) {
    starts.push_back(i);
    NextCodePoint(s, i);
  }
  // The closing entry gives n code points n + 1 starts, so starts[k + 1] - starts[k] is the length
  // of one in bytes: "é!" gives 0, 2, 3.
  starts.push_back(s.size());
  return starts;
}

std::string_view Trim(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size()) {
    std::size_t j = b;
    if (!IsWhiteSpace(NextCodePoint(s, j))) break;
    b = j;
  }
  std::size_t e = s.size();
  while (e > b) {
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, as UTF-8 can only be decoded
    // from there; the three-byte space U+3000 is thus removed whole.
    std::size_t start = e - 1;
    while (start > b && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    std::size_t j = start;
    if (!IsWhiteSpace(NextCodePoint(s, j))) break;
    e = start;
  }
  return s.substr(b, e - b);
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  // An empty `what` would be found again and again without moving `pos`, an endless loop.
  if (what.empty()) return;
  std::string out;
  std::size_t pos = 0;
  // Builds a new text in one pass and searches on behind each hit, so inserted text isn't searched
  // again: replacing "a" by "aa" in "aba" gives "aabaa" and ends.
  for (std::size_t hit; (hit = text.find(what, pos)) != std::string::npos; pos = hit + what.size())
    out.append(text, pos, hit - pos).append(with);
  out.append(text, pos, std::string::npos);
  text = std::move(out);
}

// Integer text as the run-time's default integer parse reads it: white space around, a sign.
bool ParseInt32(std::string_view text, int& value) {
  text = Trim(text);
  // from_chars takes a minus sign but no plus, so the plus is removed here; "+-5" must be refused
  // by hand, or it would read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// What Escape puts a backslash before (a closing brace stays bare, unlike the engine's own
// regular-expression escaping).
constexpr std::string_view kEscaped = "\\*+?|{[()^$.# ";

// Calls `comment(begin, end)` for each block comment "/* ... */" in `str`, left to right: a
// comment ends at the first "*/" after its "/*". A scan rather than a regular expression, whose
// backtracking overflows its stack on long comments.
template <class F>
void ForEachBlockComment(std::string_view str, F&& comment) {
  for (std::size_t pos = 0;;) {
    const std::size_t begin = str.find("/*", pos);
    if (begin == std::string_view::npos) return;
    const std::size_t close = str.find("*/", begin + 2);
    if (close == std::string_view::npos) return;  // nor can any later one be closed
    comment(begin, close + 2);
    pos = close + 2;
  }
}

}  // namespace

std::string Version::ToString() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build) + "." +
         std::to_string(Revision);
}

bool StringExtension::Contains(std::string_view source, std::string_view str,
                               StringComparison comparison) {
  switch (comparison) {
    case StringComparison::CurrentCultureIgnoreCase:
    case StringComparison::InvariantCultureIgnoreCase:
    case StringComparison::OrdinalIgnoreCase:
      return ContainsIgnoreCase(source, str);
    case StringComparison::CurrentCulture:
      return engine::CultureInfo::CurrentCulture().IndexOf(source, str) >= 0;
    case StringComparison::InvariantCulture:
      return engine::CultureInfo::InvariantCulture().IndexOf(source, str) >= 0;
    default:
      return source.find(str) != std::string_view::npos;
  }
}

bool StringExtension::ContainsIgnoreCase(std::string_view source, std::string_view str) {
  // Ignoring case maps each code point to one code point (simple case mapping), so a match spans
  // as many code points of `source` as `str` has.
  if (str.empty()) return true;
  const std::vector<std::size_t> starts = CodePointStarts(source);
  const std::size_t length = CodePointStarts(str).size() - 1;
  // Slides a window of `length` code points over the source. With 5 code points there and 2 in
  // `str`, starts has 6 entries and k runs from 0 to 3; a longer `str` gives no window and so
  // false.
  for (std::size_t k = 0; k + length < starts.size(); ++k) {
    std::string_view window = source.substr(starts[k], starts[k + length] - starts[k]);
    if (engine::CompareOrdinal(window, str, true) == 0) return true;
  }
  return false;
}

bool StringExtension::EqualsIgnoreCase(std::string_view source, std::string_view str) {
  return engine::CompareOrdinal(source, str, true) == 0;
}

std::string StringExtension::WarnEmpty(std::string_view source) {
  engine::Debug::LogWarning("Trying to substitute string values on an empty string!");
  return std::string(source);
}

std::string StringExtension::Substitute(std::string_view source, std::string_view key,
                                        std::string_view value) {
  if (source.empty()) return WarnEmpty(source);
  std::string text(source);
  // Keys may come with or without braces: "name" and "{name}" both replace "{name}". An empty
  // value deletes the placeholder.
  bool braced = key.size() >= 1 && key.front() == '{' && key.back() == '}';
  ReplaceAll(text, braced ? std::string(key) : "{" + std::string(key) + "}", value);
  return text;
}

// A number's text form: the current culture's general format, as numbers show everywhere else.
std::string StringExtension::ValueText(double value) {
  return engine::FormatNumber(value, "G", engine::CultureInfo::CurrentCulture());
}

std::string StringExtension::ValueText(float value) {
  return engine::FormatNumber(value, "G", engine::CultureInfo::CurrentCulture());
}

std::string StringExtension::ToMD5(std::string_view source) {
  return engine::Md5::HashHex(source);
}

std::string StringExtension::RemoveWhitespace(std::string_view str) {
  std::string out;
  out.reserve(str.size());
  for (std::size_t i = 0; i < str.size();) {
    std::size_t start = i;
    if (!IsWhiteSpace(NextCodePoint(str, i))) out.append(str.substr(start, i - start));
  }
  return out;
}

bool StringExtension::IsEmailAddress(std::string_view email) {
  return engine::Regex::IsMatch(email, R"(^([\w\.\-]+)@([\w\-]+)((\.(\w){2,3})+)$)");
}

int StringExtension::CountWords(std::string_view source) {
  return static_cast<int>(engine::Regex::Matches(source, "[\\x{3001}-\\x{FFFF}]").size() +
                          engine::Regex::Matches(source, "[\\S]+").size());
}

int StringExtension::CountWordsFast(std::string_view source) {
  // A word starts at a letter, digit or punctuation character right after white space.
  static const engine::Regex wordStart(
      "(?<=[\\t\\n\\x{0B}\\f\\r \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
      "\\x{202F}\\x{205F}\\x{3000}])[\\p{L}\\p{Nd}\\p{P}]");
  // The look-behind needs white space before the word, so the first word of a text isn't matched;
  // it is added below for texts of more than 2 UTF-16 units. "one two" gives 1 + 1 = 2.
  int count = static_cast<int>(wordStart.Matches(source).size());
  if (Utf16Length(source) > 2) ++count;
  return count;
}

std::string StringExtension::CamelCaseToSpaces(std::string_view str) {
  // \B refuses a capital at the start of a word, so "CamelCase" becomes "Camel Case" with no space
  // in front.
  return engine::Regex::Replace(str, R"((\B[A-Z]+?(?=[A-Z][^A-Z])|\B[A-Z]+?(?=[^A-Z])))", " $1");
}

bool StringExtension::TryParseCurrency(std::string_view currencyString, double& currencyValue) {
  currencyValue = 0;
  // The largest magnitude a decimal number holds (2^96 - 1).
  constexpr double kDecimalMax = 79228162514264337593543950335.0;
  // The current culture first, so that a text it reads takes its reading ("1,500" is 1500 in
  // en-US), then every other specific culture in order.
  const engine::CultureInfo& current = engine::CultureInfo::CurrentCulture();
  auto tryCulture = [&](const engine::CultureInfo& culture) {
    const std::optional<double> value =
        engine::TryParse<double>(currencyString, engine::NumberStyles::Currency, culture);
    // NaN and infinity symbols, and amounts out of range, are no decimal number.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > kDecimalMax) return false;
    currencyValue = *value;
    return true;
  };
  if (tryCulture(current)) return true;
  // The first culture that reads the text wins, so an ambiguous text depends on this order; the
  // current one has had its turn already.
  for (const std::string& name : engine::CultureInfo::GetSpecificCultures())
    if (name != current.Name() && tryCulture(engine::CultureInfo::Get(name))) return true;
  return false;
}

std::string StringExtension::ToTitleCase(std::string_view str, std::string_view cultureInfo) {
  if (str.empty()) return std::string(str);
  return engine::CultureInfo::Get(cultureInfo).ToTitleCase(str);
}

Version StringExtension::ParseVersion(const char* versionString) {
  // Checked before the view is made: building a string_view from a null pointer is undefined.
  if (!versionString) throw engine::ArgumentNullException("versionString");
  return ParseVersion(std::string_view(versionString));
}

Version StringExtension::ParseVersion(std::string_view versionString) {
  Version version;
  if (!TryParseVersion(versionString, version))
    throw engine::FormatException("Version string portion was too short or too long.");
  return version;
}

bool StringExtension::TryParseVersion(std::string_view versionString, Version& version) {
  version = Version{};
  std::vector<std::string_view> parts;
  // Splits at each dot and keeps empty pieces, so "1..2" has three parts and fails on the middle
  // one. At the last piece `dot` is npos, and substr cuts the oversized count to the end.
  for (std::size_t pos = 0;;) {
    std::size_t dot = versionString.find('.', pos);
    parts.push_back(versionString.substr(pos, dot - pos));
    if (dot == std::string_view::npos) break;
    pos = dot + 1;
  }
  if (parts.size() < 2 || parts.size() > 4) return false;
  // Missing parts stay 0: "1.2" gives 1.2.0.0. `version` is filled only after all parts are good,
  // so a failed parse leaves it at its default.
  int values[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (!ParseInt32(parts[i], values[i]) || values[i] < 0) return false;  // no negative parts
  version = Version{values[0], values[1], values[2], values[3]};
  return true;
}

std::string StringExtension::StripComments(std::string_view str) {
  if (str.empty()) return std::string(str);
  std::string kept;
  std::size_t from = 0;
  ForEachBlockComment(str, [&](std::size_t begin, std::size_t end) {
    kept.append(str.substr(from, begin - from));
    from = end;
  });
  kept.append(str.substr(from));
  return std::string(Trim(kept));
}

std::string StringExtension::GetComments(std::string_view str) {
  if (str.empty()) return std::string(str);
  std::string out;
  ForEachBlockComment(str, [&](std::size_t begin, std::size_t end) {
    out.append(str.substr(begin, end - begin)).append("\n");
  });
  return out;
}

std::string StringExtension::Escape(std::string_view str) {
  return engine::EscapeCharacters(str, kEscaped);
}

std::string StringExtension::Unescape(std::string_view str) {
  return engine::UnescapeCharacters(str, kEscaped);
}

// ---- UriExtension ----------------------------------------------------------------------------

namespace {

struct AbsoluteUri {
  std::string scheme, host, port, path;
};

// Splits "scheme://host[:port]/path[?query][#fragment]"; false when the text is not absolute.
bool ParseAbsolute(std::string_view text, AbsoluteUri& uri) {
  std::size_t colon = text.find("://");
  if (colon == 0 || colon == std::string_view::npos) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = text[i];
    bool ok = std::isalpha(static_cast<unsigned char>(c)) ||
              (i > 0 &&
               (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  uri.scheme = engine::ToLowerInvariant(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 3);
  std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  // A colon with a ']' after it lies inside an IPv6 address and starts no port: "[::1]" has none,
  // while "[::1]:80" gives 80.
  std::size_t portColon = authority.rfind(':');
  if (portColon != std::string_view::npos &&
      authority.find(']', portColon) == std::string_view::npos) {
    uri.port = std::string(authority.substr(portColon + 1));
    authority = authority.substr(0, portColon);
  }
  uri.host = engine::ToLowerInvariant(authority);
  std::string_view path = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  path = path.substr(0, path.find_first_of("?#"));
  // A missing path becomes the root, so both paths that MakeRelativeUriNet compares start with a
  // slash and share at least that.
  uri.path = path.empty() ? "/" : std::string(path);
  return true;
}

// The port as a number: the scheme's default when none is given (so "h.org" and "h.org:80" are one
// server for http), leading zeros aside; the text itself when it is no number.
std::string EffectivePort(const AbsoluteUri& uri) {
  if (uri.port.empty()) {
    if (uri.scheme == "http" || uri.scheme == "ws") return "80";
    if (uri.scheme == "https" || uri.scheme == "wss") return "443";
    if (uri.scheme == "ftp") return "21";
    return {};
  }
  if (uri.port.find_first_not_of("0123456789") != std::string::npos) return uri.port;
  // "0080" becomes "80"; all zeros leave one "0".
  const std::size_t digits = uri.port.find_first_not_of('0');
  return digits == std::string::npos ? "0" : uri.port.substr(digits);
}

}  // namespace

std::string UriExtension::MakeRelativeUriNet(std::string_view fromUri, std::string_view toUri) {
  AbsoluteUri from, to;
  if (!ParseAbsolute(fromUri, from) || !ParseAbsolute(toUri, to))
    throw engine::InvalidOperationException("net_uri_NotAbsolute");
  if (from.scheme != to.scheme || from.host != to.host || EffectivePort(from) != EffectivePort(to))
    return std::string(toUri);
  return PathDifference(from.path, to.path, false);
}

std::string UriExtension::PathDifference(std::string_view path1, std::string_view path2,
                                         bool compareCase) {
  if (path1.empty()) return std::string(path2);
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  std::size_t i = 0;
  std::size_t lastSlash = std::string_view::npos;
  for (; i < path1.size() && i < path2.size(); ++i) {
    if (path1[i] != path2[i] && (compareCase || lower(path1[i]) != lower(path2[i]))) break;
    // The common part is cut back to its last slash, since a match can end inside a segment: "/ab"
    // and "/ac" agree on "/a" but share only "/".
    if (path1[i] == '/') lastSlash = i;
  }
  if (i == 0) return std::string(path2);
  if (i == path1.size() && i == path2.size()) return std::string();
  std::string relative;
  // One step up for each directory left in path1. From "/a/b/c" to "/a/d" the paths part at index
  // 3, "b/c" holds one slash, and the result is "../" + "d".
  for (; i < path1.size(); ++i)
    if (path1[i] == '/') relative += "../";
  std::size_t tail = lastSlash == std::string_view::npos ? 0 : lastSlash + 1;
  // The target is the directory that holds path1, as from "/a/b" to "/a/"; an empty result stands
  // for equal paths, so "./" is returned.
  if (relative.empty() && path2.size() == tail) return "./";
  return relative + std::string(path2.substr(tail));
}

bool UriExtension::CheckForColonInFirstPathSegment(std::string_view uriString) {
  // Only the first delimiter matters: "a:b/c" has its colon in the first segment, "a/b:c" doesn't.
  std::size_t first = uriString.find_first_of(":\\/?#");
  return first != std::string_view::npos && uriString[first] == ':';
}

}  // namespace Quarn
