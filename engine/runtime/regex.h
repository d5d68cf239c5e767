// Regular expressions in the usual backtracking dialect (\w, \S, \B, lazy quantifiers,
// look-ahead and look-behind, numbered and named groups). Texts are UTF-8 in and out; every
// index and length is a byte offset into the input text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class RegexOptions : std::uint32_t {
  None = 0,
  IgnoreCase = 1,   // letters match in either case
  Multiline = 2,    // ^ and $ also match at the start and end of every line
  Singleline = 16,  // . also matches line breaks
};

constexpr RegexOptions operator|(RegexOptions a, RegexOptions b) {
  return static_cast<RegexOptions>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasOption(RegexOptions set, RegexOptions option) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(option)) != 0;
}

// What one group captured. A group that took no part in the match has Success false and an
// empty value.
struct RegexGroup {
  bool Success = false;
  std::string Value;
  std::size_t Index = 0;
  std::size_t Length = 0;
};

// A match (group 0 is the whole match); Success false when nothing matched.
class RegexMatch : public RegexGroup {
 public:
  // Every group of the pattern, group 0 first.
  const std::vector<RegexGroup>& Groups() const { return groups_; }
  // The group with that number; an unsuccessful group when there is none.
  const RegexGroup& Group(std::size_t number) const;

 private:
  friend class Regex;
  std::vector<RegexGroup> groups_;
};

class Regex {
 public:
  // Throws ArgumentException (naming "pattern") for a pattern that does not compile.
  explicit Regex(std::string_view pattern, RegexOptions options = RegexOptions::None);

  const std::string& Pattern() const;
  RegexOptions Options() const;

  bool IsMatch(std::string_view input) const;
  // The first match at or after byte offset `startAt` (anchors and look-behind still see the
  // text before it).
  RegexMatch Match(std::string_view input, std::size_t startAt = 0) const;
  // Every match from the start, left to right; after an empty match the search goes on one
  // character further.
  std::vector<RegexMatch> Matches(std::string_view input) const;
  // Every match replaced by `replacement`, in which $1 or ${1} stands for a group's value,
  // ${name} for a named group, $0 and $& for the whole match and $$ for a dollar sign; a
  // reference to a group the pattern lacks stays as written.
  std::string Replace(std::string_view input, std::string_view replacement) const;
  // The texts between the matches; the values of successful groups of each match go between
  // them. The input alone when nothing matches.
  std::vector<std::string> Split(std::string_view input) const;

  // The text with a backslash before each of \ * + ? | { } [ ( ) ^ $ . # and the space, and tab,
  // line feed, carriage return and form feed written as \t \n \r \f: a pattern that matches the
  // text literally. (A lone "}" must be escaped too: this dialect refuses it as a literal.)
  static std::string Escape(std::string_view text);

  // One-off forms that compile the pattern for a single call.
  static bool IsMatch(std::string_view input, std::string_view pattern,
                      RegexOptions options = RegexOptions::None);
  static RegexMatch Match(std::string_view input, std::string_view pattern,
                          RegexOptions options = RegexOptions::None);
  static std::vector<RegexMatch> Matches(std::string_view input, std::string_view pattern,
                                         RegexOptions options = RegexOptions::None);
  static std::string Replace(std::string_view input, std::string_view pattern,
                             std::string_view replacement,
                             RegexOptions options = RegexOptions::None);
  static std::vector<std::string> Split(std::string_view input, std::string_view pattern,
                                        RegexOptions options = RegexOptions::None);

 private:
  struct Impl;
  std::shared_ptr<const Impl> impl_;  // immutable, shared by copies (safe across threads)
};

}  // namespace engine
