/*
 * Turns a JSON description of nodes into live scene objects in two stages, parsing and building,
 * which share the NodeDescription tree and its depth-first indexes. Parsing expands archetype
 * instances, records the structure in that tree and then checks field values against it; mistakes
 * gather in one error list, and a single one stops building. Building creates inactive roots,
 * fills them with nodes and components, writes fields and references in a second pass and
 * activates the roots last. That order matters: a reference needs its target to exist, and script
 * hooks must find the fields already set.
 */
#include "engine/assets/scene_data.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <glm/gtc/type_ptr.hpp>

#include "engine/assets/archetype.h"
#include "engine/assets/scene_value_reader.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_changes.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

using nlohmann::json;

// Roots have depth 0, so depth 128 is the last one accepted. Each level of children costs two JSON
// levels, its array and the node object: a node at depth 128 sits 3 + 2 * 128 = 259 levels deep,
// which leaves 253 of kMaxJsonDepth for its field values. Raising this limit means checking the
// other one too.
constexpr int kMaxNodeDepth = 128;
// Layers run from 0 to 31; the error text for "layer" spells out the 31, so change both together.
constexpr int kLayerCount = 32;
// Deepest nesting of JSON arrays and objects accepted: room for the deepest node tree with
// nested field values, far below what copying or walking a document on the stack can take.
constexpr int kMaxJsonDepth = 512;

// Reads the structure of a document (nodes, transforms, component classes); field values are
// checked afterwards, once every node is known, so that references may point anywhere.
class StructureParser {
 public:
  explicit StructureParser(std::vector<std::string>& errors) : errors_(errors) {}

  // Nodes numbered so far. A node takes its number only once it can no longer be rejected, so
  // indexes run from 0 to Count() - 1 without gaps, and Build sizes its tables by this count.
  std::size_t Count() const { return count_; }

  // Appends the readable nodes of one list to `out`, calling Node for each, which calls back here
  // for children. A rejected node is left out but its siblings are still read, so one parse
  // reports as many mistakes as it can. An empty parentPath marks the root list.
  void Nodes(const json& list, const std::string& parentPath, int depth,
             std::vector<NodeDescription>& out) {
    std::string where = parentPath.empty() ? std::string("scene data") : parentPath;
    if (!list.is_array()) {
      Error(where + ": \"" + (parentPath.empty() ? "nodes" : "children") +
            "\" must be an array of nodes");
      return;
    }
    // Instances pass their own depth on, so nodes copied from an archetype count towards the limit
    // like written ones.
    if (depth > kMaxNodeDepth) {
      Error(where + ": nodes are nested too deeply");
      return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      NodeDescription node;
      if (Node(list[i], parentPath, i, depth, node)) out.push_back(std::move(node));
    }
  }

 private:
  void Error(std::string message) { errors_.push_back(std::move(message)); }

