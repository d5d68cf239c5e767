/*
 * Runs the rules by which an item gathers eco points, receives visitors and carries a consumable.
 * Points enter through IncreaseEcoPoints, which measures the store against the current level's
 * capacity plus the mole's reward and, in two cases, pays the local player. The level table and
 * the visitor draw both depend on itemLevel, so a level gained can change capacity, cost and the
 * animals that may come. A consumable exists twice, as a running timer object and as a stored id
 * with seconds left; ticks keep the stored seconds current, and that pair is enough to start the
 * timer again.
 */
#include "world/items/item_record.h"

#include <algorithm>
#include <random>

#include "backend/gamedata/game_random.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "progression/progression_seams.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/consumables/active_consumable.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_manager.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::ItemRecord, Quarn::Database::SerializedUnique,
                  "Orlin.GameLogic.Items.ItemRecord")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::ItemRuntimeDatabase,
                  Quarn::Database::RuntimeDatabase<Orlin::GameLogic::ItemRecord>,
                  "Orlin.GameLogic.Items.ItemRuntimeDatabase")

namespace Orlin::GameLogic {

using GameData::MoleRewardsType;

// The running consumable object is left out of this list: LoadActiveConsumable builds it again
// from activeConsumableId and the remaining seconds, so those two must stay in it.
void ItemRecord::Reflect(engine::ClassBuilder<ItemRecord>& b) {
  ORLIN_PRIVATE_FIELDS(b, settings, itemLevel, currentEcoPoints, currentAnimal, isCurrentlyInSocket,
                       currentSocketGUID, isBought, activeConsumableId,
                       remainingConsumableDurationInSeconds, itemUpgradeSfx, seenInDetail,
                       itemUnlocked, hadSignifier, visitCounted)
}

void ItemRuntimeDatabase::Reflect(engine::ClassBuilder<ItemRuntimeDatabase>& b) {
  ORLIN_PRIVATE_FIELDS(b, dataVersion)
}

namespace {
void MirrorItems() {
  if (auto* hub = Backend::BackendManager::Instance()) hub->User().SetItemUserData();
}
int SortOf(const GameData::ItemData& row) {
  return static_cast<int>(row.Sort);
}
}  // namespace

// The consumable is shared and may outlive the record, so its events must drop their handlers here
// or they would call into a destroyed object.
ItemRecord::~ItemRecord() {
  if (activeConsumable) {
    activeConsumable->OnConsumableTick.Remove(this, &ItemRecord::HandleConsumableTick);
    activeConsumable->OnConsumableExpired.Remove(this, &ItemRecord::HandleConsumableExpired);
  }
}

std::shared_ptr<ItemRecord> ItemRecord::Create(std::shared_ptr<GameData::ItemData> row) {
  auto record = std::make_shared<ItemRecord>(std::move(row));
  MirrorItems();
  record->LoadActiveConsumable();
  return record;
}

void ItemRecord::Pay(double amount) {
  LocalPlayer::Instance().AddEcoPoints(amount);
}

// Setting false just stores the flag. Setting true reports the level the item has at that moment,
// so a level set beforehand counts; without a row there is no sort to report and only the event is
// raised.
void ItemRecord::SetIsBought(bool value) {
  isBought = value;
  if (!value) return;
  if (settings)
    AchievementManager::Instance().TrackLevel(GameData::AchievementType::ReachItemLevel,
                                              SortOf(*settings), itemLevel);
  OnPurchased.Invoke(this);
}

// The item stores a GUID and resolves it against the current tree on each call, so a socket that
// belongs to another tree is not found and gives null.
std::shared_ptr<SocketRecord> ItemRecord::CurrentSocket() const {
  if (currentSocketGUID.empty()) return nullptr;
  const auto& tree = TreeManager::Instance().CurrentTree();
  if (!tree || !tree->Sockets()) return nullptr;
  std::shared_ptr<SocketRecord> socket;
  tree->Sockets()->TryGetByGUID(currentSocketGUID, socket);
  return socket;
}

void ItemRecord::SetCurrentSocket(const SocketRecord* socket) {
  currentSocketGUID = socket ? socket->Guid() : std::string();
}

const GameData::ItemLevelData* ItemRecord::CurrentLevelData() const {
  if (!settings || settings->Levels.empty()) return nullptr;
  const int last = static_cast<int>(settings->Levels.size()) - 1;
  // itemLevel is used directly as the index, so level 1 reads the second entry. With three
  // entries, level 7 is clamped to index 2 and level -3 to index 0.
  return &settings->Levels[static_cast<std::size_t>(std::clamp(itemLevel, 0, last))];
}

// Without level data the capacity is 0, and IsFull is then true even for an empty store.
double ItemRecord::CurrentCapacity() const {
  const auto* level = CurrentLevelData();
  return level ? level->Capacity : 0;
}

// Gives the extra share, not a full factor: a reward value of 50 becomes 0.5, and 0 means no
// boost.
float ItemRecord::GetBoosterCapacityMultiplier() const {
  if (!MoleManager::Instance().IsMoleBoosterOfTypeActive(MoleRewardsType::Capacity)) return 0;
  return static_cast<float>(ActiveMoleRewardValue(MoleRewardsType::Capacity)) / 100.0f;
}

double ItemRecord::CurrentBoostedCapacity() const {
  const double capacity = CurrentCapacity();
  return capacity + capacity * GetBoosterCapacityMultiplier();
}

double ItemRecord::NextUpgradeCost() const {
  const auto* level = CurrentLevelData();
  return level ? level->UpgradeCosts : 0;
}

int ItemRecord::MaxLevel() const {
  return settings && !settings->Levels.empty() ? settings->Levels.back().Level : 0;
}

bool ItemRecord::LevelUp() {
  if (!settings) return false;
  const int count = static_cast<int>(settings->Levels.size());
  // Both limits are needed: the row's own maximum, and the table's size, which keeps the lookup of
  // itemLevel + 1 below inside the vector.
  if (itemLevel >= settings->MaxLevel() || itemLevel + 1 >= count) return false;
  const auto& tree = TreeManager::Instance().CurrentTree();
  // Having no current tree counts as tree level 0, so a level that requires 1 or more is refused.
  const int treeLevel = tree ? tree->TreeLevel() : 0;
  if (treeLevel < settings->Levels[static_cast<std::size_t>(itemLevel + 1)].RequiredTreeLevel)
    return false;
  // The level rises before the event, the mirror and the achievement, so that each of them sees
  // the new value.
  itemLevel += 1;
  OnUpgrade.Invoke(this);
  MirrorItems();
  TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::IncreaseItemLevel, 1);
  AchievementManager::Instance().TrackLevel(GameData::AchievementType::ReachItemLevel,
                                            SortOf(*settings), itemLevel);
  if (auto* audio = Audio::OrlinAudioManager::Instance()) audio->PlaySoundEffect(itemUpgradeSfx);
  return true;
}

