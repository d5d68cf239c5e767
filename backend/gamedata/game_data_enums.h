// The game-data enumerations. Their values are stored in records and ids and come as JSON
// numbers in the tables, so every member carries its explicit value.
#pragma once

#include "engine/core/type_registry.h"

namespace Orlin::GameData {

// The enumerations are scoped, so Bird of AnimalType (2) and Bird of AnimalSize (4) do not clash,
// and neither converts to a number without a cast.
struct AnimalEnum {
  // None is 7 and not 0, so a zero-initialised value means Insect. Code that needs "no type" must
  // set None itself.
  enum class AnimalType : int {
    Insect = 0,
    Rodent = 1,
    Bird = 2,
    Herbivore = 3,
    Carnivore = 4,
    Omnivore = 5,
    Reptile = 6,
    None = 7,
  };
  enum class AnimalRarity : int { Normal = 0, Rare = 1, Epic = 2, Legendary = 3 };
  // The values are not purely a scale of size: Bird comes after Large, so a numeric comparison
  // would rank it as the biggest.
  enum class AnimalSize : int { Micro = 0, Small = 1, Medium = 2, Large = 3, Bird = 4 };
  enum class AnimalCaptureStatus : int { Unseen = 0, Seen = 1, Captured = 2 };
  // Families by hundreds, variants consecutive inside a family.
  enum class AnimalSpecies : int {
    None = 0,
    // Members without a value continue from the one before, so Butterfly_V2 to Butterfly_V5 are
    // 101 to 104. The next family starts at 105; a sixth butterfly added here would silently share
    // the number of Caterpillar_V1, since C++ allows equal enumerators.
    Butterfly_V1 = 100,
    Butterfly_V2,
    Butterfly_V3,
    Butterfly_V4,
    Butterfly_V5,
    Caterpillar_V1 = 105,
    Caterpillar_V2,
    Caterpillar_V3,
    Caterpillar_V4,
    Caterpillar_V5,
    Beetle_V1 = 110,
    Beetle_V2,
    Beetle_V3,
    Beetle_V4,
    Beetle_V5,
    Dragonfly_V1 = 115,
    Dragonfly_V2,
    Dragonfly_V3,
    Dragonfly_V4,
    Dragonfly_V5,
    // This family has room for one variant only, because 121 already belongs to Snail_V1.
    Bee_V1 = 120,
    Snail_V1 = 121,
    Snail_V2,
    Snail_V3,
    Snail_V4,
    Snail_V5,
    SmallBird_V1 = 200,
    SmallBird_V2,
    SmallBird_V3,
    SmallBird_V4,
    SmallBird_V5,
    Woodpecker_V1 = 205,
    Woodpecker_V2,
    Woodpecker_V3,
    Woodpecker_V4,
    Woodpecker_V5,
    Owl_V1 = 210,
    Owl_V2,
    Owl_V3,
    Owl_V4,
    Owl_V5,
    Deer_V1 = 300,
    Deer_V2,
    Deer_V3,
    Deer_V4,
    Deer_V5,
    Squirrel_V1 = 305,
    Squirrel_V2,
    Squirrel_V3,
    Squirrel_V4,
    Squirrel_V5,
    Bunny_V1 = 310,
    Bunny_V2,
    Bunny_V3,
    Bunny_V4,
    Bunny_V5,
    Fawn_V1 = 315,
    Fox_V1 = 400,
    Fox_V2,
    Fox_V3,
    Fox_V4,
    Fox_V5,
    Wolf_V1 = 405,
    Wolf_V2,
    Wolf_V3,
    Wolf_V4,
    Wolf_V5,
    WildBoar_V1 = 500,
    WildBoar_V2,
    WildBoar_V3,
    WildBoar_V4,
    WildBoar_V5,
    Badger_V1 = 505,
    Badger_V2,
    Badger_V3,
    Badger_V4,
    Badger_V5,
    Hedgehog_V1 = 510,
    Hedgehog_V2,
    Hedgehog_V3,
    Hedgehog_V4,
    Hedgehog_V5,
    Bear_V1 = 515,
    Bear_V2,
    Bear_V3,
    Bear_V4,
    Bear_V5,
    Piglet_V1 = 520,
    Lizard_V1 = 605,
    Lizard_V2,
    Lizard_V3,
    Lizard_V4,
    Lizard_V5,
  };
};

struct ItemEnum {
  enum class ItemType : int {
    // None is -1 because 0 is a real type, Root. A zero-initialised value therefore does not mean
    // "none" here.
    None = -1,
    Root = 0,
    Ground = 1,
    Bark = 2,
    StemHole = 3,
    Trunk = 4,
    Treetop = 5,
  };
  // The numbers have gaps, such as 201 and 501, so they cannot serve as array indexes or be walked
  // by adding one.
  enum class ItemSort : int {
    None = 0,
    Burrow = 100,
    LargeBurrow = 101,
    Moss = 102,
    ScratchSpot = 103,
    Dandelion = 200,
    Grass = 202,
    HeapOfEarth = 203,
    Primrose = 204,
    WildStrawberies = 205,
    RedPoppy = 206,
    Daisy = 207,
    Rock = 208,
    DeadTrunk = 209,
    Mushroom = 210,
    HeapOfLeaves = 211,
    Knothole = 500,
    Ivy = 502,
    TreeMushroom = 503,
    SturdyNest = 600,
    BeeHive = 601,
    Mistletoe = 602,
    BigNest = 603,
  };
};

struct MythicalEnum {
  // Families are ten apart, which leaves room for more variants: MysticalDeer can grow up to 1009.
  // The numbers start above the highest AnimalSpecies value, 609, so the two ranges do not
  // overlap.
  enum class MythicalSpecies : int {
    None = 0,
    MysticalDeer_V1 = 1000,
    MysticalDeer_V2 = 1001,
    MysticalDeer_V3 = 1002,
    Unicorn_V1 = 1010,
    Unicorn_V2 = 1011,
    Unicorn_V3 = 1012,
    MysticalBear_V1 = 1020,
    MysticalBear_V2 = 1021,
    MysticalBear_V3 = 1022,
  };
  enum class MythicalCaptureStatus : int { Unseen = 0, Seen = 1, Captured = 2 };
};

// There is no member for 0, so a zero-initialised value names no booster. BoosterData starts at
// TreeEcoGen for that field.
enum class BoosterType : int {
  TreeEcoGen = 1,
  AnimalProduction = 2,
  BoostAnimalTick = 3,
  InstantEco = 4
};
// Counting starts at 1 here too, and ConsumableData starts its field at AnimalType.
enum class ConsumableTargetType : int { AnimalType = 1, AnimalFamily = 2, All = 3 };
enum class MoleRewardsType : int {
  None = 0,
  EcoGen = 1,
  InstantEco = 2,
  AutoCollect = 3,
  InstantGoldenAcorns = 4,
  Visits = 5,
  Capacity = 6,
};

struct TaskEnum {
  // Similar names in AchievementType have other numbers: WatchVideos is 4 here and 9 there. A
  // stored number means nothing without knowing which enumeration it came from.
  enum class TaskType : int {
    None = 0,
    IncreaseAnimalLevel = 1,
    IncreaseTreeLevel = 2,
    IncreaseItemLevel = 3,
    WatchVideos = 4,
    ActivateBooster = 5,
    ActivateConsumable = 6,
    CollectFireflies = 7,
    CollectEP = 8,
  };
  enum class TaskTimeType : int { None = 0, Daily = 1, Weekly = 2 };
};

enum class AchievementType : int {
  None = 0,
  AnimalVisit = 1,
  DifferentAnimalVisits = 2,
  AnimalTypeVisit = 3,
  DifferentAnimalTypeVisits = 4,
  Collect = 5,
  ReachTreeLevel = 6,
  ReachAnimalLevel = 7,
  ReachItemLevel = 8,
  WatchVideos = 9,
  Watering = 10,
  ReachBoosterLevel = 11,
  UseConsumable = 12,
};

enum class DailyLoginRewardType : int { None = 0, EcoPoints = 1, HardCurrency = 2, Consumable = 3 };

// The game's text languages.
enum class Language : int { German = 0, English = 1, French = 2, Italian = 3, Spanish = 4 };

}  // namespace Orlin::GameData