  // Returns false when the value cannot become a node at all; the caller then drops it. Mistakes
  // in single keys are logged while the node stays in the tree for the later field check.
  bool Node(const json& value, const std::string& parentPath, std::size_t position, int depth,
            NodeDescription& node) {
    // Stands in for the path until a name is known. The position counts from 0, so the third child
    // of "World" is reported as "World/<node 2>".
    std::string fallback =
        (parentPath.empty() ? "" : parentPath + "/") + "<node " + std::to_string(position) + ">";
    if (!value.is_object()) {
      Error(fallback + ": a node must be an object");
      return false;
    }
    // An instance may leave its name out, as it then takes the one of the archetype's root. A name
    // that is present must be a non-empty string for instances as well, hence the two separate
    // archetype checks around the name check.
    auto name = value.find("name");
    if (value.contains("archetype") && name == value.end())
      return Instance(value, parentPath, position, depth, node);
    if (name == value.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
      Error(fallback + ": a node needs a non-empty \"name\"");
      return false;
    }
    if (value.contains("archetype")) return Instance(value, parentPath, position, depth, node);
    node.name = name->get<std::string>();
    node.path = (parentPath.empty() ? "" : parentPath + "/") + node.name;
    // Numbered before the children are read, so a parent precedes its descendants: a root with two
    // children gets 0 and they get 1 and 2, if the first child has none of its own. BuildNode and
    // ApplyFields use this number to find the objects made for the node.
    node.index = count_++;
    const std::string& path = node.path;

    for (const auto& [key, item] : value.items()) {
      if (key == "name") continue;
      if (key == "active") {
        if (item.is_boolean())
          node.active = item.get<bool>();
        else
          Error(path + ": \"active\" must be true or false");
      } else if (key == "layer") {
        // The range is tested on the 64-bit value before narrowing to int. Otherwise 4294967296
        // could be cut down to 0 and pass as a valid layer.
        if (item.is_number_integer() && item.get<std::int64_t>() >= 0 &&
            item.get<std::int64_t>() < kLayerCount)
          node.layer = item.get<int>();
        else
          Error(path + ": \"layer\" must be an integer from 0 to 31");
      } else if (key == "tag") {
        if (item.is_string())
          node.tag = item.get<std::string>();
        else
          Error(path + ": \"tag\" must be a string");
      } else if (key == "transform" || key == "rectTransform") {
        // The loop meets both keys, so the error is logged for just one of them and neither is
        // read.
        if (value.contains("transform") && value.contains("rectTransform")) {
          if (key == "transform")
            Error(path + ": a node has either \"transform\" or \"rectTransform\", not both");
          continue;
        }
        // Must be set before TransformOf, which accepts the rectangle keys and words its errors
        // according to this flag.
        node.rect = key == "rectTransform";
        TransformOf(item, path, node);
      } else if (key == "components") {
        Components(item, path, node);
      } else if (key == "children") {
        // Read below, after the node's own components, to keep the depth-first numbering.
      } else {
        Error(path + ": unknown key '" + key + "'");
      }
    }
    if (auto children = value.find("children"); children != value.end())
      Nodes(*children, path, depth + 1, node.children);
    return true;
  }

  // Expands an archetype instance into a node written in place, then reads that node.
  bool Instance(const json& value, const std::string& parentPath, std::size_t position, int depth,
                NodeDescription& node) {
    // The archetype is not loaded yet, so an unnamed instance is reported by position until its
    // root's name is known.
    std::string where = (parentPath.empty() ? "" : parentPath + "/") +
                        (value.contains("name") && value["name"].is_string()
                             ? value["name"].get<std::string>()
                             : "<node " + std::to_string(position) + ">");
    const json& archetypeName = value["archetype"];
    if (!archetypeName.is_string() || archetypeName.get_ref<const std::string&>().empty()) {
      Error(where + ": \"archetype\" must be an archetype name");
      return false;
    }
    const std::string& archetype = archetypeName.get_ref<const std::string&>();
    // The list is per thread rather than per parser, so a parser started while an archetype loads
    // sees the names its callers are expanding. If A's file instances B and B's file instances A,
    // the inner A is found on the list and the recursion ends with an error.
    auto& expanding = Expanding();
    if (std::find(expanding.begin(), expanding.end(), archetype) != expanding.end()) {
      Error(where + ": archetype '" + archetype + "' instances itself");
      return false;
    }
    expanding.push_back(archetype);
    std::shared_ptr<const Archetype> loaded = ArchetypeLibrary::Main().Load(archetype);
    // Removed as soon as the load returns, so siblings can instance the same archetype, as rows of
    // a list do.
    expanding.pop_back();
    const json* source = loaded ? loaded->Data().Source() : nullptr;
    if (!source) {
      Error(where + ": archetype '" + archetype + "' cannot be loaded");
      return false;
    }
    // A copy, because the steps below rewrite it and the loaded archetype is shared. Its source is
    // the document as written, so instances nested among its children are still unexpanded here;
    // the Node call at the end expands them.
    json root = (*source)["nodes"][0];
    const std::string rootName = root["name"].get<std::string>();
    json written = value;
    written.erase("archetype");
    // Taken out of the written keys before these are merged, since "overrides" is no key of a
    // plain node and Node would report it as unknown.
    json overrides = json::array();
    if (auto it = written.find("overrides"); it != written.end()) {
      overrides = *it;
      written.erase(it);
    }
    std::string name = written.contains("name") && written["name"].is_string()
                           ? written["name"].get<std::string>()
                           : rootName;
    where = (parentPath.empty() ? "" : parentPath + "/") + name;
    // Runs before the instance's own keys and overrides are merged in, because their references
    // are already paths of this document and must not be moved.
    MoveReferences(root, rootName, where);
    // Either written form removes both of the archetype's, otherwise an instance that changes the
    // kind would end up with two and be refused. The transform is replaced as a whole: if the
    // archetype has a scale of 2 and the instance gives just a position, the scale is back to 1.
    if (written.contains("transform") || written.contains("rectTransform")) {
      root.erase("transform");
      root.erase("rectTransform");
    }
    // Each written key replaces the root's whole value; nothing inside is merged. Unknown keys are
    // copied as well, and Node then reports them.
    for (auto& [key, item] : written.items()) root[key] = item;
    root["name"] = name;
    if (!Override(root, overrides, where)) return false;
    // The merged object is read like a node written in place, with the same parent path and depth,
    // so it is checked and numbered by the same rules.
    return Node(root, parentPath, position, depth, node);
  }

