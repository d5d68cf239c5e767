// Engine-internal: turns the JSON values of scene data into field values through the type
// registry. The same walk checks a document (no destination) and applies it (a destination and
// a way to find the built objects), so what passed the check is exactly what gets applied.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/scene_data.h"

namespace engine {
class Object;
}

namespace engine::detail {

// Finds a class by full name or, failing that, by a short name only one subclass of `base` has.
// Null with `error` set when there is none, the name is ambiguous or the class is not a `base`.
const ClassInfo* FindSceneClass(std::string_view name, const ClassInfo& base, std::string& error);

// What a reference points at inside a document: a node, and on it nothing (the node itself,
// slot -1), its transform (slot 0) or its component number slot-1.
struct SceneRefTarget {
  const NodeDescription* node = nullptr;
  int slot = -1;
};

class SceneValueReader {
 public:
  using Resolver = std::function<Object*(const SceneRefTarget&)>;

  SceneValueReader(const std::vector<NodeDescription>& roots, std::vector<std::string>& errors)
      : roots_(roots), errors_(errors) {}

  // Checks the component's field values (`object` null) or writes them into `object`, which
  // points at the component as its class. `resolve` maps reference targets to built objects
  // when applying. False when any error was reported.
  bool ReadFields(const NodeDescription& node, const ComponentDescription& component, void* object,
                  const Resolver* resolve);

  // Reads a JSON array of `n` numbers; false (without reporting) when it is not one.
  static bool ReadNumbers(const nlohmann::json& value, float* out, std::size_t n);

 private:
  struct Site {
    const NodeDescription* node;
    const ClassInfo* component;
  };

  bool ReadClassFields(const Site& site, const ClassInfo& cls, const nlohmann::json& fields,
                       void* object, const std::string& prefix, int depth, bool typeKey);
  bool Read(const Site& site, const TypeDesc& type, const nlohmann::json& value, void* dst,
            const std::string& field, int depth);
  bool ReadInteger(const Site& site, const TypeDesc& type, const nlohmann::json& value, void* dst,
                   const std::string& field);
  // A saved listener names a node of the document with a component that has its method.
  bool CheckListener(const Site& site, const nlohmann::json& value, const std::string& field);
  bool ReadEnumName(const Site& site, const TypeDesc& type, const nlohmann::json& value, void* dst,
                    const std::string& field);
  bool ReadReference(const Site& site, const TypeDesc& type, const nlohmann::json& value, void* dst,
                     const std::string& field);
  bool ReadOpaque(const Site& site, const TypeDesc& type, const nlohmann::json& value, void* dst,
                  const std::string& field);
  // The node a path names, or null with `error` set.
  const NodeDescription* FindPath(std::string_view path, std::string& error) const;
  bool Fail(const Site& site, const std::string& field, const std::string& message);

  const std::vector<NodeDescription>& roots_;
  std::vector<std::string>& errors_;
  const Resolver* resolve_ = nullptr;
};

// The registered class of a reference target: SceneNode, the transform's class or the
// component's class.
const ClassInfo& SceneRefTargetClass(const SceneRefTarget& target);

}  // namespace engine::detail