// Settles any old excess first, then adds the value and clamps. With capacity 100, a store of 140
// and a value of 10, the player is paid 40, the store drops to 100, and the 10 is cut off by the
// clamp.
void ItemRecord::IncreaseEcoPoints(SocketRecord* socket, double value) {
  const double capacity = CurrentBoostedCapacity();
  // A store above the capacity is what an ended capacity reward left: the player gets that
  // excess instead of losing it to the clamp below.
  if (currentEcoPoints > capacity) {
    Pay(currentEcoPoints - capacity);
    currentEcoPoints = capacity;
  }
  currentEcoPoints += value;
  // The comparison is strict: landing exactly on the capacity leaves the store full, and
  // auto-collect waits for the next increase that goes past it.
  if (currentEcoPoints > capacity) {
    currentEcoPoints = capacity;
    if (MoleManager::Instance().IsMoleBoosterOfTypeActive(MoleRewardsType::AutoCollect)) {
      // The socket's listeners run before the payment and the reset, so they still see the full
      // store.
      if (socket) socket->OnBoosterAutoCollect.Invoke();
      Pay(currentEcoPoints);
      currentEcoPoints = 0;
    }
  }
  OnEcoPointsUpdate.Invoke(socket);
}

// Works on the item standing in the given socket, and on this record when there is none. It
// measures against the plain capacity, so the result is the same whether or not the reward still
// counts as active: 130 over a capacity of 100 pays 30.
void ItemRecord::HandleCapacityBoosterExpired(SocketRecord* socket) {
  ItemRecord* item = socket && socket->CurrentItem() ? socket->CurrentItem().get() : this;
  const double excess = item->currentEcoPoints - item->CurrentCapacity();
  if (excess <= 0) return;
  Pay(excess);
  item->currentEcoPoints = item->CurrentCapacity();
}

