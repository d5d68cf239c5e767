#include "platform/core/resource_asset.h"

#include <utility>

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

engine::Object* ResourceLoading::Load(std::string_view name) {
  if (const Loader& loader = CurrentLoader()) return loader(name);
  return nullptr;
}

}  // namespace Quarn
