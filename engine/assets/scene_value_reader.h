// Engine-internal: turns the JSON values of scene data into field values through the registry's
// JSON reader, strictly (unknown keys are errors), adding node references, saved listeners,
// asset paths and vectors. The same walk checks a document (no destination) and applies it (a
// destination and a way to find the built objects), so what passed the check is exactly what
// gets applied.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/scene_data.h"
#include "engine/runtime/registry_json_reader.h"

namespace engine {
class DataAsset;
class Object;
}  // namespace engine

namespace engine::detail {

// Finds a class by full name or, failing that, by a short name only one subclass of `base` has.
// Null with `error` set when there is none, the name is ambiguous or the class is not a `base`.
inline const ClassInfo* FindSceneClass(std::string_view name, const ClassInfo& base,
                                       std::string& error) {
  return RegistryJsonReader::FindDerivedClass(name, base, error);
}

// What a reference points at inside a document: a node, and on it nothing (the node itself,
// slot -1), its transform (slot 0) or its component number slot-1.
struct SceneRefTarget {
  const NodeDescription* node = nullptr;
  int slot = -1;
};

class SceneValueReader : public RegistryJsonReader {
 public:
  using Resolver = std::function<Object*(const SceneRefTarget&)>;

  // The policy of scene data: every key must name a field, enums read names, $type picks a
  // class, nothing is read that scene data leaves out.
  static JsonReadPolicy Rules();

  SceneValueReader(const std::vector<NodeDescription>& roots, std::vector<std::string>& errors)
      : RegistryJsonReader(Rules()), roots_(roots), errors_(errors) {}

  // Checks the component's field values (`object` null) or writes them into `object`, which
  // points at the component as its class. `resolve` maps reference targets to built objects
  // when applying. False when any error was reported.
  bool ReadFields(const NodeDescription& node, const ComponentDescription& component, void* object,
                  const Resolver* resolve);

  // Reads a JSON array of `n` numbers; false (without reporting) when it is not one.
  static bool ReadNumbers(const nlohmann::json& value, float* out, std::size_t n);

 protected:
  bool Fail(const std::string& field, JsonReadFault fault, const std::string& message) override;
  bool ReadEngineObject(const TypeDesc& type, const nlohmann::json& value, void* dst,
                        const std::string& field) override;
  // "$id" and "$name" of a nested data asset.
  bool IsObjectKey(std::string_view key) const override;
  bool AfterObject(const ClassInfo& cls, const nlohmann::json& value, void* object,
                   const std::string& field) override;
  bool ReadOpaque(const TypeDesc& type, const nlohmann::json& value, void* dst,
                  const std::string& field) override;
  // A saved listener names a node of the document with a component that has its method.
  bool AfterStruct(const ClassInfo& cls, const nlohmann::json& value,
                   const std::string& field) override;
  const char* DocumentKind() const override { return "scene data"; }

 private:
  bool CheckListener(const nlohmann::json& value, const std::string& field);
  // A reference {"$asset": "id"} to a nested data asset of the same fields.
  bool ReadAssetReference(const TypeDesc& type, const nlohmann::json& value, void* dst,
                          const std::string& field);
  // Sets the asset references read (or checks them), once every nested asset is known.
  bool ResolveAssetReferences();
  // The node a path names, or null with `error` set.
  const NodeDescription* FindPath(std::string_view path, std::string& error) const;

  const std::vector<NodeDescription>& roots_;
  std::vector<std::string>& errors_;
  const Resolver* resolve_ = nullptr;
  // Where the values being read sit, for errors.
  const NodeDescription* node_ = nullptr;
  const ClassInfo* component_ = nullptr;
  // The nested data assets of the fields being read, by "$id": their class (and, when applying,
  // the asset); the references to them; every nested data asset in the order read.
  struct NestedAsset {
    const ClassInfo* cls = nullptr;
    Object* object = nullptr;
  };
  struct AssetReference {
    const TypeDesc* type = nullptr;
    void* dst = nullptr;
    std::string id;
    std::string field;
  };
  std::map<std::string, NestedAsset, std::less<>> assetsById_;
  std::vector<AssetReference> assetReferences_;
  std::vector<DataAsset*> nestedAssets_;
};

// The registered class of a reference target: SceneNode, the transform's class or the
// component's class.
const ClassInfo& SceneRefTargetClass(const SceneRefTarget& target);

}  // namespace engine::detail