void ItemRecord::SetCurrentAnimal(SocketRecord* socket, std::shared_ptr<AnimalRecord> animal) {
  if (!socket) return;
  currentAnimal = std::move(animal);
  // The visitCounted flag belongs to one visit; left set, it would mark the new visitor's stay as
  // already counted.
  visitCounted = false;
  OnAnimalAddedToItem.Invoke(socket);
}

void ItemRecord::RemoveCurrentAnimal(SocketRecord* socket) {
  if (!currentAnimal || !socket) return;
  // The visitor is cleared before the event, so listeners already find the item empty.
  currentAnimal.reset();
  visitCounted = false;
  OnCurrentAnimalRemoved.Invoke(socket);
}

const std::vector<GameData::AnimalProbabilityData>* ItemRecord::GetAllowedAnimals() const {
  if (!settings) return nullptr;
  const auto* group = settings->GetAnimalGroupForLevel(itemLevel);
  return group ? &group->Animals : nullptr;
}

GameData::AnimalEnum::AnimalSpecies ItemRecord::GetRandomlyWeightedAnimalSpecies() const {
  std::uniform_real_distribution<float> draw(0.0f, 1.0f);
  return GetRandomlyWeightedAnimalSpecies(draw(GameData::GameRandom::Generator()));
}

// Lays the weights end to end and returns the species whose stretch holds r times their sum.
// Weights 1, 0 and 3 sum to 4: r = 0.25 gives 1, a shared border that goes to the earlier, first
// species, and r = 0.26 gives 1.04, which falls to the third.
GameData::AnimalEnum::AnimalSpecies ItemRecord::GetRandomlyWeightedAnimalSpecies(float r) const {
  const auto* animals = GetAllowedAnimals();
  if (!animals) return GameData::AnimalEnum::AnimalSpecies::None;
  float sum = 0;
  for (const auto& a : *animals) sum += a.Probability;
  const float t = sum * r;
  float total = 0;
  for (const auto& a : *animals) {
    if (total <= t && t <= total + a.Probability) return a.Species;
    total += a.Probability;
  }
  return GameData::AnimalEnum::AnimalSpecies::None;
}

void ItemRecord::ActivateConsumable(const std::shared_ptr<GameData::ConsumableData>& data,
                                    int seconds) {
  StartConsumable(data, seconds);
  // A use of a consumable (a resumed one counts at its first start only).
  TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::ActivateConsumable, 1);
}

void ItemRecord::StartConsumable(const std::shared_ptr<GameData::ConsumableData>& data,
                                 int seconds) {
  activeConsumableId = data ? data->ID : 0;
  remainingConsumableDurationInSeconds = seconds;
  // The new id and seconds are already stored at this point; they survive because stopping the old
  // consumable leaves both fields alone.
  StopActiveConsumable();
  activeConsumable = std::make_shared<ActiveConsumable>(data, seconds);
  activeConsumable->OnConsumableTick.Add(this, &ItemRecord::HandleConsumableTick);
  activeConsumable->OnConsumableExpired.Add(this, &ItemRecord::HandleConsumableExpired);
  // The handlers are attached before activation, so the record hears the timer from its start.
  activeConsumable->Activate();
  const auto socket = CurrentSocket();
  const int socketId = socket && socket->Settings() ? socket->Settings()->ID : 0;
  OnConsumableActivated.Invoke(activeConsumable.get(), socketId);
  if (socket) socket->OnConsumableActivated.Invoke();
}

