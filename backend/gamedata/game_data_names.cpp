/*
 * Finds the names of enumeration members by asking the compiler for the signature of a template
 * instantiated with each number in a fixed range, and keeps them in one map per enumeration.
 */
#include "backend/gamedata/game_data_names.h"

#include <map>
#include <utility>

namespace Orlin::GameData {

namespace {

// Probes the values [0, Max] for the compiler's names of them, once per enumeration.
template <class E, int... I>
std::map<int, std::string> ProbeNames(std::integer_sequence<int, I...>) {
  std::map<int, std::string> names;
  const char* signatures[] = {engine::detail::EnumValueSignature<E, static_cast<E>(I)>()...};
  int value = 0;
  for (const char* signature : signatures) {
    std::string name = engine::detail::EnumMemberNameIn(signature);
    if (!name.empty()) names.emplace(value, std::move(name));
    // Advances for nameless values too, so that gaps in the enumeration don't shift the names
    // after them.
    ++value;
  }
  return names;
}

template <class E, int Max>
std::string NameIn(E value) {
  static const std::map<int, std::string> names =
      ProbeNames<E>(std::make_integer_sequence<int, Max + 1>());
  const auto it = names.find(static_cast<int>(value));
  return it != names.end() ? it->second : std::to_string(static_cast<int>(value));
}

}  // namespace

std::string NameOf(AnimalEnum::AnimalSpecies species) {
  // The last value probed: a species above 620 would come out as its number until this bound is
  // raised.
  return NameIn<AnimalEnum::AnimalSpecies, 620>(species);
}
std::string NameOf(ItemEnum::ItemSort sort) {
  return NameIn<ItemEnum::ItemSort, 610>(sort);
}
std::string NameOf(MythicalEnum::MythicalSpecies species) {
  return NameIn<MythicalEnum::MythicalSpecies, 1030>(species);
}

}  // namespace Orlin::GameData
