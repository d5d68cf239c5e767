// The persistent state of one habitat item sort: its level, its store of eco points, the animal
// visiting it, the socket it stands in and the consumable running on it, with its game-data row;
// and the set of them saved under "ItemRDB".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "backend/gamedata/booster_data.h"
#include "backend/gamedata/item_data.h"
#include "engine/core/event.h"
#include "engine/core/type_registry.h"
#include "foundation/events/reset_event.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"
#include "world/animals/animal_record.h"
#include "world/audio/sound_effect.h"

namespace Orlin::GameLogic {

class SocketRecord;
class ActiveConsumable;

class ItemRecord : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(ItemRecord);

  static inline Quarn::ResetEvent<ItemRecord*> OnUpgrade;
  static inline Quarn::ResetEvent<ItemRecord*> OnPurchased;
  static inline Quarn::ResetEvent<SocketRecord*> OnAnimalAddedToItem;
  static inline Quarn::ResetEvent<SocketRecord*> OnCurrentAnimalRemoved;
  static inline Quarn::ResetEvent<SocketRecord*> OnEcoPointsUpdate;

  // (the consumable just started, the ID of the socket's row).
  engine::Event<ActiveConsumable*, int> OnConsumableActivated;

  ItemRecord() = default;
  ~ItemRecord() override;
  // A new record of the row at level 1 (no side effects: see Create).
  explicit ItemRecord(std::shared_ptr<GameData::ItemData> row) : settings(std::move(row)) {}
  // A new record that mirrors the bought items to the backend and resumes its consumable.
  static std::shared_ptr<ItemRecord> Create(std::shared_ptr<GameData::ItemData> row);

  const std::shared_ptr<GameData::ItemData>& Settings() const { return settings; }
  void UpdateSettings(std::shared_ptr<GameData::ItemData> row) { settings = std::move(row); }
  int ItemLevel() const { return itemLevel; }
  void SetItemLevel(int level) { itemLevel = level; }
  double CurrentEcoPoints() const { return currentEcoPoints; }
  // Sets the store without events (tests and the catch-up's top-up go through IncreaseEcoPoints).
  void SetCurrentEcoPoints(double points) { currentEcoPoints = points; }
  const std::shared_ptr<AnimalRecord>& CurrentAnimal() const { return currentAnimal; }
  // Points the visitor at another record of the same animal (the manager's, after loading).
  void RepointCurrentAnimal(std::shared_ptr<AnimalRecord> animal) {
    currentAnimal = std::move(animal);
  }
  ActiveConsumable* GetActiveConsumable() const { return activeConsumable.get(); }

  bool IsCurrentlyInSocket() const { return isCurrentlyInSocket; }
  void SetIsCurrentlyInSocket(bool value) { isCurrentlyInSocket = value; }
  int ActiveConsumableId() const { return activeConsumableId; }
  void SetActiveConsumableId(int id) { activeConsumableId = id; }
  int RemainingConsumableDurationInSeconds() const { return remainingConsumableDurationInSeconds; }
  void SetRemainingConsumableDurationInSeconds(int s) { remainingConsumableDurationInSeconds = s; }
  bool SeenInDetail() const { return seenInDetail; }
  void SetSeenInDetail(bool value) { seenInDetail = value; }
  bool ItemUnlocked() const { return itemUnlocked; }
  void SetItemUnlocked(bool value) { itemUnlocked = value; }
  bool HadSignifier() const { return hadSignifier; }
  void SetHadSignifier(bool value) { hadSignifier = value; }
  bool IsBought() const { return isBought; }
  // Buying (true) tracks the item's level and raises OnPurchased; the price is the caller's.
  void SetIsBought(bool value);
  // Whether the current visit was counted toward the visitor's visits.
  bool VisitCounted() const { return visitCounted; }
  void SetVisitCounted(bool value) { visitCounted = value; }
  // The game clock's tick count when the next visit was scheduled (not saved): the visit counts
  // from then, however many frames its scene object takes to appear. Taken once by the visitor.
  void SetScheduledVisitTick(long long tick) { scheduledVisitTick = tick; }
  bool HasScheduledVisitTick() const { return scheduledVisitTick.has_value(); }
  std::optional<long long> TakeScheduledVisitTick() {
    return std::exchange(scheduledVisitTick, std::nullopt);
  }

  // The socket of the current tree the item stands in; none when it stands in none.
  std::shared_ptr<SocketRecord> CurrentSocket() const;
  const std::string& CurrentSocketGuid() const { return currentSocketGUID; }
  void SetCurrentSocket(const SocketRecord* socket);

