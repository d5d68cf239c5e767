// Optional native plug-ins, found by their type name at run time. A plug-in is an object with
// named operations; an operation may be overloaded and is then chosen by the exact kinds of the
// arguments. This build ships no plug-in, so the registry starts empty; tests and platform
// layers register their own. The registry is emptied whenever the engine is reset.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class PluginObject;

// A value passed to or returned by a plug-in operation; the empty state stands for "nothing".
using PluginValue = std::variant<std::monostate, bool, std::int64_t, double, std::string,
                                 std::vector<std::string>, std::shared_ptr<PluginObject>>;

enum class PluginValueKind { None, Bool, Int, Double, String, StringList, Object };

PluginValueKind KindOf(const PluginValue& value);

class PluginObject {
 public:
  using Operation = std::function<PluginValue(const std::vector<PluginValue>& args)>;

  explicit PluginObject(std::string typeName) : typeName_(std::move(typeName)) {}

  const std::string& TypeName() const { return typeName_; }

  // Adds an operation, or replaces the one with the same name and parameter kinds.
  void AddOperation(std::string name, std::vector<PluginValueKind> parameters, Operation op);
  // True when an operation of that name exists (with any parameters).
  bool HasOperation(std::string_view name) const;
  // True when an operation of that name takes exactly these parameter kinds.
  bool HasOperation(std::string_view name, const std::vector<PluginValueKind>& parameters) const;
  // Calls the operation whose name and parameter kinds match the arguments; nothing when there
  // is none. Exceptions thrown by the operation reach the caller.
  std::optional<PluginValue> Invoke(std::string_view name,
                                    const std::vector<PluginValue>& args = {}) const;

 private:
  struct Overload {
    std::string name;
    std::vector<PluginValueKind> parameters;
    Operation op;
  };
  const Overload* Find(std::string_view name, const std::vector<PluginValueKind>& kinds) const;

  std::string typeName_;
  std::vector<Overload> operations_;
};

class PluginRegistry {
 public:
  PluginRegistry() = delete;

  // Registers a plug-in under its type name, replacing one of the same name. Null is ignored.
  static void Register(std::shared_ptr<PluginObject> plugin);
  static void Unregister(std::string_view typeName);
  // The plug-in of that type name, or null.
  static std::shared_ptr<PluginObject> Find(std::string_view typeName);
  static std::size_t Count();
  static void Clear();
};

}  // namespace engine
