// The game's art look-up, a scene-script singleton that comes with the scene data: the small
// pictures set in the scene (currency and category icons, polaroid frames) and the loads of
// animal, item, mythical and offer art from asset bundles through the art lists. It also
// carries the game's duration text and array shuffle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "backend/art/art_lists.h"
#include "backend/gamedata/game_data_enums.h"
#include "backend/gamedata/game_random.h"
#include "engine/core/asset_ref.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite.h"
#include "foundation/core/singleton_scene_behaviour.h"

namespace Orlin {

using SpritePtr = std::shared_ptr<engine::Sprite>;
// A sprite set in the scene: scene data names it by asset path.
using SpriteRef = engine::AssetRef<engine::Sprite>;

class AnimalGalleryPolaroids {
 public:
  ORLIN_REFLECT(AnimalGalleryPolaroids);
  GameData::AnimalEnum::AnimalRarity rarity = GameData::AnimalEnum::AnimalRarity::Normal;
  SpriteRef unlocked, locked, shop;
};

class AnimalCategoryIcon {
 public:
  ORLIN_REFLECT(AnimalCategoryIcon);
  GameData::AnimalEnum::AnimalType type = GameData::AnimalEnum::AnimalType::Insect;
  SpriteRef whiteIcon, darkIcon;
};

class ItemCategoryIcon {
 public:
  ORLIN_REFLECT(ItemCategoryIcon);
  GameData::ItemEnum::ItemType type = GameData::ItemEnum::ItemType::Root;
  SpriteRef whiteIcon, darkIcon;
};

class Utilities : public Quarn::SingletonSceneBehaviour<Utilities> {
 public:
  ORLIN_REFLECT(Utilities);

  // Set in the scene data.
  SpriteRef ecoIcon, hcIcon;
  std::vector<AnimalGalleryPolaroids> animalGalleryPolaroids;
  std::vector<AnimalCategoryIcon> animalCategoryIcons;
  std::vector<ItemCategoryIcon> itemCategoryIcons;
  SpriteRef normalBigPolaroid, rareBigPolaroid, epicBigPolaroid, legendaryBigPolaroid;
  SpriteRef normalCloseUpPolaroid, rareClosePolaroid, epicClosePolaroid, legendaryClosePolaroid;
  SpriteRef normalLockedPolaroid, rareLockedPolaroid, epicLockedPolaroid, legendaryLockedPolaroid;
  glm::vec4 normalColor{1, 1, 1, 1}, fullColor{1, 1, 1, 1};

  const glm::vec4& NormalColor() const { return normalColor; }
  const glm::vec4& FullColor() const { return fullColor; }

  // Look-ups of the scene's art: the last entry of the type or rarity; none when there is none.
  SpritePtr GetWhiteAnimalCategoryIconByType(GameData::AnimalEnum::AnimalType type) const;
  SpritePtr GetDarkAnimalCategoryIconByType(GameData::AnimalEnum::AnimalType type) const;
  SpritePtr GetItemCategoryIconByType(GameData::ItemEnum::ItemType type, bool getWhite) const;
  const AnimalGalleryPolaroids* GetAnimalGalleryPolaroidsByRarity(
      GameData::AnimalEnum::AnimalRarity rarity) const;
  // The eco-point icon for 0 (buy eco points), the golden-acorn icon for every other value.
  SpritePtr GetCurrencyIconByType(int currencyOfferType) const;

  // Loads from asset bundles: routines the caller starts; the callback gets the asset or none.
  static engine::Routine GetOfferIconById(Art::SpriteCallback cb, std::string id, std::string path);
  static engine::Routine GetConsumableOfferIconById(Art::SpriteCallback cb, std::string id,
                                                    std::string path);
  static engine::Routine GetBoosterOfferIconById(Art::SpriteCallback cb, std::string id,
                                                 std::string path);
  static engine::Routine GetMoleBoosterOfferIconById(Art::SpriteCallback cb, std::string id,
                                                     std::string path);
  static engine::Routine GetNormalItemSpriteById(Art::SpriteCallback cb, std::string id,
                                                 std::string path);
  static engine::Routine GetDarkItemSpriteById(Art::SpriteCallback cb, std::string id,
                                               std::string path);
  static engine::Routine GetItemArchetypeById(Art::ArchetypeCallback cb, std::string id,
                                              std::string path);
  static engine::Routine GetNormalAnimalSpriteById(Art::SpriteCallback cb, std::string id,
                                                   std::string path);
  static engine::Routine GetDarkAnimalSpriteById(Art::SpriteCallback cb, std::string id,
                                                 std::string path);
  static engine::Routine GetAnimalArchetypeById(Art::ArchetypeCallback cb, std::string id,
                                                std::string path);
  static engine::Routine GetMythicalSpriteById(Art::SpriteCallback cb, std::string id,
                                               std::string path);
  static engine::Routine GetMythicalArchetypeById(Art::ArchetypeCallback cb, std::string id,
                                                  std::string path);

  // "2d 05h" with days, "05h 07m" with hours, else "07m 09s" or "09s"; the sign is dropped.
  static std::string FormatTime(double durationInSeconds);

  // Shuffles in place with the run's generator.
  template <class T>
  static void Shuffle(std::vector<T>& values) {
    GameData::GameRandom::Shuffle(values);
  }
};

}  // namespace Orlin

ORLIN_DECLARE_TYPE(Orlin::AnimalGalleryPolaroids)
ORLIN_DECLARE_TYPE(Orlin::AnimalCategoryIcon)
ORLIN_DECLARE_TYPE(Orlin::ItemCategoryIcon)
ORLIN_DECLARE_TYPE(Orlin::Utilities)