  // Re-roots the archetype's references ("Row/Label") at the instance ("List/Row1/Label").
  static void MoveReferences(json& value, const std::string& from, const std::string& to) {
    if (value.is_object()) {
      if (auto ref = value.find("$ref"); ref != value.end() && ref->is_string()) {
        const std::string& path = ref->get_ref<const std::string&>();
        // With from = "Row" and to = "List/Row1", "Row" becomes "List/Row1" and "Row/Label"
        // becomes "List/Row1/Label". "Rows/Label" stays as it is, because the character after the
        // prefix is not '/'; the size test comes first so that this character exists.
        if (path == from)
          *ref = to;
        else if (path.size() > from.size() && path.compare(0, from.size(), from) == 0 &&
                 path[from.size()] == '/')
          *ref = to + path.substr(from.size());
      }
      for (auto& [key, item] : value.items())
        if (key != "$ref") MoveReferences(item, from, to);
    } else if (value.is_array()) {
      for (json& item : value) MoveReferences(item, from, to);
    }
  }

  // True when the names are equal or one is the end of the other, starting after a dot, so either
  // side may be the short one. "UI.Text" matches "Text" since the character at 7 - 4 - 1 = 2 is a
  // dot; "RichText" does not, as the one at 8 - 4 - 1 = 3 is 'h'.
  static bool SameClass(const std::string& written, const std::string& asked) {
    auto tail = [](const std::string& longer, const std::string& shorter) {
      return longer.size() > shorter.size() &&
             longer.compare(longer.size() - shorter.size(), shorter.size(), shorter) == 0 &&
             longer[longer.size() - shorter.size() - 1] == '.';
    };
    return written == asked || tail(written, asked) || tail(asked, written);
  }

  // Writes override fields into the JSON copy of the archetype before it is read as a node, so the
  // values go through the same field check as written ones. A bad entry does not stop the rest,
  // which lets their errors show too; the instance is dropped afterwards if one failed.
  bool Override(json& root, const json& overrides, const std::string& where) {
    if (!overrides.is_array()) {
      Error(where + ": \"overrides\" must be an array");
      return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < overrides.size(); ++i) {
      const json& o = overrides[i];
      std::string at = where + ": override " + std::to_string(i);
      if (!o.is_object() || !o.contains("component") || !o["component"].is_string() ||
          !o.contains("fields") || !o["fields"].is_object()) {
        Error(at + " needs a \"component\" name and a \"fields\" object");
        ok = false;
        continue;
      }
      for (const auto& [key, item] : o.items())
        if (key != "path" && key != "component" && key != "fields") {
          Error(at + ": unknown key '" + key + "'");
          ok = false;
        }
      std::string path = o.value("path", std::string());
      json* target = &root;
      std::string rest = path;
      // Takes one name per round: "Row/Label" first looks for "Row" below the root, then for
      // "Label" below that. An empty path skips the loop and leaves the root as the target; a
      // missing child makes the target null and ends it.
      while (target && !rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string child = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        json* found = nullptr;
        if (auto c = target->find("children"); c != target->end() && c->is_array())
          for (json& n : *c)
            if (n.is_object() && n.value("name", std::string()) == child) found = &n;
        target = found;
      }
      if (!target) {
        Error(at + ": the instance has no node '" + path + "'");
        ok = false;
        continue;
      }
      const std::string& component = o["component"].get_ref<const std::string&>();
      json* comp = nullptr;
      // The first component that matches gets the fields, so a second one of the same class on
      // that node cannot be reached by an override.
      if (auto c = target->find("components"); c != target->end() && c->is_array())
        for (json& k : *c)
          if (!comp && k.is_object() && k.contains("class") && k["class"].is_string() &&
              SameClass(k["class"].get<std::string>(), component))
            comp = &k;
      if (!comp) {
        Error(at + ": node '" + path + "' has no component '" + component + "'");
        ok = false;
        continue;
      }
      // Indexing adds a null "fields" when the component has none, and the next line turns it into
      // an object so that keys can be set.
      json& fields = (*comp)["fields"];
      if (!fields.is_object()) fields = json::object();
      // Set key by key: fields not named here keep the archetype's value, and of two overrides for
      // the same field the later one wins.
      for (const auto& [key, item] : o["fields"].items()) fields[key] = item;
    }
    return ok;
  }