  // The row's entry for the current level; a stored level beyond a shortened table reads the
  // last entry. Null for a row without levels.
  const GameData::ItemLevelData* CurrentLevelData() const;
  double CurrentCapacity() const;
  // The capacity with the mole's capacity reward.
  double CurrentBoostedCapacity() const;
  float GetBoosterCapacityMultiplier() const;
  double NextUpgradeCost() const;
  int MaxLevel() const;
  bool IsFull() const { return CurrentBoostedCapacity() <= currentEcoPoints; }

  // One level up when a next level exists and the current tree allows it (payment is the
  // caller's).
  void LevelUp();
  // Adds one visit tick's points to the store, up to the boosted capacity (see the source).
  void IncreaseEcoPoints(SocketRecord* socket, double value);
  void ResetCollectedEcoPoints() { currentEcoPoints = 0; }
  // Pays the store's excess over the plain capacity to the player and keeps the capacity.
  void HandleCapacityBoosterExpired(SocketRecord* socket);

  // Sets the visitor and raises OnAnimalAddedToItem (nothing without a socket).
  void SetCurrentAnimal(SocketRecord* socket, std::shared_ptr<AnimalRecord> animal);
  // Ends the visit and raises OnCurrentAnimalRemoved (nothing without a visitor or socket).
  void RemoveCurrentAnimal(SocketRecord* socket);
  // The animals of the last group whose required item level is reached; null when none is.
  const std::vector<GameData::AnimalProbabilityData>* GetAllowedAnimals() const;
  // A species drawn by weight from the allowed animals (None for an empty list).
  GameData::AnimalEnum::AnimalSpecies GetRandomlyWeightedAnimalSpecies() const;
  // The same with the uniform draw `r` in [0, 1] given.
  GameData::AnimalEnum::AnimalSpecies GetRandomlyWeightedAnimalSpecies(float r) const;

  // Starts a consumable with `seconds` left (ending the one running); counts as a use for the
  // tasks.
  void ActivateConsumable(const std::shared_ptr<GameData::ConsumableData>& data, int seconds);
  // Stops the running consumable; its id and seconds left stay for the next placement.
  void StopActiveConsumable();
  // Resumes the stored consumable when its row exists.
  void LoadActiveConsumable();
  // The running consumable's boost as a factor when it targets the visitor, else 0.
  float GetConsumableMultiplier() const;
  bool CheckHasConsumableEffect() const;

  std::string GetLocalizedName() const { return settings ? settings->Name : std::string(); }

  // Equal when both have the same GUID and sort.
  bool operator==(const ItemRecord& other) const;

 private:
  // Starts the consumable's timer without counting a use (a resumed one).
  void StartConsumable(const std::shared_ptr<GameData::ConsumableData>& data, int seconds);

  void HandleConsumableTick(int secondsLeft);
  void HandleConsumableExpired(ActiveConsumable* consumable);
  static void Pay(double amount);

  std::shared_ptr<GameData::ItemData> settings;
  int itemLevel = 1;
  double currentEcoPoints = 0;
  std::shared_ptr<AnimalRecord> currentAnimal;
  bool isCurrentlyInSocket = false;
  std::string currentSocketGUID;
  bool isBought = false;
  int activeConsumableId = 0;
  int remainingConsumableDurationInSeconds = 0;
  Audio::SoundEffect itemUpgradeSfx = Audio::SoundEffect::UPGRADE_ITEM;
  bool seenInDetail = false;
  bool itemUnlocked = false;
  bool hadSignifier = false;
  bool visitCounted = false;
  std::optional<long long> scheduledVisitTick;

  std::shared_ptr<ActiveConsumable> activeConsumable;
};

class ItemRuntimeDatabase : public Quarn::Database::RuntimeDatabase<ItemRecord> {
 public:
  ORLIN_REFLECT(ItemRuntimeDatabase);

  int DataVersion() const { return dataVersion; }
  // Only ever raises the stored version.
  void SetDataVersion(int version) {
    if (version > dataVersion) dataVersion = version;
  }
  // The record of the row's sort, or a new one (made by ItemRecord::Create) added to the set.
  std::shared_ptr<ItemRecord> LoadOrCreate(const std::shared_ptr<GameData::ItemData>& row);
  // The first record (set order) of the row's sort; records without a row are skipped with an
  // error in the log.
  bool TryGetByItemSettings(const GameData::ItemData& row,
                            std::shared_ptr<ItemRecord>& record) const;
  std::vector<std::shared_ptr<ItemRecord>> GetRecords() const { return ToArray(); }

 private:
  int dataVersion = -1;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::ItemRecord)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::ItemRuntimeDatabase)
