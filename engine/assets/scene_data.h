// Scene data: scenes and archetypes described in JSON, checked against the type registry when
// parsed and built into scene nodes on demand.
//
// A document is an object with one key, "nodes", listing the root nodes:
//
//   {"nodes": [
//     {"name": "World",                      required, non-empty
//      "active": true,                       optional, default true
//      "layer": 0,                           optional, 0..31
//      "tag": "Untagged",                    optional
//      "transform": {                        optional; or "rectTransform" (never both)
//        "position": [0, 1, 0],              local position
//        "rotation": [0, 90, 0],             Euler degrees, or [x, y, z, w] as a quaternion
//        "scale": [1, 1, 1]},
//      "rectTransform": {                    the node gets a rectangle transform; besides the
//        "anchorMin": [0, 0],                three keys above it takes these, all optional
//        "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//        "anchoredPosition": [0, 0], "sizeDelta": [100, 100]},
//                                            anchoredPosition, when given, places x and y
//                                            from the anchors instead of "position"
//      "components": [
//        {"class": "Orlin.Game.TreeView",    full dotted name, or a short name that exactly one
//                                            component class has
//         "enabled": false,                  optional: a behaviour's enabled flag, or the
//                                            component's registered bool field "enabled"
//         "fields": {"level": 3, ...}}],     values by registered field name
//      "children": [ ...nodes... ]}]}
//
// A node may instead be an instance of an archetype (ArchetypeLibrary::Main()), its root and
// children copied into this document, with the archetype's own references moved to the copy:
//
//     {"name": "Row1",                       optional, default the archetype root's name
//      "archetype": "UI/Row",
//      "active", "layer", "tag", "transform" or "rectTransform": optional, replace the root's
//      "overrides": [                        optional, applied in order
//        {"path": "Label",                   a node of the instance by child names below its
//                                            root; "" or left out for the root
//         "component": "Text",               the class as the archetype writes it, or its
//                                            full or short name
//         "fields": {"m_Text": "One"}}]}     set over the archetype's values
//
// Nodes of an instance are nodes of the document: {"$ref": "List/Row1/Label"} reaches them
// (references in "overrides" are the document's own paths). An archetype that instances
// itself, directly or through others, is an error.
//
// Field values follow the field's kind in the type registry:
//   bool: true/false. Integers, date-times and time spans (raw ticks): JSON integers,
//   range-checked. Enums: the member's name ("Sliced") or its integer. char: an integer or a
//   one-character string. float, double: numbers. string: strings. Registered structs: objects of
//   their fields. shared_ptr objects: null or an object of fields with an optional "$type" naming
//   the (derived) class to create. Lists and arrays: JSON arrays. glm vec2/vec3/vec4: arrays of
//   2/3/4 numbers; quat: [x, y, z, w]. Engine-object handles: null, {"$ref": "World/Tree/Crown"}
//   for a node, or
//   {"$ref": "World/Tree", "component": "TreeView"} for a component of that node. A path names a
//   root node and then children, by name; it must name exactly one node of the same document. A
//   reference without "component" to a field that holds components picks the node's first
//   component of the field's class (its transform included).
//   Data assets held inline (shared_ptr fields of data-asset classes, in a component or a data
//   asset file) may carry "$name" (the asset's name) and "$id"; a handle field of the same
//   component's (or file's) fields names such an asset with {"$asset": "id"}, before or after it
//   in the document. The ids are the component's own; the assets' enable hooks run once all of
//   its fields and references are in place.
//
// Every mistake is an error naming the node path and, where it applies, the component and the
// field: malformed JSON, unknown keys, unknown or abstract classes, unknown fields, fields left
// out of scene data (kNotInScene), values of the wrong shape or out of range, references that
// miss. A document with any error does not instantiate at all: nothing half-built is ever left
// in a scene.
//
// Instantiating builds every node and component with their fields set first; the scripts' hooks
// run only afterwards (creation, then enable), when the new nodes are active in the hierarchy:
// at once in a loaded scene, or once the whole scene exists when called from a scene's build
// step.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/scene.h"
#include "engine/core/type_registry.h"

namespace engine {

class SceneNode;

struct ComponentDescription {
  const ClassInfo* cls = nullptr;
  std::optional<bool> enabled;
  // The "fields" object as the document gives it; null when it gives none. Held by pointer so
  // that this header needs only the JSON library's declarations.
  std::shared_ptr<const nlohmann::json> fields;
};

struct NodeDescription {
  std::string name;
  std::string path;       // root name, then child names, joined by '/'
  std::size_t index = 0;  // position in the document, depth first
  bool active = true;
  int layer = 0;
  std::string tag = "Untagged";
  bool rect = false;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::optional<glm::vec3> eulerAngles;  // set when the rotation was given in Euler degrees
  glm::vec3 scale{1.0f};
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  bool hasAnchoredPosition = false;  // given: it places the node (x, y) instead of "position"
  glm::vec2 sizeDelta{100.0f};
  std::vector<ComponentDescription> components;
  std::vector<NodeDescription> children;
};

// What one instantiation made: the root nodes (those still alive once their hooks have run),
// or the errors that stopped it (then nothing was made).
struct SceneInstance {
  std::vector<SceneNode*> roots;
  std::vector<std::string> errors;
  bool Ok() const { return errors.empty(); }
};

class SceneData {
 public:
  SceneData() = default;

  static SceneData Parse(const nlohmann::json& document);
  static SceneData Parse(std::string_view text);
  static SceneData Parse(const std::string& text) { return Parse(std::string_view(text)); }
  static SceneData Parse(const char* text) { return Parse(std::string_view(text)); }
  // Reads and parses a file; its errors begin with the file's path.
  static SceneData LoadFile(const std::filesystem::path& path);

  bool Ok() const { return errors_.empty(); }
  const std::vector<std::string>& Errors() const { return errors_; }
  const std::vector<NodeDescription>& Roots() const { return roots_; }
  std::size_t NodeCount() const { return nodeCount_; }
  // The document as written (archetype instances not yet expanded); null when it did not parse.
  const nlohmann::json* Source() const { return source_.get(); }

  // Builds the nodes under `parent`, or (null) as roots of the scene being built, else of the
  // active scene. A document with errors builds nothing: the result carries its errors, and
  // they are logged.
  SceneInstance Instantiate(SceneNode* parent = nullptr) const;
  // Builds the root nodes in `scene` (loaded or being built).
  SceneInstance Instantiate(Scene scene) const;

 private:
  SceneInstance Build(SceneNode* parent, const Scene* scene) const;

  std::vector<NodeDescription> roots_;
  std::size_t nodeCount_ = 0;
  std::shared_ptr<const nlohmann::json> source_;
  std::vector<std::string> errors_;
};

}  // namespace engine
