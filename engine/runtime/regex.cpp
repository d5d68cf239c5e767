/*
 * Runs ICU regular expressions over UTF-8 text. A call converts its input to UTF-16 in a Subject,
 * whose offset table turns the matcher's unit positions back into byte offsets of the caller's
 * text. ForEach then drives a new matcher and hands each match, built by Collect, to a callback;
 * Match, Matches, Replace and Split differ mainly in what that callback gathers. The compiled
 * pattern stays unchanged after construction, and the search state lives within one call.
 */
#include "engine/runtime/regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <functional>

#include "engine/runtime/exceptions.h"
#include "engine/runtime/text_escape.h"

namespace engine {

namespace {

// The input as UTF-16 for the matcher, with the UTF-8 byte offset of every UTF-16 unit so that
// results point into the caller's text. Ill-formed UTF-8 reads as U+FFFD.
struct Subject {
  // Records the character's start byte once per UTF-16 unit, so both halves of a surrogate pair
  // share an offset. For "a" followed by a four-byte character the table is 0, 1, 1, 5.
  explicit Subject(std::string_view utf8) : input(utf8) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<std::int32_t>(utf8.size());
    offsets.reserve(utf8.size() + 1);
    std::int32_t i = 0;
    while (i < length) {
      const auto start = static_cast<std::size_t>(i);
      UChar32 c;
      U8_NEXT(s, i, length, c);
      // The offset still refers to the original bytes, so a match over the substitute yields the
      // caller's bytes, not U+FFFD.
      if (c < 0) c = 0xFFFD;
      text.append(c);
      for (int unit = 0; unit < U16_LENGTH(c); ++unit) offsets.push_back(start);
    }
    // The extra entry lets a match that ends at the end of the text map to the input size.
    offsets.push_back(utf8.size());
  }

  std::size_t ByteOffset(std::int64_t unit) const {
    return offsets[static_cast<std::size_t>(unit)];
  }
  // The first UTF-16 unit at or after the byte offset.
  std::int64_t UnitAt(std::size_t byte) const {
    // Works because the offsets never decrease. With the table 0, 1, 1, 5, byte 1 gives unit 1,
    // while byte 2, inside the four-byte character, gives unit 3. The byte must not exceed the
    // input size.
    return std::lower_bound(offsets.begin(), offsets.end(), byte) - offsets.begin();
  }

  // A view, so the caller's text must outlive the Subject.
  std::string_view input;
  icu::UnicodeString text;
  std::vector<std::size_t> offsets;
};

[[noreturn]] void Fail(const char* what, UErrorCode status) {
  throw InvalidOperationException(std::string("Regular expression ") + what +
                                  " failed: " + u_errorName(status));
}

}  // namespace

// The static group gives an out-of-range number a reference that stays valid after the call.
const RegexGroup& RegexMatch::Group(std::size_t number) const {
  static const RegexGroup kNone;
  return number < groups_.size() ? groups_[number] : kNone;
}

struct Regex::Impl {
  std::string pattern;
  RegexOptions options;
  std::unique_ptr<icu::RegexPattern> compiled;
  std::size_t groupCount = 0;  // capturing groups, not counting group 0