// The string names write a nested type with "+" and a namespace with ".", while the C++ argument
// uses "::" for both. An enumeration added above needs its own line here to be registered.
ORLIN_ENUM(Orlin::GameData::AnimalEnum::AnimalType, "Orlin.GameData.AnimalEnum+AnimalType")
ORLIN_ENUM(Orlin::GameData::AnimalEnum::AnimalRarity, "Orlin.GameData.AnimalEnum+AnimalRarity")
ORLIN_ENUM(Orlin::GameData::AnimalEnum::AnimalSize, "Orlin.GameData.AnimalEnum+AnimalSize")
ORLIN_ENUM(Orlin::GameData::AnimalEnum::AnimalCaptureStatus,
           "Orlin.GameData.AnimalEnum+AnimalCaptureStatus")
ORLIN_ENUM(Orlin::GameData::AnimalEnum::AnimalSpecies, "Orlin.GameData.AnimalEnum+AnimalSpecies")
ORLIN_ENUM(Orlin::GameData::ItemEnum::ItemType, "Orlin.GameData.ItemEnum+ItemType")
ORLIN_ENUM(Orlin::GameData::ItemEnum::ItemSort, "Orlin.GameData.ItemEnum+ItemSort")
ORLIN_ENUM(Orlin::GameData::MythicalEnum::MythicalSpecies,
           "Orlin.GameData.MythicalEnum+MythicalSpecies")
ORLIN_ENUM(Orlin::GameData::MythicalEnum::MythicalCaptureStatus,
           "Orlin.GameData.MythicalEnum+MythicalCaptureStatus")
ORLIN_ENUM(Orlin::GameData::BoosterType, "Orlin.GameData.BoosterType")
ORLIN_ENUM(Orlin::GameData::ConsumableTargetType, "Orlin.GameData.ConsumableTargetType")
ORLIN_ENUM(Orlin::GameData::MoleRewardsType, "Orlin.GameData.MoleRewardsType")
ORLIN_ENUM(Orlin::GameData::TaskEnum::TaskType, "Orlin.GameData.TaskEnum+TaskType")
ORLIN_ENUM(Orlin::GameData::TaskEnum::TaskTimeType, "Orlin.GameData.TaskEnum+TaskTimeType")
ORLIN_ENUM(Orlin::GameData::AchievementType, "Orlin.GameData.AchievementType")
ORLIN_ENUM(Orlin::GameData::DailyLoginRewardType, "Orlin.GameData.DailyLoginRewardType")
ORLIN_ENUM(Orlin::GameData::Language, "Orlin.GameData.Language")
