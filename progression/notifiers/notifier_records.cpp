/*
 * Registers the badge classes and their record set under dotted type names and lists the private
 * fields that reflection exposes for each. The target id is listed once, on the abstract base, and
 * a derived class adds just the fields it declares itself.
 */
#include "progression/notifiers/notifier_records.h"

ORLIN_CLASS(Orlin::GameLogic::AbstractNotifier, "Orlin.GameLogic.Notifiers.AbstractNotifier")
ORLIN_CLASS(Orlin::GameLogic::AchievementNotifier, "Orlin.GameLogic.Notifiers.AchievementNotifier")
ORLIN_CLASS(Orlin::GameLogic::AnimalNotifier, "Orlin.GameLogic.Notifiers.AnimalNotifier")
ORLIN_CLASS(Orlin::GameLogic::DailyShopVisitNotifier,
            "Orlin.GameLogic.Notifiers.DailyShopVisitNotifier")
ORLIN_CLASS(Orlin::GameLogic::FreeOfferNotifier, "Orlin.GameLogic.Notifiers.FreeOfferNotifier")
ORLIN_CLASS(Orlin::GameLogic::ItemNotifier, "Orlin.GameLogic.Notifiers.ItemNotifier")
ORLIN_CLASS(Orlin::GameLogic::MythicalNotifier, "Orlin.GameLogic.Notifiers.MythicalNotifier")
ORLIN_CLASS(Orlin::GameLogic::TaskNotifier, "Orlin.GameLogic.Notifiers.TaskNotifier")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::NotifierRuntimeDatabase,
                  Quarn::Database::RuntimeDatabase<Orlin::GameLogic::AbstractNotifier>,
                  "Orlin.GameLogic.Notifiers.NotifierRuntimeDatabase")

namespace Orlin::GameLogic {

// The target id is half of a badge's identity, the class being the other half.
void AbstractNotifier::Reflect(engine::ClassBuilder<AbstractNotifier>& b) {
  ORLIN_PRIVATE_FIELDS(b, targetId)
}
// These five classes declare no fields of their own, so their bodies stay empty.
void AchievementNotifier::Reflect(engine::ClassBuilder<AchievementNotifier>&) {}
void DailyShopVisitNotifier::Reflect(engine::ClassBuilder<DailyShopVisitNotifier>&) {}
void FreeOfferNotifier::Reflect(engine::ClassBuilder<FreeOfferNotifier>&) {}
void MythicalNotifier::Reflect(engine::ClassBuilder<MythicalNotifier>&) {}
void TaskNotifier::Reflect(engine::ClassBuilder<TaskNotifier>&) {}
// A new private field in a badge class has to be named in its Reflect as well, or reflection does
// not know of it.
void AnimalNotifier::Reflect(engine::ClassBuilder<AnimalNotifier>& b) {
  ORLIN_PRIVATE_FIELDS(b, targetAnimalType)
}
void ItemNotifier::Reflect(engine::ClassBuilder<ItemNotifier>& b) {
  ORLIN_PRIVATE_FIELDS(b, targetItemType)
}
// Lists only the version declared by this class; the badges themselves belong to the
// RuntimeDatabase base.
void NotifierRuntimeDatabase::Reflect(engine::ClassBuilder<NotifierRuntimeDatabase>& b) {
  ORLIN_PRIVATE_FIELDS(b, dataVersion)
}

}  // namespace Orlin::GameLogic
