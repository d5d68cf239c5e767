/*
 * Finds data assets by name through the installed loader, or in the engine's resources when there
 * is none.
 */
#include "platform/core/resource_asset.h"

#include <utility>

#include "engine/assets/resources.h"
#include "platform/core/engine_reset_static.h"

namespace Quarn {

namespace {

ResourceLoading::Loader& CurrentLoader() {
  static EngineResetStatic<ResourceLoading::Loader> loader;
  return *loader;
}

}  // namespace

void ResourceLoading::SetLoader(Loader loader) {
  CurrentLoader() = std::move(loader);
}

std::shared_ptr<engine::Object> ResourceLoading::Load(std::string_view name) {
  // An empty std::function tests false, which is how setting an empty loader brings the engine's
  // lookup back.
  if (const Loader& loader = CurrentLoader()) return loader(name);
  return engine::Resources::Load(name, engine::AssetKind::Data).object;
}

}  // namespace Quarn
