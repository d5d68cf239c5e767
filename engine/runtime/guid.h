// A 128-bit globally unique identifier, made from random numbers (version 4).
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Guid {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  // The empty identifier: all sixteen bytes zero.
  constexpr Guid() = default;
  // The bytes in the order they appear in the text form.
  explicit constexpr Guid(const Bytes& bytes) : bytes_(bytes) {}

  // A new random identifier (version 4, variant 1). Any thread.
  static Guid NewGuid();
  // How many NewGuid calls this process has made.
  static std::uint64_t NewGuidCount();

  // The 36-character text form "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (letters in either case).
  // Parse throws FormatException on anything else.
  static Guid Parse(std::string_view text);
  static std::optional<Guid> TryParse(std::string_view text);
  static bool TryParse(std::string_view text, Guid& result);

  static const Guid Empty;

  // The 36-character text form, lower-case.
  std::string ToString() const;
  const Bytes& ToByteArray() const { return bytes_; }
  bool IsEmpty() const { return *this == Guid(); }

  // Equality and an ordering by bytes, which is also the order of the text forms.
  friend constexpr bool operator==(const Guid&, const Guid&) = default;
  friend constexpr auto operator<=>(const Guid&, const Guid&) = default;

 private:
  Bytes bytes_{};
};

inline constexpr Guid Guid::Empty{};

}  // namespace engine

template <>
struct std::hash<engine::Guid> {
  std::size_t operator()(const engine::Guid& g) const noexcept {
    const auto& b = g.ToByteArray();
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (std::uint8_t x : b) h = (h ^ x) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};
