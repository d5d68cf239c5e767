// The loader of a data asset class for asset references: a resource ("Audio/Click") or the
// asset of a bundle ("bundle:sounds/Click"); none for a sub-asset path.
#pragma once

#include <memory>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_loaders.h"
#include "engine/assets/resources.h"

namespace Quarn {

template <class T>
std::shared_ptr<T> LoadDataAsset(const engine::AssetPath& path) {
  if (!path.sub.empty()) return nullptr;
  if (path.bundle.empty()) return engine::Resources::Load<T>(path.name);
  auto bundle = engine::AssetBundle::LoadFromFile("AssetBundles/" + path.bundle);
  return bundle ? bundle->LoadAsset<T>(path.name) : nullptr;
}

}  // namespace Quarn
