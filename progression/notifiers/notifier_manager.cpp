/*
 * Keeps the persistent badges in two views that share the same objects: notifierRDB, which is what
 * gets saved, and sortedNotifiers, which groups them by class for quick questions. Loading fills
 * the grouping from the record set; registering and releasing change both and then raise an event
 * with the class name. Questions about one exact badge search the record set, while questions
 * about a class or its animal or item type go through ListOf to the grouping. A change made to one
 * view alone would let these answers disagree.
 */
#include "progression/notifiers/notifier_manager.h"

#include <algorithm>
#include <cctype>

#include "backend/gamedata/game_data_names.h"
#include "engine/core/log.h"
#include "foundation/serialization/stash_manager.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::GameLogic {

namespace {

// At most nine digits pass, so std::stoi can neither throw nor overflow: 999999999 fits an int,
// while a ten-digit text might not. Empty text and "-1" are refused.
bool IsNumber(const std::string& text) {
  return !text.empty() && text.size() < 10 &&
         std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

NotifierManager::~NotifierManager() {
  // The clock holds this object as a savable, so it has to let go before the object dies; the
  // check covers a clock that is gone first.
  if (OrlinTimeManager::Exists()) OrlinTimeManager::Instance().RemoveSavable(this);
}

void NotifierManager::OnCreated() {
  Initialize();
  OrlinTimeManager::Instance().AddSavable(this);
}

// Runs in two stages with a flag each. If the clock is not ready, loaded is already true and
// isInitialized still false, so the next call skips the loading and goes straight to the shop
// badge.
void NotifierManager::Initialize() {
  if (isInitialized) return;
  if (!loaded) {
    notifierRDB =
        Quarn::StashManager::GetObject(kRecordKey, std::make_shared<NotifierRuntimeDatabase>());
    if (!notifierRDB) notifierRDB = std::make_shared<NotifierRuntimeDatabase>();
    // Renaming comes before grouping and is stored at once, so later loads find names and have
    // nothing to convert.
    if (RenameNumericTargets()) Save();
    sortedNotifiers.clear();
    // Loaded badges are grouped without raising NotifierRegistered.
    for (const auto& badge : *notifierRDB) sortedNotifiers[badge->NotifierClass()].push_back(badge);
    loaded = true;
  }
  // The day's shop badge needs the game clock: before it runs, a later call completes the start.
  OrlinTimeManager& clock = OrlinTimeManager::Instance();
  if (!clock.IsInitialized()) return;
  const engine::DateTime last =
      Quarn::StashManager::GetDateTime(LAST_DAILY_SHOP_VISIT_NOTIFIER_REGISTERED_KEY);
  if (!clock.IsTimeFromToday(last)) {
    RegisterNotifier(DailyShopVisitNotifier::kClass, DAILY_SHOP_VISIT_NOTIFIER_ID, AnimalType::None,
                     kAnyItemType);
    // The date is stored even when RegisterNotifier found the badge already there. A badge
    // released later the same day therefore stays away until the day changes.
    Quarn::StashManager::SetDateTime(LAST_DAILY_SHOP_VISIT_NOTIFIER_REGISTERED_KEY,
                                     clock.CurrentTime());
  }
  isInitialized = true;
}

// Clears only the flags: the badges stay readable until the next Initialize replaces them.
void NotifierManager::Shutdown() {
  isInitialized = false;
  loaded = false;
}

bool NotifierManager::RenameNumericTargets() {
  bool renamed = false;
  for (const auto& badge : *notifierRDB) {
    // Task badges use numeric ids on purpose ("12" for task 12), so only animal and item badges
    // are renamed below.
    if (!IsNumber(badge->TargetId())) continue;
    const int number = std::stoi(badge->TargetId());
    if (dynamic_cast<AnimalNotifier*>(badge.get()) != nullptr) {
      badge->SetTargetId(
          GameData::NameOf(static_cast<GameData::AnimalEnum::AnimalSpecies>(number)));
      renamed = true;
    } else if (dynamic_cast<ItemNotifier*>(badge.get()) != nullptr) {
      badge->SetTargetId(GameData::NameOf(static_cast<GameData::ItemEnum::ItemSort>(number)));
      renamed = true;
    }
  }
  return renamed;
}

// Returns null for an unknown class, for an animal badge with AnimalType::None and for an item
// badge with kAnyItemType, since those two values mean "any" in the queries.
std::shared_ptr<AbstractNotifier> NotifierManager::Create(const std::string& notifierClass,
                                                          const std::string& targetId,
                                                          AnimalType animalType,
                                                          int itemType) const {
  if (notifierClass == AchievementNotifier::kClass)
    return std::make_shared<AchievementNotifier>(targetId);
  if (notifierClass == TaskNotifier::kClass) return std::make_shared<TaskNotifier>(targetId);
  if (notifierClass == DailyShopVisitNotifier::kClass)
    return std::make_shared<DailyShopVisitNotifier>(targetId);
  if (notifierClass == FreeOfferNotifier::kClass)
    return std::make_shared<FreeOfferNotifier>(targetId);
  if (notifierClass == MythicalNotifier::kClass)
    return std::make_shared<MythicalNotifier>(targetId);
  if (notifierClass == AnimalNotifier::kClass && animalType != AnimalType::None)
    return std::make_shared<AnimalNotifier>(targetId, animalType);
  if (notifierClass == ItemNotifier::kClass && itemType != kAnyItemType)
    return std::make_shared<ItemNotifier>(targetId,
                                          static_cast<GameData::ItemEnum::ItemType>(itemType));
  return nullptr;
}

void NotifierManager::RegisterNotifier(const std::string& notifierClass,
                                       const std::string& targetId, AnimalType animalType,
                                       int itemType) {
  // Creates an empty group if the class has none, even when nothing is added afterwards. This is
  // why readers test for an empty list as well as for a missing one.
  auto& list = sortedNotifiers[notifierClass];
  if (HasNotifier(notifierClass, targetId)) return;
  auto badge = Create(notifierClass, targetId, animalType, itemType);
  if (!badge) {
    engine::Debug::LogWarning("Couldn't register a notifier of type Orlin.GameLogic.Notifiers." +
                              notifierClass);
    return;
  }
  notifierRDB->Add(badge);
  list.push_back(badge);
  // Raised last, so that listeners asking about the badge find it in both views.
  NotifierRegistered.Invoke(notifierClass);
}

bool NotifierManager::HasNotifier(const std::string& notifierClass,
                                  const std::string& targetId) const {
  return notifierRDB->FindFirst([&](const std::shared_ptr<AbstractNotifier>& badge) {
    return badge->SameBadge(notifierClass, targetId);
  }) != nullptr;
}

void NotifierManager::ReleaseNotifier(const std::string& notifierClass,
                                      const std::string& targetId) {
  auto list = sortedNotifiers.find(notifierClass);
  if (list == sortedNotifiers.end() || list->second.empty()) return;
  const auto badge = notifierRDB->FindFirst([&](const std::shared_ptr<AbstractNotifier>& b) {
    return b->SameBadge(notifierClass, targetId);
  });
  if (!badge) return;
  // Compares pointers, which works because both views hold the same object.
  std::erase(list->second, badge);
  notifierRDB->Remove(badge);
  NotifierReleased.Invoke(notifierClass);
}

void NotifierManager::ReleaseAllNotifiersOfType(const std::string& notifierClass) {
  // Leaves early when there is nothing to remove, so no event is raised and the lookup below adds
  // no empty group.
  if (!HasNotifiersOfType(notifierClass)) return;
  auto& list = sortedNotifiers[notifierClass];
  for (auto it = list.rbegin(); it != list.rend(); ++it) notifierRDB->Remove(*it);
  list.clear();
  NotifierReleased.Invoke(notifierClass);
}

// The pointer leads into the map itself: other classes may be added meanwhile, but ClearRecords or
// a new load ends its life.
const std::vector<std::shared_ptr<AbstractNotifier>>* NotifierManager::ListOf(
    const std::string& notifierClass) const {
  const auto it = sortedNotifiers.find(notifierClass);
  return it == sortedNotifiers.end() ? nullptr : &it->second;
}

// The animal type counts only for animal badges and the item type only for item badges; other
// classes ignore both.
bool NotifierManager::HasNotifiersOfType(const std::string& notifierClass, AnimalType animalType,
                                         int itemType) const {
  const auto* list = ListOf(notifierClass);
  if (!list) return false;
  if (notifierClass == AnimalNotifier::kClass) return HasAnimalNotifier(animalType);
  if (notifierClass == ItemNotifier::kClass) return HasItemNotifier(itemType);
  return !list->empty();
}

bool NotifierManager::HasAnimalNotifier(AnimalType type) const {
  const auto* list = ListOf(AnimalNotifier::kClass);
  if (!list) return false;
  if (type == AnimalType::None) return !list->empty();
  return std::any_of(list->begin(), list->end(), [type](const auto& badge) {
    // The cast relies on the grouping: a badge sits under the name its own NotifierClass()
    // returns.
    return static_cast<const AnimalNotifier&>(*badge).TargetAnimalType() == type;
  });
}

bool NotifierManager::HasItemNotifier(int itemType) const {
  const auto* list = ListOf(ItemNotifier::kClass);
  if (!list) return false;
  if (itemType == kAnyItemType) return !list->empty();
  return std::any_of(list->begin(), list->end(), [itemType](const auto& badge) {
    return static_cast<int>(static_cast<const ItemNotifier&>(*badge).TargetItemType()) == itemType;
  });
}

// Here None is no wildcard: type and target id must both match the same badge.
bool NotifierManager::HasSpecificAnimalNotfier(AnimalType type, const std::string& targetId) const {
  const auto* list = ListOf(AnimalNotifier::kClass);
  if (!list) return false;
  return std::any_of(list->begin(), list->end(), [&](const auto& badge) {
    return static_cast<const AnimalNotifier&>(*badge).TargetAnimalType() == type &&
           badge->TargetId() == targetId;
  });
}

// Raises no NotifierReleased, so listeners are not told of the emptied classes.
void NotifierManager::ClearRecords() {
  notifierRDB->Clear();
  sortedNotifiers.clear();
}

void NotifierManager::Save() {
  Quarn::StashManager::SetObject(kRecordKey, notifierRDB);
}

}  // namespace Orlin::GameLogic