  // Calls `visit` for every match from `startUnit` on until it returns false.
  void ForEach(const Subject& subject, std::int64_t startUnit,
               const std::function<bool(RegexMatch&&)>& visit) const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject.text, status));
    if (U_FAILURE(status)) Fail("matcher", status);
    // This form resets the matcher and searches from the given unit; the one in the loop continues
    // after the previous match.
    bool found = matcher->find(startUnit, status);
    while (found && U_SUCCESS(status)) {
      if (!visit(Collect(subject, *matcher))) return;
      found = matcher->find(status);
    }
    // A failed find also ends the loop, so the status tells an error from the end of the matches.
    if (U_FAILURE(status)) Fail("match", status);
  }

  static RegexMatch Collect(const Subject& subject, const icu::RegexMatcher& matcher) {
    RegexMatch match;
    const std::int32_t groups = matcher.groupCount();
    match.groups_.resize(static_cast<std::size_t>(groups) + 1);
    for (std::int32_t g = 0; g <= groups; ++g) {
      UErrorCode status = U_ZERO_ERROR;
      const std::int64_t start = matcher.start64(g, status);
      const std::int64_t end = matcher.end64(g, status);
      // ICU reports start -1 for a group that took no part; its entry keeps the default,
      // unsuccessful state.
      if (U_FAILURE(status) || start < 0) continue;
      RegexGroup& group = match.groups_[static_cast<std::size_t>(g)];
      group.Success = true;
      group.Index = subject.ByteOffset(start);
      group.Length = subject.ByteOffset(end) - group.Index;
      group.Value = std::string(subject.input.substr(group.Index, group.Length));
    }
    // Copies group 0 into the base part, so the match itself carries the whole match's value and
    // position.
    static_cast<RegexGroup&>(match) = match.groups_[0];
    return match;
  }

  // Appends the replacement for one match.
  void Expand(std::string_view replacement, const RegexMatch& match, std::string& out) const {
    // This count includes group 0, unlike the member of the same name, so valid numbers are those
    // below it.
    const std::size_t groupCount = match.Groups().size();
    std::size_t i = 0;
    while (i < replacement.size()) {
      const char c = replacement[i];
      if (c != '$' || i + 1 == replacement.size()) {
        out.push_back(c);
        ++i;
        continue;
      }
      const char next = replacement[i + 1];
      if (next == '$') {
        out.push_back('$');
        i += 2;
      } else if (next == '&') {
        out += match.Value;
        i += 2;
      } else if (next >= '0' && next <= '9') {
        std::size_t j = i + 1;
        std::size_t number = 0;
        bool large = false;
        while (j < replacement.size() && replacement[j] >= '0' && replacement[j] <= '9') {
          number = number * 10 + static_cast<std::size_t>(replacement[j] - '0');
          // The flag stays set once raised, so later digits cannot wrap the number back into
          // range. With two capturing groups, $12 reaches 12, which is not below 3, and is copied
          // as written rather than read as group 1 followed by "2".
          large = large || number >= groupCount;
          ++j;
        }
        if (!large) {
          out += match.Group(number).Value;
        } else {
          out.append(replacement.substr(i, j - i));
        }
        i = j;
      } else if (next == '{') {
        const std::size_t close = replacement.find('}', i + 2);
        const std::size_t number = close == std::string_view::npos
                                       ? groupCount
                                       : GroupNumber(replacement.substr(i + 2, close - i - 2));
        if (number < groupCount) {
          out += match.Group(number).Value;
          i = close + 1;
        } else {
          // Only the dollar sign is written here; the following rounds handle the rest, so in
          // "${$1}" the inner $1 is still expanded.
          out.push_back('$');
          ++i;
        }
      } else {
        out.push_back('$');
        ++i;
      }
    }
  }

  // The number of a group written as digits or as a name; past the last group when unknown.
  std::size_t GroupNumber(std::string_view reference) const {
    // Equals the count Expand compares against, so its range test rejects this value.
    const std::size_t none = groupCount + 1;
    if (reference.empty()) return none;
    if (std::all_of(reference.begin(), reference.end(),
                    [](char ch) { return ch >= '0' && ch <= '9'; })) {
      // Nine digits fit even a 32-bit unsigned long, so stoul cannot overflow. The result may
      // still exceed the last group; the caller checks that.
      if (reference.size() > 9) return none;
      return static_cast<std::size_t>(std::stoul(std::string(reference)));
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t number = compiled->groupNumberFromName(
        reference.data(), static_cast<std::int32_t>(reference.size()), status);
    return U_FAILURE(status) ? none : static_cast<std::size_t>(number);
  }
};

Regex::Regex(std::string_view pattern, RegexOptions options) {
  auto impl = std::make_shared<Impl>();
  impl->pattern = std::string(pattern);
  impl->options = options;
  std::uint32_t flags = UREGEX_ERROR_ON_UNKNOWN_ESCAPES;
  if (HasOption(options, RegexOptions::IgnoreCase)) flags |= UREGEX_CASE_INSENSITIVE;
  if (HasOption(options, RegexOptions::Multiline)) flags |= UREGEX_MULTILINE;
  if (HasOption(options, RegexOptions::Singleline)) flags |= UREGEX_DOTALL;
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  impl->compiled.reset(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                     pattern.data(), static_cast<std::int32_t>(pattern.size()))),
                                 flags, where, status));
  if (U_FAILURE(status) || !impl->compiled) {
    throw ArgumentException("Invalid pattern '" + impl->pattern + "' at offset " +
                                std::to_string(where.offset) + ": " + u_errorName(status) + ".",
                            "pattern");
  }
  // The pattern does not tell its group count; a matcher does.
  std::unique_ptr<icu::RegexMatcher> probe(impl->compiled->matcher(status));
  if (U_FAILURE(status)) Fail("matcher", status);
  impl->groupCount = static_cast<std::size_t>(probe->groupCount());
  // Published only once complete, since copies of the Regex share it as const.
  impl_ = std::move(impl);
}

