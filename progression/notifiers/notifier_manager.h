// The registry of "new" badges: badges by class and target id, saved under "NotifierRDB",
// grouped by class in memory, announced per class when they come and go. Registered by the
// game when something new happens (an animal, an item, a task reward...), released when the
// player has looked at or claimed it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "engine/core/event.h"
#include "progression/notifiers/notifier_records.h"
#include "foundation/core/abstract_singleton.h"
#include "world/time/i_savable.h"

namespace Orlin::GameLogic {

class NotifierManager : public Quarn::AbstractSingleton<NotifierManager>, public ISavable {
 public:
  static constexpr const char* kRecordKey = "NotifierRDB";
  static constexpr const char* GENERIC_NEW_TASK_NOTIFIER_ID = "new_task_available";
  static constexpr const char* DAILY_SHOP_VISIT_NOTIFIER_ID = "daily_shop_visit_notifier";
  static constexpr const char* LAST_DAILY_SHOP_VISIT_NOTIFIER_REGISTERED_KEY =
      "last_daily_shop_visit_notifier_registered";
  using AnimalType = GameData::AnimalEnum::AnimalType;
  static constexpr int kAnyItemType = -1;

  // The class of the badges added or removed.
  engine::Event<const std::string&> NotifierRegistered;
  engine::Event<const std::string&> NotifierReleased;

  ~NotifierManager() override;

  // Loads the badges and registers the day's shop badge once a day; again only after Shutdown
  // (the next Initialize loads the record set again). Before the game clock runs it only loads.
  void Initialize();
  void Shutdown();
  bool IsInitialized() const { return isInitialized; }

  // Adds the badge unless one of exactly that class and target id exists; raises
  // NotifierRegistered. An animal badge needs a type, an item badge an item type (else a
  // warning and nothing).
  void RegisterNotifier(const std::string& notifierClass, const std::string& targetId,
                        AnimalType animalType, int itemType);
  // Removes that badge when it exists; raises NotifierReleased.
  void ReleaseNotifier(const std::string& notifierClass, const std::string& targetId);
  // Removes every badge of the class; one NotifierReleased when there were any.
  void ReleaseAllNotifiersOfType(const std::string& notifierClass);

  bool HasNotifiersOfType(const std::string& notifierClass,
                          AnimalType animalType = AnimalType::None,
                          int itemType = kAnyItemType) const;
  bool HasAnimalNotifier(AnimalType type) const;
  bool HasItemNotifier(int itemType) const;
  bool HasSpecificAnimalNotfier(AnimalType type, const std::string& targetId) const;
  bool HasNotifier(const std::string& notifierClass, const std::string& targetId) const;

  const std::shared_ptr<NotifierRuntimeDatabase>& NotifierRDB() const { return notifierRDB; }
  // Empties the record set and the grouping (the reset of all record sets).
  void ClearRecords();

  // ISavable: the badges under "NotifierRDB", for the next commit of the store.
  void Save() override;

 private:
  friend class Quarn::AbstractSingleton<NotifierManager>;
  NotifierManager() = default;
  void OnCreated() override;
  std::shared_ptr<AbstractNotifier> Create(const std::string& notifierClass,
                                           const std::string& targetId, AnimalType animalType,
                                           int itemType) const;
  // Older saves named species and sorts by number: their names now, once.
  bool RenameNumericTargets();
  const std::vector<std::shared_ptr<AbstractNotifier>>* ListOf(
      const std::string& notifierClass) const;

  std::map<std::string, std::vector<std::shared_ptr<AbstractNotifier>>> sortedNotifiers;
  bool isInitialized = false;
  bool loaded = false;
  std::shared_ptr<NotifierRuntimeDatabase> notifierRDB =
      std::make_shared<NotifierRuntimeDatabase>();
};

}  // namespace Orlin::GameLogic
