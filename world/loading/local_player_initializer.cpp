/*
 * Hands scene start-up to the LocalPlayer singleton from OnAwake; the type keeps no state, so
 * Reflect registers no fields.
 */
#include "world/loading/local_player_initializer.h"

#include "world/player/local_player.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::LocalPlayerInitializer, Quarn::CachedSceneBehaviour,
                  "Orlin.GameLogic.LocalPlayerInitializer")

namespace Orlin::GameLogic {

void LocalPlayerInitializer::Reflect(engine::ClassBuilder<LocalPlayerInitializer>&) {}

void LocalPlayerInitializer::OnAwake() {
  LocalPlayer::Instance().Load();
}

}  // namespace Orlin::GameLogic
