/*
 * Maps each asset class to its resolver in one mutex-guarded table, from which Resolve copies the
 * resolver before calling it.
 */
#include "engine/core/asset_ref.h"

#include <mutex>
#include <unordered_map>

namespace engine {

namespace {
struct Registry {
  std::mutex mutex;
  std::unordered_map<std::type_index, AssetResolvers::Resolver> resolvers;
};
Registry& TheRegistry() {
  // Never deleted, so destructors of other statics can still reach the registry at exit.
  static Registry& registry = *new Registry();
  return registry;
}
}  // namespace

void AssetResolvers::Set(std::type_index type, Resolver resolver) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // An empty resolver, as Unregister passes, erases the entry; stored resolvers are thus never
  // empty and Resolve can call them unchecked.
  if (resolver)
    r.resolvers[type] = std::move(resolver);
  else
    r.resolvers.erase(type);
}

bool AssetResolvers::HasResolver(std::type_index type) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.resolvers.count(type) != 0;
}

std::shared_ptr<void> AssetResolvers::Resolve(std::type_index type, std::string_view path) {
  Resolver resolver;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.resolvers.find(type);
    if (it == r.resolvers.end()) return nullptr;
    resolver = it->second;  // called outside the lock: it may load and register more
  }
  return resolver(path);
}

}  // namespace engine
