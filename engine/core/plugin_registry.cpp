/*
 * Keeps plug-ins in one process-wide map from type name to shared object and lets callers run
 * their operations by name. The registry functions that touch the map hold its mutex throughout,
 * whereas PluginObject has no lock of its own. Invoke works out the kinds of its arguments and
 * needs an overload with an equal list, without conversions. Find returns a shared pointer, so a
 * plug-in a caller holds outlives its removal from the map.
 */
#include "engine/core/plugin_registry.h"

#include <algorithm>
#include <map>

#include "engine/core/engine.h"

namespace engine {

namespace {

struct Registry {
  std::mutex mutex;
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, std::shared_ptr<PluginObject>, std::less<>> plugins;
};

Registry& R() {
  static Registry* registry = new Registry;  // never destroyed: used up to the end of the run
  return *registry;
}

// Initialised at load for its side effect, adding the hook that empties the registry on reset.
const bool clearedOnReset = [] {
  Engine::AddResetHook([] { PluginRegistry::Clear(); });
  return true;
}();

}  // namespace

PluginValueKind KindOf(const PluginValue& value) {
  // Works only while PluginValueKind lists its values in the order of the variant's alternatives:
  // a std::int64_t has index 2, which is Int. A new alternative needs its kind at the same
  // position.
  return static_cast<PluginValueKind>(value.index());
}

void PluginObject::AddOperation(std::string name, std::vector<PluginValueKind> parameters,
                                Operation op) {
  for (Overload& o : operations_) {
    if (o.name == name && o.parameters == parameters) {
      // Replacing in place keeps each name and kind list unique, so the first match in Find is the
      // only one.
      o.op = std::move(op);
      return;
    }
  }
  operations_.push_back({std::move(name), std::move(parameters), std::move(op)});
}

bool PluginObject::HasOperation(std::string_view name) const {
  return std::any_of(operations_.begin(), operations_.end(),
                     [&](const Overload& o) { return o.name == name; });
}

bool PluginObject::HasOperation(std::string_view name,
                                const std::vector<PluginValueKind>& parameters) const {
  return Find(name, parameters) != nullptr;
}

// The returned pointer is valid only until AddOperation next grows the vector.
const PluginObject::Overload* PluginObject::Find(std::string_view name,
                                                 const std::vector<PluginValueKind>& kinds) const {
  for (const Overload& o : operations_)
    if (o.name == name && o.parameters == kinds) return &o;
  return nullptr;
}

std::optional<PluginValue> PluginObject::Invoke(std::string_view name,
                                                const std::vector<PluginValue>& args) const {
  std::vector<PluginValueKind> kinds;
  kinds.reserve(args.size());
  for (const PluginValue& a : args) kinds.push_back(KindOf(a));
  const Overload* o = Find(name, kinds);
  // An operation stored as an empty function counts as absent, since calling it would throw. One
  // that returns the empty value still gives a filled optional.
  if (!o || !o->op) return std::nullopt;
  return o->op(args);
}

void PluginRegistry::Register(std::shared_ptr<PluginObject> plugin) {
  if (!plugin) return;
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  std::string name = plugin->TypeName();
  r.plugins[std::move(name)] = std::move(plugin);
}

void PluginRegistry::Unregister(std::string_view typeName) {
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  if (auto it = r.plugins.find(typeName); it != r.plugins.end()) r.plugins.erase(it);
}

std::shared_ptr<PluginObject> PluginRegistry::Find(std::string_view typeName) {
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  auto it = r.plugins.find(typeName);
  return it == r.plugins.end() ? nullptr : it->second;
}

std::size_t PluginRegistry::Count() {
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  return r.plugins.size();
}

void PluginRegistry::Clear() {
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  // A plug-in whose last reference is dropped here is destroyed with the mutex held, so its
  // destructor must not call the registry.
  r.plugins.clear();
}

}  // namespace engine