  // The archetypes being expanded on this thread, outermost first.
  static std::vector<std::string>& Expanding() {
    thread_local std::vector<std::string> names;
    return names;
  }

  void TransformOf(const json& value, const std::string& path, NodeDescription& node) {
    const char* what = node.rect ? "rectTransform" : "transform";
    if (!value.is_object()) {
      Error(path + ": \"" + what + "\" must be an object");
      return;
    }
    // Needs exactly n numbers, as many as the vector behind `out` holds, since the pointer itself
    // carries no size.
    auto vec = [&](const std::string& key, const json& item, float* out, std::size_t n) {
      if (!detail::SceneValueReader::ReadNumbers(item, out, n))
        Error(path + ": " + what + " \"" + key + "\" must be an array of " + std::to_string(n) +
              " numbers");
    };
    for (const auto& [key, item] : value.items()) {
      if (key == "position") {
        vec(key, item, glm::value_ptr(node.position), 3);
      } else if (key == "scale") {
        vec(key, item, glm::value_ptr(node.scale), 3);
      } else if (key == "rotation") {
        // The length picks the form: three numbers are Euler degrees, four a quaternion. Four
        // zeros describe no rotation and are refused.
        float r[4] = {0, 0, 0, 1};
        if (item.is_array() && item.size() == 3 &&
            detail::SceneValueReader::ReadNumbers(item, r, 3)) {
          node.eulerAngles = glm::vec3(r[0], r[1], r[2]);
        } else if (item.is_array() && item.size() == 4 &&
                   detail::SceneValueReader::ReadNumbers(item, r, 4) &&
                   (r[0] != 0 || r[1] != 0 || r[2] != 0 || r[3] != 0)) {
          // The document writes x, y, z, w while the glm constructor takes w first: [0, 0, 0, 1]
          // becomes quat(1, 0, 0, 0), the identity.
          node.rotation = glm::quat(r[3], r[0], r[1], r[2]);
        } else {
          Error(path + ": " + what +
                " \"rotation\" must be Euler degrees [x, y, z] or a non-zero quaternion "
                "[x, y, z, w]");
        }
      } else if (node.rect && key == "anchorMin") {
        vec(key, item, glm::value_ptr(node.anchorMin), 2);
      } else if (node.rect && key == "anchorMax") {
        vec(key, item, glm::value_ptr(node.anchorMax), 2);
      } else if (node.rect && key == "pivot") {
        vec(key, item, glm::value_ptr(node.pivot), 2);
      } else if (node.rect && key == "anchoredPosition") {
        vec(key, item, glm::value_ptr(node.anchoredPosition), 2);
        // Recorded apart from the value, because a given [0, 0] must still place the node from its
        // anchors, while a missing key leaves x and y to "position".
        node.hasAnchoredPosition = true;
      } else if (node.rect && key == "sizeDelta") {
        vec(key, item, glm::value_ptr(node.sizeDelta), 2);
      } else {
        Error(path + ": unknown key '" + key + "' in \"" + what + "\"");
      }
    }
  }

