/*
 * Clears the static state of the art lists and the tree loader together, on request and on an
 * engine reset.
 */
#include "backend/art/art_lists.h"

#include "engine/core/engine.h"

namespace Orlin::Art {

void ResetArtLists() {
  AnimalSpriteList::Reset();
  AnimalArchetypeList::Reset();
  ItemSpriteList::Reset();
  ItemArchetypeList::Reset();
  MythicalSpriteList::Reset();
  MythicalArchetypeList::Reset();
  OfferIconsList::Reset();
  TreeLoader::Reset();
}

namespace {
// Initialised at program start, which registers the hook without a call from elsewhere.
[[maybe_unused]] const auto kResetHook = engine::Engine::AddResetHook(&ResetArtLists);
}  // namespace

}  // namespace Orlin::Art