const std::string& Regex::Pattern() const {
  return impl_->pattern;
}
RegexOptions Regex::Options() const {
  return impl_->options;
}

bool Regex::IsMatch(std::string_view input) const {
  return Match(input).Success;
}

RegexMatch Regex::Match(std::string_view input, std::size_t startAt) const {
  if (startAt > input.size())
    throw ArgumentOutOfRangeException("startat",
                                      "Start index cannot be greater than the input length.");
  const Subject subject(input);
  RegexMatch result;
  // Gives a failed match the pattern's full list of groups, all unsuccessful.
  result.groups_.resize(impl_->groupCount + 1);
  impl_->ForEach(subject, subject.UnitAt(startAt), [&](RegexMatch&& m) {
    result = std::move(m);
    return false;
  });
  return result;
}

std::vector<RegexMatch> Regex::Matches(std::string_view input) const {
  const Subject subject(input);
  std::vector<RegexMatch> matches;
  impl_->ForEach(subject, 0, [&](RegexMatch&& m) {
    matches.push_back(std::move(m));
    return true;
  });
  return matches;
}

std::string Regex::Replace(std::string_view input, std::string_view replacement) const {
  const Subject subject(input);
  std::string out;
  // The byte just past the previous match. Replacing \d+ with "<$0>" in "a1b22" copies "a", writes
  // "<1>", copies "b" and writes "<22>"; the tail after the last match is empty.
  std::size_t last = 0;
  impl_->ForEach(subject, 0, [&](RegexMatch&& m) {
    out.append(input.substr(last, m.Index - last));
    impl_->Expand(replacement, m, out);
    last = m.Index + m.Length;
    return true;
  });
  out.append(input.substr(last));
  return out;
}

std::vector<std::string> Regex::Split(std::string_view input) const {
  const Subject subject(input);
  std::vector<std::string> parts;
  std::size_t last = 0;
  impl_->ForEach(subject, 0, [&](RegexMatch&& m) {
    parts.emplace_back(input.substr(last, m.Index - last));
    // Starts at 1 because group 0 is the separator itself. Splitting "a,b" by "(,)" gives "a", ","
    // and "b"; without the parentheses, just "a" and "b".
    for (std::size_t g = 1; g < m.Groups().size(); ++g)
      if (m.Groups()[g].Success) parts.push_back(m.Groups()[g].Value);
    last = m.Index + m.Length;
    return true;
  });
  // Added even when empty, so a separator at the very end leaves an empty last part.
  parts.emplace_back(input.substr(last));
  return parts;
}

std::string Regex::Escape(std::string_view text) {
  // The number sign and the space matter in free-spacing mode (?x), where unescaped ones would
  // start a comment or be ignored.
  return EscapeCharacters(text, "\\*+?|{}[()^$.# ");
}

bool Regex::IsMatch(std::string_view input, std::string_view pattern, RegexOptions options) {
  return Regex(pattern, options).IsMatch(input);
}
RegexMatch Regex::Match(std::string_view input, std::string_view pattern, RegexOptions options) {
  // The result owns copies of the matched text, so it outlives the temporary Regex.
  return Regex(pattern, options).Match(input);
}
std::vector<RegexMatch> Regex::Matches(std::string_view input, std::string_view pattern,
                                       RegexOptions options) {
  return Regex(pattern, options).Matches(input);
}
std::string Regex::Replace(std::string_view input, std::string_view pattern,
                           std::string_view replacement, RegexOptions options) {
  return Regex(pattern, options).Replace(input, replacement);
}
std::vector<std::string> Regex::Split(std::string_view input, std::string_view pattern,
                                      RegexOptions options) {
  return Regex(pattern, options).Split(input);
}

}  // namespace engine
