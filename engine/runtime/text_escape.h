// Backslash escaping of chosen characters, as regular-expression escaping writes it.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// A backslash before each character of `special`; tab, line feed, carriage return and form feed
// are written as \t \n \r \f. Other characters stay as they are.
std::string EscapeCharacters(std::string_view text, std::string_view special);

// The reverse of EscapeCharacters with the same `special`: \t \n \r \f and a backslash before a
// character of `special` become the character. Any other backslash stays as it is.
std::string UnescapeCharacters(std::string_view text, std::string_view special);

}  // namespace engine