void ItemRecord::StopActiveConsumable() {
  if (!activeConsumable) return;
  // Moving the pointer out first means the record shows no running consumable while Deactivate
  // runs, and a nested call to this method returns at once.
  auto consumable = std::move(activeConsumable);
  consumable->Deactivate();
  consumable->OnConsumableTick.Remove(this, &ItemRecord::HandleConsumableTick);
  consumable->OnConsumableExpired.Remove(this, &ItemRecord::HandleConsumableExpired);
}

// An id of 0 or one whose row is gone starts nothing and stops whatever is running. The stored id
// and seconds are not cleared in that case.
void ItemRecord::LoadActiveConsumable() {
  std::shared_ptr<GameData::ConsumableData> data;
  if (activeConsumableId != 0)
    data = InventoryManager::Instance().GetConsumableById(activeConsumableId);
  if (data) {
    StartConsumable(data, remainingConsumableDurationInSeconds);
    return;
  }
  StopActiveConsumable();
}

void ItemRecord::HandleConsumableTick(int secondsLeft) {
  remainingConsumableDurationInSeconds = secondsLeft;
}

void ItemRecord::HandleConsumableExpired(ActiveConsumable* consumable) {
  // An event from a consumable that has since been replaced must not wipe the id and seconds of
  // its successor.
  if (!activeConsumable || activeConsumable.get() != consumable) return;
  // The consumable is still inside its own event: it goes once that call is over.
  engine::MainThreadQueue::Post([expired = std::move(activeConsumable)] {});
  activeConsumableId = 0;
  remainingConsumableDurationInSeconds = 0;
  if (const auto socket = CurrentSocket()) socket->OnConsumableExpired.Invoke();
}

// The target values are compared with the visitor's type or species as integers, so these two
// kinds need a visitor. Other target kinds apply even to an item without one.
bool ItemRecord::CheckHasConsumableEffect() const {
  if (!activeConsumable) return false;
  const auto target = activeConsumable->TargetInformation();
  const std::vector<int>& targets = target.second;
  const auto* visitor = currentAnimal ? currentAnimal->Settings().get() : nullptr;
  auto contains = [&targets](int value) {
    return std::find(targets.begin(), targets.end(), value) != targets.end();
  };
  switch (target.first) {
    case GameData::ConsumableTargetType::AnimalType:
      return visitor && contains(static_cast<int>(visitor->Type));
    case GameData::ConsumableTargetType::AnimalFamily:
      return visitor && contains(static_cast<int>(visitor->Species));
    default:
      return true;
  }
}

// Returns the whole percentage as a factor, so a boost of 150 gives 1.5.
float ItemRecord::GetConsumableMultiplier() const {
  if (!CheckHasConsumableEffect()) return 0;
  return static_cast<float>(activeConsumable->BoostPercentage()) / 100.0f;
}

// Two records without a row are equal when their GUIDs match; a record with a row never equals one
// without.
bool ItemRecord::operator==(const ItemRecord& other) const {
  if (Guid() != other.Guid()) return false;
  if (!settings || !other.settings) return !settings && !other.settings;
  return settings->Sort == other.settings->Sort;
}

std::shared_ptr<ItemRecord> ItemRuntimeDatabase::LoadOrCreate(
    const std::shared_ptr<GameData::ItemData>& row) {
  std::shared_ptr<ItemRecord> record;
  // A null row has no sort to look up, so it skips the search and gets a new record on every call.
  if (row && TryGetByItemSettings(*row, record)) return record;
  record = ItemRecord::Create(row);
  Add(record);
  return record;
}

bool ItemRuntimeDatabase::TryGetByItemSettings(const GameData::ItemData& row,
                                               std::shared_ptr<ItemRecord>& record) const {
  record = FirstWithRow(
      [](const auto& r) { return r.Settings(); },
      [&row](const auto& data) { return data.Sort == row.Sort; },
      "There is an Item inside the Item runtime database that does not map to an asset.");
  return record != nullptr;
}

}  // namespace Orlin::GameLogic
