/*
 * Registers the fields of the art types for reflection, answers look-ups over the icon and
 * polaroid lists held in the scene object, and forwards the bundle loads to the art lists. A list
 * look-up goes through LastOf, which yields a pointer into the member vector; the icon getters
 * then pick one sprite from that entry or return null. The load functions touch no member: they
 * pass callback, id and path to a list and hand its routine back. FormatTime works on its argument
 * alone.
 */
#include "backend/art/utilities.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

ORLIN_DEFINE_TYPE(Orlin::AnimalGalleryPolaroids, engine::NoBase, "Orlin.AnimalGalleryPolaroids")
ORLIN_DEFINE_TYPE(Orlin::AnimalCategoryIcon, engine::NoBase, "Orlin.AnimalCategoryIcon")
ORLIN_DEFINE_TYPE(Orlin::ItemCategoryIcon, engine::NoBase, "Orlin.ItemCategoryIcon")
ORLIN_DEFINE_TYPE(Orlin::Utilities, engine::Script, "Orlin.Utilities")

namespace Orlin {

void AnimalGalleryPolaroids::Reflect(engine::ClassBuilder<AnimalGalleryPolaroids>& b) {
  b.Field<&AnimalGalleryPolaroids::rarity>("rarity")
      .Field<&AnimalGalleryPolaroids::unlocked>("unlocked")
      .Field<&AnimalGalleryPolaroids::locked>("locked")
      .Field<&AnimalGalleryPolaroids::shop>("shop");
}

void AnimalCategoryIcon::Reflect(engine::ClassBuilder<AnimalCategoryIcon>& b) {
  b.Field<&AnimalCategoryIcon::type>("type")
      .Field<&AnimalCategoryIcon::whiteIcon>("whiteIcon")
      .Field<&AnimalCategoryIcon::darkIcon>("darkIcon");
}

void ItemCategoryIcon::Reflect(engine::ClassBuilder<ItemCategoryIcon>& b) {
  b.Field<&ItemCategoryIcon::type>("type")
      .Field<&ItemCategoryIcon::whiteIcon>("whiteIcon")
      .Field<&ItemCategoryIcon::darkIcon>("darkIcon");
}

void Utilities::Reflect(engine::ClassBuilder<Utilities>& b) {
  b.Field<&Utilities::ecoIcon>("ecoIcon")
      .Field<&Utilities::hcIcon>("hcIcon")
      .Field<&Utilities::animalGalleryPolaroids>("animalGalleryPolaroids")
      .Field<&Utilities::animalCategoryIcons>("animalCategoryIcons")
      .Field<&Utilities::itemCategoryIcons>("itemCategoryIcons")
      .Field<&Utilities::normalBigPolaroid>("normalBigPolaroid")
      .Field<&Utilities::rareBigPolaroid>("rareBigPolaroid")
      .Field<&Utilities::epicBigPolaroid>("epicBigPolaroid")
      .Field<&Utilities::legendaryBigPolaroid>("legendaryBigPolaroid")
      .Field<&Utilities::normalCloseUpPolaroid>("normalCloseUpPolaroid")
      .Field<&Utilities::rareClosePolaroid>("rareClosePolaroid")
      .Field<&Utilities::epicClosePolaroid>("epicClosePolaroid")
      .Field<&Utilities::legendaryClosePolaroid>("legendaryClosePolaroid")
      .Field<&Utilities::normalLockedPolaroid>("normalLockedPolaroid")
      .Field<&Utilities::rareLockedPolaroid>("rareLockedPolaroid")
      .Field<&Utilities::epicLockedPolaroid>("epicLockedPolaroid")
      .Field<&Utilities::legendaryLockedPolaroid>("legendaryLockedPolaroid")
      .Field<&Utilities::normalColor>("normalColor")
      .Field<&Utilities::fullColor>("fullColor");
}

namespace {

// The last entry whose key equals `key`; null when none does.
template <class Entry, class Key, class Fn>
const Entry* LastOf(const std::vector<Entry>& entries, const Key& key, Fn field) {
  const Entry* found = nullptr;
  // The scan runs on past a match, so for duplicate keys the later entry wins: with entries of
  // types A, B, A a search for A gives the third. An empty list leaves the result null.
  for (const auto& entry : entries)
    if (field(entry) == key) found = &entry;
  return found;
}

}  // namespace

SpritePtr Utilities::GetWhiteAnimalCategoryIconByType(GameData::AnimalEnum::AnimalType type) const {
  const auto* entry = LastOf(animalCategoryIcons, type, [](const auto& e) { return e.type; });
  return entry ? entry->whiteIcon : nullptr;
}

SpritePtr Utilities::GetDarkAnimalCategoryIconByType(GameData::AnimalEnum::AnimalType type) const {
  const auto* entry = LastOf(animalCategoryIcons, type, [](const auto& e) { return e.type; });
  return entry ? entry->darkIcon : nullptr;
}

SpritePtr Utilities::GetItemCategoryIconByType(GameData::ItemEnum::ItemType type,
                                               bool getWhite) const {
  const auto* entry = LastOf(itemCategoryIcons, type, [](const auto& e) { return e.type; });
  if (!entry) return nullptr;
  return getWhite ? entry->whiteIcon : entry->darkIcon;
}

// The result points into animalGalleryPolaroids: it is null when no entry has the rarity, and it
// dangles once the vector is cleared or reallocated, so it must not be kept across such changes.
const AnimalGalleryPolaroids* Utilities::GetAnimalGalleryPolaroidsByRarity(
    GameData::AnimalEnum::AnimalRarity rarity) const {
  return LastOf(animalGalleryPolaroids, rarity, [](const auto& e) { return e.rarity; });
}

SpritePtr Utilities::GetCurrencyIconByType(int currencyOfferType) const {
  return currencyOfferType == 0 ? ecoIcon : hcIcon;
}

// Generates one static forwarder per name. The body returns the list's routine instead of being a
// coroutine itself, so no extra frame sits between the caller and the load; the arguments are
// moved, as the forwarder has no further use for them.
#define ORLIN_UTILITIES_LOAD(Name, List, Callback)                                      \
  engine::Routine Utilities::Name(Art::Callback cb, std::string id, std::string path) { \
    return Art::List::LoadAsnyc(std::move(cb), std::move(id), std::move(path));         \
  }
// Names that share a list behave alike: normal and dark sprites, or the four kinds of offer icon,
// differ only through the id and path the caller passes.
ORLIN_UTILITIES_LOAD(GetOfferIconById, OfferIconsList, SpriteCallback)
ORLIN_UTILITIES_LOAD(GetConsumableOfferIconById, OfferIconsList, SpriteCallback)
ORLIN_UTILITIES_LOAD(GetBoosterOfferIconById, OfferIconsList, SpriteCallback)
ORLIN_UTILITIES_LOAD(GetMoleBoosterOfferIconById, OfferIconsList, SpriteCallback)
ORLIN_UTILITIES_LOAD(GetNormalItemSpriteById, ItemSpriteList, SpriteCallback)
ORLIN_UTILITIES_LOAD(GetDarkItemSpriteById, ItemSpriteList, SpriteCallback)
ORLIN_UTILITIES_LOAD(GetItemArchetypeById, ItemArchetypeList, ArchetypeCallback)
ORLIN_UTILITIES_LOAD(GetNormalAnimalSpriteById, AnimalSpriteList, SpriteCallback)
ORLIN_UTILITIES_LOAD(GetDarkAnimalSpriteById, AnimalSpriteList, SpriteCallback)
ORLIN_UTILITIES_LOAD(GetAnimalArchetypeById, AnimalArchetypeList, ArchetypeCallback)
ORLIN_UTILITIES_LOAD(GetMythicalSpriteById, MythicalSpriteList, SpriteCallback)
ORLIN_UTILITIES_LOAD(GetMythicalArchetypeById, MythicalArchetypeList, ArchetypeCallback)
#undef ORLIN_UTILITIES_LOAD

std::string Utilities::FormatTime(double durationInSeconds) {
  // Whole seconds of the duration taken to the millisecond.
  const auto totalSeconds =
      static_cast<std::int64_t>(std::llround(std::fabs(durationInSeconds) * 1000.0) / 1000);
  // Hours, minutes and seconds wrap at the next larger unit, while days keep growing. 18420 gives
  // 0 days, 18420 / 3600 = 5 hours and 307 % 60 = 7 minutes. 59.9996 has already been rounded to
  // 60 and shows as 01m 00s, while 59.999 stays 59s.
  const std::int64_t days = totalSeconds / 86400;
  const int hours = static_cast<int>(totalSeconds / 3600 % 24);
  const int minutes = static_cast<int>(totalSeconds / 60 % 60);
  const int seconds = static_cast<int>(totalSeconds % 60);
  char text[64];
  // The largest unit that is not zero picks the form, and whatever lies below the units shown is
  // cut off, not rounded. Zero reaches the last branch and gives 00s.
  if (days > 0)
    std::snprintf(text, sizeof text, "%lldd %02dh", static_cast<long long>(days), hours);
  else if (hours > 0)
    std::snprintf(text, sizeof text, "%02dh %02dm", hours, minutes);
  else if (minutes > 0)
    std::snprintf(text, sizeof text, "%02dm %02ds", minutes, seconds);
  else
    std::snprintf(text, sizeof text, "%02ds", seconds);
  return text;
}

}  // namespace Orlin