  // Adds the components that read without error, in document order. That order is what slot
  // numbers rest on later: component i gets slot i + 1.
  void Components(const json& list, const std::string& path, NodeDescription& node) {
    if (!list.is_array()) {
      Error(path + ": \"components\" must be an array");
      return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& value = list[i];
      std::string where = path + ": component " + std::to_string(i);
      if (!value.is_object()) {
        Error(where + " must be an object");
        continue;
      }
      auto cls = value.find("class");
      if (cls == value.end() || !cls->is_string()) {
        Error(where + " needs a \"class\" name");
        continue;
      }
      ComponentDescription c;
      std::string error;
      const std::string& name = cls->get_ref<const std::string&>();
      // Resolves the full or short name to a class; when none is returned, `error` holds the
      // reason that goes into the message.
      c.cls = detail::FindSceneClass(name, ClassOf<Component>(), error);
      if (!c.cls) {
        Error(path + ": component '" + name + "': " + error);
        continue;
      }
      where = path + ": component '" + c.cls->FullName() + "'";
      // Every node already has its transform, kept in slot 0, so a transform cannot come from this
      // list as well.
      if (c.cls->IsSubclassOf(ClassOf<Transform>())) {
        Error(where + ": a node's transform is given by \"transform\" or \"rectTransform\"");
        continue;
      }
      if (c.cls->IsAbstract()) {
        Error(where + ": the class cannot be created");
        continue;
      }
      // Cleared by a bad key without leaving the loop, so the remaining keys are still checked
      // before the component is dropped.
      bool ok = true;
      for (const auto& [key, item] : value.items()) {
        if (key == "class") continue;
        if (key == "enabled") {
          if (!item.is_boolean()) {
            ok = false;
            Error(where + ": \"enabled\" must be true or false");
          } else if (!HasEnabledFlag(*c.cls)) {
            ok = false;
            Error(where + ": the component has no enabled flag");
          } else {
            c.enabled = item.get<bool>();
          }
        } else if (key == "fields") {
          if (item.is_object()) {
            // Copied into shared storage because the value may belong to the local JSON that
            // Instance builds, which is gone once Instance returns.
            c.fields = std::make_shared<const json>(item);
          } else {
            ok = false;
            Error(where + ": \"fields\" must be an object");
          }
        } else {
          ok = false;
          Error(where + ": unknown key '" + key + "'");
        }
      }
      if (ok) node.components.push_back(std::move(c));
    }
  }

  std::vector<std::string>& errors_;
  std::size_t count_ = 0;

 public:
  // Gives the registered field "enabled" if it is a bool, else null. Parsing uses it to accept the
  // "enabled" key and ApplyFields to find where to write it, so both follow one rule.
  static const FieldInfo* EnabledField(const ClassInfo& cls) {
    const FieldInfo* f = cls.FindField("enabled");
    return f && f->type->kind == TypeKind::Bool ? f : nullptr;
  }
  static bool HasEnabledFlag(const ClassInfo& cls) {
    return cls.IsSubclassOf(ClassOf<Behaviour>()) || EnabledField(cls);
  }
};

// The field check of parsing: passes neither an object nor a resolver, so values are held against
// the registry and the node tree with nothing to write into. It needs the complete tree, as a
// reference may name a node further down.
void CheckFields(const std::vector<NodeDescription>& nodes, detail::SceneValueReader& reader) {
  for (const NodeDescription& node : nodes) {
    for (const ComponentDescription& c : node.components)
      reader.ReadFields(node, c, nullptr, nullptr);
    CheckFields(node.children, reader);
  }
}

// The objects one instantiation made, by document position: the node, then its transform and
// components in their slots.
struct Built {
  // Indexed by NodeDescription::index; slots[i][0] is the node's transform and slots[i][k + 1] its
  // component k.
  std::vector<SceneNode*> nodes;
  std::vector<std::vector<Component*>> slots;
};

