// The engine's copy of a data asset: a new asset of the same class whose saved fields start
// equal to those of the original, field for field from the type registry. The copy is shallow:
// a nested asset held by a shared pointer is shared, a reference still names the same object,
// a list is copied with the same entries. Fields left out of scene data (kNotInScene) or
// streams (kNonSerialized) are not saved, so the copy's start with their default values. The
// copy carries the original's name; its enable hook runs once its fields are in place.
#pragma once

#include <memory>
#include <type_traits>

#include "engine/assets/asset_types.h"

namespace engine {

// Null when the original's class is not registered or cannot be created (abstract).
std::shared_ptr<DataAsset> CopyDataAsset(const DataAsset& original);

template <class T>
requires std::is_base_of_v<DataAsset, T> std::shared_ptr<T> CopyAsset(const T& original) {
  return std::dynamic_pointer_cast<T>(CopyDataAsset(original));
}

}  // namespace engine
