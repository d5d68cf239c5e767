/*
 * Registers the non-template asset classes and holds the play-mode check that the database
 * template calls before it builds its id dictionary or looks up an id.
 */
#include "foundation/assets/object_database.h"

ORLIN_DEFINE_TYPE(Quarn::Database::IdAsset, engine::DataAsset, "Quarn.Database.IdAsset")
ORLIN_DEFINE_TYPE(Quarn::Database::AbstractObjectDatabase, engine::DataAsset,
                  "Quarn.Database.AbstractObjectDatabase")

namespace Quarn::Database {

void IdAsset::Reflect(engine::ClassBuilder<IdAsset>& b) {
  // The id is saved with the asset although the field is private.
  b.Field<&IdAsset::id_>("id", engine::kNoFlags, engine::Access::Private);
}

void AbstractObjectDatabase::Reflect(engine::ClassBuilder<AbstractObjectDatabase>&) {}

namespace detail {
void RequirePlaying() {
  if (!engine::Application::IsPlaying())
    throw PlayingOnlyException("Object databases are only looked up while the game plays.");
}
}  // namespace detail

}  // namespace Quarn::Database