// Gives an existing node its settings and components, then creates its children and recurses.
// Field values wait for ApplyFields, because the objects they refer to may not exist yet. The root
// must be inactive by now, so that components added below it do not wake.
void BuildNode(const NodeDescription& d, SceneNode* node, Built& built,
               std::vector<std::string>& errors) {
  node->SetLayer(d.layer);
  node->SetTag(d.tag);
  Transform* t = node->GetTransform();
  RectTransform* r = node->GetRectTransform();
  if (r) {
    // The rectangle first: the anchored position is measured from where it puts the anchors.
    r->SetAnchorMin(d.anchorMin);
    r->SetAnchorMax(d.anchorMax);
    r->SetPivot(d.pivot);
    r->SetSizeDelta(d.sizeDelta);
  }
  t->SetLocalPosition(d.position);
  // After the local position, so that a given anchored position decides x and y while z stays from
  // "position".
  if (r && d.hasAnchoredPosition) r->SetAnchoredPosition(d.anchoredPosition);
  if (d.eulerAngles)
    t->SetLocalEulerAngles(*d.eulerAngles);
  else
    t->SetLocalRotation(d.rotation);
  t->SetLocalScale(d.scale);
  built.nodes[d.index] = node;
  std::vector<Component*>& slots = built.slots[d.index];
  slots.push_back(t);
  for (const ComponentDescription& c : d.components) {
    Component* added = node->AddComponent(*c.cls);
    if (!added) errors.push_back(d.path + ": component '" + c.cls->FullName() + "' not added");
    // Pushed even when null, so the components after a failed one keep their slot numbers. The
    // error logged above keeps Build from going on to the fields.
    slots.push_back(added);
  }
  for (const NodeDescription& child : d.children) {
    SceneNode* made = child.rect ? SceneNode::CreateWithRectTransform(child.name, node)
                                 : SceneNode::Create(child.name, node);
    if (!child.active) made->SetActive(false);
    BuildNode(child, made, built, errors);
  }
}

// The second pass, run once the whole tree is built: writes each component's fields, with
// references resolved through `resolve`, and then its enabled flag. Calling it earlier would let
// references meet empty entries in `built`.
void ApplyFields(const std::vector<NodeDescription>& nodes, const Built& built,
                 detail::SceneValueReader& reader,
                 const detail::SceneValueReader::Resolver& resolve,
                 std::vector<std::string>& errors) {
  for (const NodeDescription& d : nodes) {
    const std::vector<Component*>& slots = built.slots[d.index];
    for (std::size_t i = 0; i < d.components.size(); ++i) {
      Component* c = slots[i + 1];
      const ComponentDescription& cd = d.components[i];
      if (!c) continue;
      // Casting to void* yields the address of the complete object, whatever base the Component
      // pointer refers to. The registry-based writing below starts from that address.
      void* object = dynamic_cast<void*>(c);
      reader.ReadFields(d, cd, object, &resolve);
      c->FieldsWritten();
      SceneChanges::Mark();
      if (!cd.enabled) continue;
      if (auto* behaviour = dynamic_cast<Behaviour*>(c)) {
        // The "enabled" key is applied after the fields, so it has the last word if both set the
        // same flag. Behaviours go through their setter; other components have their bool field
        // written directly.
        behaviour->SetEnabled(*cd.enabled);
      } else if (const FieldInfo* f = StructureParser::EnabledField(*cd.cls)) {
        *static_cast<bool*>(f->AddressIn(cd.cls->Upcast(object, *f->owner))) = *cd.enabled;
      } else {
        errors.push_back(d.path + ": component '" + cd.cls->FullName() + "' has no enabled flag");
      }
    }
    ApplyFields(d.children, built, reader, resolve, errors);
  }
}

std::string Joined(const std::vector<std::string>& errors) {
  std::string out;
  for (const std::string& e : errors) out += "\n  " + e;
  return out;
}

}  // namespace

SceneData SceneData::Parse(const json& document) {
  SceneData data;
  if (!document.is_object() || !document.contains("nodes")) {
    data.errors_.push_back("scene data: expected an object with \"nodes\", an array of nodes");
    return data;
  }
  for (const auto& [key, item] : document.items())
    if (key != "nodes") data.errors_.push_back("scene data: unknown key '" + key + "'");
  StructureParser parser(data.errors_);
  // The parser and the reader below append to the same data.errors_, so structural and field
  // mistakes end up in one list, and Ok() covers both.
  parser.Nodes(document["nodes"], "", 0, data.roots_);
  data.nodeCount_ = parser.Count();
  // Kept even when errors were found. It holds the document before expansion, which is what
  // Instance copies from when this document is an archetype.
  data.source_ = std::make_shared<const json>(document);
  detail::SceneValueReader reader(data.roots_, data.errors_);
  CheckFields(data.roots_, reader);
  return data;
}

// The depth limit applies while the text is parsed, before recursive code such as MoveReferences
// walks the document. Both kinds of failure come back as an error in the result instead of an
// exception.
SceneData SceneData::Parse(std::string_view text) {
  json document;
  try {
    document = RegistryJsonReader::ParseBounded(text, kMaxJsonDepth);
  } catch (const JsonNestedTooDeep&) {
    SceneData data;
    data.errors_.push_back("scene data: the JSON nests deeper than " +
                           std::to_string(kMaxJsonDepth) + " levels of arrays and objects");
    return data;
  } catch (const json::exception& e) {
    SceneData data;
    data.errors_.push_back(std::string("scene data: malformed JSON: ") + e.what());
    return data;
  }
  return Parse(document);
}

