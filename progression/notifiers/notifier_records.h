// The "new" badges: one persistent record per badge class and target id, saved under
// "NotifierRDB" with their class names; and the set that holds them.
#pragma once

#include <string>

#include "backend/gamedata/game_data_enums.h"
#include "engine/core/type_registry.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"

namespace Orlin::GameLogic {

// Base of the badges: the class name from NotifierClass() and the target id together identify one,
// and derived classes may add a type to filter by.
class AbstractNotifier : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(AbstractNotifier);

  AbstractNotifier() = default;
  explicit AbstractNotifier(std::string target) : targetId(std::move(target)) {}
  ~AbstractNotifier() override = default;

  const std::string& TargetId() const { return targetId; }
  // Changes the badge's identity but not its group, since grouping goes by class alone. The
  // manager uses it to turn old numeric ids into names.
  void SetTargetId(std::string target) { targetId = std::move(target); }
  // The badge's class name ("TaskNotifier"), the registry's short name of the record's class.
  virtual const char* NotifierClass() const = 0;
  // The same badge: exactly the same class and the same target id.
  bool SameBadge(const std::string& notifierClass, const std::string& target) const {
    // Compares text, not pointers, and case counts. "TaskNotifier" with "12" and "TaskNotifier"
    // with "new_task_available" are two badges.
    return notifierClass == NotifierClass() && target == targetId;
  }

 private:
  // Text even where the source is a number, as with task ids.
  std::string targetId;
};

// Writes a badge class that carries nothing beyond its target id. #Name turns the class name into
// the text of kClass, so the two cannot drift apart, and the using line brings in the constructor
// that takes a target.
#define ORLIN_NOTIFIER_CLASS(Name)                                \
  class Name : public AbstractNotifier {                          \
   public:                                                        \
    ORLIN_REFLECT(Name);                                          \
    using AbstractNotifier::AbstractNotifier;                     \
    static constexpr const char* kClass = #Name;                  \
    const char* NotifierClass() const override { return kClass; } \
  };

// A further class also needs a branch in NotifierManager::Create, or registering it ends in the
// warning.
ORLIN_NOTIFIER_CLASS(AchievementNotifier)
ORLIN_NOTIFIER_CLASS(DailyShopVisitNotifier)
ORLIN_NOTIFIER_CLASS(FreeOfferNotifier)
ORLIN_NOTIFIER_CLASS(MythicalNotifier)
ORLIN_NOTIFIER_CLASS(TaskNotifier)
#undef ORLIN_NOTIFIER_CLASS

class AnimalNotifier : public AbstractNotifier {
 public:
  ORLIN_REFLECT(AnimalNotifier);
  static constexpr const char* kClass = "AnimalNotifier";

  AnimalNotifier() = default;
  AnimalNotifier(std::string target, GameData::AnimalEnum::AnimalType type)
      : AbstractNotifier(std::move(target)), targetAnimalType(type) {}
  const char* NotifierClass() const override { return kClass; }
  GameData::AnimalEnum::AnimalType TargetAnimalType() const { return targetAnimalType; }

 private:
  // None marks a default-constructed badge; Create refuses to build one with it.
  GameData::AnimalEnum::AnimalType targetAnimalType = GameData::AnimalEnum::AnimalType::None;
};

// Like AnimalNotifier, but filtered by item type. The manager passes that type as an int so that
// -1 can mean any, and casts it to the enum when it creates the badge.
class ItemNotifier : public AbstractNotifier {
 public:
  ORLIN_REFLECT(ItemNotifier);
  static constexpr const char* kClass = "ItemNotifier";

  ItemNotifier() = default;
  ItemNotifier(std::string target, GameData::ItemEnum::ItemType type)
      : AbstractNotifier(std::move(target)), targetItemType(type) {}
  const char* NotifierClass() const override { return kClass; }
  GameData::ItemEnum::ItemType TargetItemType() const { return targetItemType; }

 private:
  GameData::ItemEnum::ItemType targetItemType = GameData::ItemEnum::ItemType::None;
};

class NotifierRuntimeDatabase : public Quarn::Database::RuntimeDatabase<AbstractNotifier> {
 public:
  ORLIN_REFLECT(NotifierRuntimeDatabase);

  int DataVersion() const { return dataVersion; }
  // Only raises the version.
  void SetDataVersion(int version) {
    // A lower or equal version is ignored: from 3, setting 2 keeps 3 and setting 5 gives 5.
    if (version > dataVersion) dataVersion = version;
  }

 private:
  // Starts below zero so that version 0 already counts as a raise.
  int dataVersion = -1;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::AbstractNotifier)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::AchievementNotifier)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::AnimalNotifier)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::DailyShopVisitNotifier)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::FreeOfferNotifier)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::ItemNotifier)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::MythicalNotifier)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::TaskNotifier)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::NotifierRuntimeDatabase)
