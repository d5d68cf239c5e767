#include "foundation/pools/object_pool_manager.h"

namespace Quarn {

std::unordered_map<std::type_index, std::unique_ptr<IObjectPool>>& ObjectPoolManager::Pools() {
  static auto* pools = new std::unordered_map<std::type_index, std::unique_ptr<IObjectPool>>();
  return *pools;
}

void ObjectPoolManager::ReturnObject(std::unique_ptr<IPoolObject> obj) {
  if (!obj) return;
  const IPoolObject& object = *obj;  // typeid of a named object: no side effects to evaluate
  auto it = Pools().find(std::type_index(typeid(object)));
  if (it == Pools().end()) return;  // no pool of this exact class: the object is dropped
  it->second->Free(std::move(obj));
}

}  // namespace Quarn
