#include "engine/runtime/guid.h"

#include <uuid/uuid.h>

#include <cstring>

#include "engine/runtime/exceptions.h"

namespace engine {

Guid Guid::NewGuid() {
  uuid_t raw;
  uuid_generate_random(raw);
  Bytes bytes;
  std::memcpy(bytes.data(), raw, bytes.size());
  return Guid(bytes);
}

std::optional<Guid> Guid::TryParse(std::string_view text) {
  // uuid_parse reads a NUL-terminated text of exactly 36 characters; the copy keeps a text with
  // an embedded NUL or trailing characters from being read short.
  if (text.size() != 36) return std::nullopt;
  std::string copy(text);
  uuid_t raw;
  if (uuid_parse(copy.c_str(), raw) != 0) return std::nullopt;
  Bytes bytes;
  std::memcpy(bytes.data(), raw, bytes.size());
  return Guid(bytes);
}

bool Guid::TryParse(std::string_view text, Guid& result) {
  std::optional<Guid> g = TryParse(text);
  if (!g) return false;
  result = *g;
  return true;
}

Guid Guid::Parse(std::string_view text) {
  std::optional<Guid> g = TryParse(text);
  if (!g)
    throw FormatException(
        "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).");
  return *g;
}

std::string Guid::ToString() const {
  uuid_t raw;
  std::memcpy(raw, bytes_.data(), bytes_.size());
  char text[37];
  uuid_unparse_lower(raw, text);
  return std::string(text, 36);
}

}  // namespace engine
