#include "platform/core/resource_asset.h"

#include <utility>

#include "engine/core/engine.h"

namespace Quarn {

namespace {

ResourceLoading::Loader& CurrentLoader() {
  static ResourceLoading::Loader loader;
  static const bool hooked = [] {
    engine::Engine::AddResetHook([] { loader = nullptr; });
    return true;
  }();
  (void)hooked;
  return loader;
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