// An unreadable file gives data with an error, so callers check Ok() and need no separate file
// test. Binary mode keeps the bytes as stored.
SceneData SceneData::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  SceneData data;
  if (!in) {
    data.errors_.push_back(path.string() + ": the file cannot be read");
    return data;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    data.errors_.push_back(path.string() + ": the file cannot be read");
    return data;
  }
  data = Parse(text);
  for (std::string& e : data.errors_) e = path.string() + ": " + e;
  return data;
}

SceneInstance SceneData::Instantiate(SceneNode* parent) const {
  return Build(parent, nullptr);
}

SceneInstance SceneData::Instantiate(Scene scene) const {
  return Build(nullptr, &scene);
}

// Both Instantiate overloads end here, with at most one of `parent` and `scene` set. It makes the
// whole tree or removes what it made, and in both cases of failure the errors are logged and
// returned.
SceneInstance SceneData::Build(SceneNode* parent, const Scene* scene) const {
  SceneInstance result;
  if (!Ok()) {
    result.errors = errors_;
  } else if (parent && (parent->IsDestroyed() || parent->IsBeingDestroyed())) {
    result.errors.push_back("scene data: the parent node has been destroyed");
  } else if (scene && !scene->IsValid()) {
    result.errors.push_back("scene data: the scene is not valid");
  }
  if (!result.Ok()) {
    Debug::LogError("Scene data could not be instantiated:" + Joined(result.errors));
    return result;
  }

  // Each root is made inactive first, so that the whole tree is built and every field set
  // before any script wakes up; the roots' own activity is restored at the end.
  Built built;
  built.nodes.resize(nodeCount_, nullptr);
  built.slots.resize(nodeCount_);
  // Held as Ref rather than plain pointers, because hooks that run on activation may destroy
  // nodes; Get() then gives null instead of a dangling pointer.
  std::vector<Ref<SceneNode>> roots;
  for (const NodeDescription& d : roots_) {
    SceneNode* root = d.rect ? SceneNode::CreateWithRectTransform(d.name, parent)
                             : SceneNode::Create(d.name, parent);
    root->SetActive(false);
    // A root created without a parent may land in another scene than the one asked for, so it is
    // moved before its components and children are added.
    if (scene && !parent && !(root->GetScene() == *scene))
      SceneManager::MoveNodeToScene(root, *scene);
    roots.emplace_back(root);
    BuildNode(d, root, built, result.errors);
  }
  detail::SceneValueReader reader(roots_, result.errors);
  // Turns a checked reference into the object made for it: a negative slot means the node itself,
  // 0 its transform, and 2 its second component. The numbers must match the order in which
  // BuildNode fills the slots.
  detail::SceneValueReader::Resolver resolve = [&built](const detail::SceneRefTarget& t) {
    std::size_t i = t.node->index;
    if (t.slot < 0) return static_cast<Object*>(built.nodes[i]);
    return static_cast<Object*>(built.slots[i][static_cast<std::size_t>(t.slot)]);
  };
  if (result.Ok()) ApplyFields(roots_, built, reader, resolve, result.errors);

  if (!result.Ok()) {
    // Nothing woke up yet, so the partial tree goes without any hook.
    for (Ref<SceneNode>& r : roots)
      if (SceneNode* n = r.Get()) Object::DestroyImmediate(n);
    Debug::LogError("Scene data could not be instantiated:" + Joined(result.errors));
    return result;
  }
  // roots[i] was made from roots_[i], so the index pairs a node with its description. Activation
  // follows document order, and a root written with "active": false stays inactive.
  for (std::size_t i = 0; i < roots.size(); ++i)
    if (SceneNode* n = roots[i].Get(); n && roots_[i].active) n->SetActive(true);
  // A separate pass after all activations, since a later root's hooks can still destroy an earlier
  // one.
  for (Ref<SceneNode>& r : roots)
    if (SceneNode* n = r.Get(); n && !n->IsBeingDestroyed()) result.roots.push_back(n);
  return result;
}

}  // namespace engine
