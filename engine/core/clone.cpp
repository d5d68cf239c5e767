/*
 * Duplicates a node with its subtree and puts the result into a scene. Clone drives a Cloner
 * through three steps: CopyTree builds the nodes and blank components, CopyFields fills them, and
 * PlaceCopy attaches and activates the result. The steps share map_, which leads from each
 * original object to its copy. Fields must wait until the whole tree exists, because one may refer
 * to an object that is built later than its own component.
 */
#include "engine/core/clone.h"

#include <unordered_map>
#include <vector>

#include "engine/core/lifecycle.h"
#include "engine/core/rect_transform.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"

namespace engine {

// Copies a node tree: first the structure and blank components (mapping every original object
// to its copy), then the components' fields with references re-pointed through the map.
class Cloner {
 public:
  std::unique_ptr<SceneNode> CopyTree(const SceneNode* src) {
    auto node = SceneNode::CreateDetached(src->Name(), src->GetRectTransform() != nullptr);
    node->activeSelf_ = src->activeSelf_;
    node->layer_ = src->layer_;
    node->tag_ = src->tag_;
    node->SetHideFlags(src->GetHideFlags());
    map_[src] = node.get();
    map_[src->transform_] = node->transform_;
    src->transform_->CopyTo(*node->transform_);
    // Starts at 1 because the transform, made with the node, was mapped and copied above.
    for (std::size_t i = 1; i < src->components_.size(); ++i) {
      const Component* c = src->components_[i].get();
      const ClassInfo* cls = c->Class();
      // A skipped component gets no entry in map_, so a cloned field that refers to it keeps
      // pointing at the original.
      if (!cls || cls->IsAbstract()) {
        Debug::LogError("Cannot clone a component of class '" +
                            std::string(cls ? cls->FullName() : typeid(*c).name()) +
                            "': the class is not registered or cannot be created.",
                        c);
        continue;
      }
      // New returns the address of the whole object as void*, so Upcast must find its Component
      // part before the cast.
      auto* copy = static_cast<Component*>(cls->Upcast(cls->New(), ClassOf<Component>()));
      copy->node_ = node.get();
      node->components_.emplace_back(copy);
      map_[c] = copy;
      if (auto* behaviour = dynamic_cast<const Behaviour*>(c))
        static_cast<Behaviour*>(copy)->enabled_ = behaviour->enabled_;
      pairs_.push_back({c, copy, cls});
    }
    for (const auto& child : src->children_) {
      auto copy = CopyTree(child.get());
      copy->parent_ = node.get();
      node->children_.push_back(std::move(copy));
    }
    return node;
  }

  void CopyFields() {
    for (const Pair& p : pairs_) {
      // Casting to void* gives the start of the most derived object, the address Upcast counts
      // from; each field is then found in the part of the object whose class declares it.
      const void* src = dynamic_cast<const void*>(p.original);
      void* dst = dynamic_cast<void*>(p.copy);
      for (const FieldInfo* f : p.cls->AllFields()) {
        if (f->flags & kNotInScene) continue;
        const void* s = f->AddressIn(p.cls->Upcast(const_cast<void*>(src), *f->owner));
        void* d = f->AddressIn(p.cls->Upcast(dst, *f->owner));
        CopyValue(*f->type, d, s);
      }
    }
  }

  Object* Mapped(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  struct Pair {
    const Component* original;
    Component* copy;
    const ClassInfo* cls;
  };

  void CopyFieldsOf(const ClassInfo& cls, void* dst, const void* src, bool onlyNested) {
    for (const FieldInfo* f : cls.AllFields()) {
      if (f->flags & kNotInScene) continue;
      if (onlyNested && !MayHoldReferences(*f->type)) continue;
      const void* s = f->AddressIn(cls.Upcast(const_cast<void*>(src), *f->owner));
      void* d = f->AddressIn(cls.Upcast(dst, *f->owner));
      CopyValue(*f->type, d, s);
    }
  }

  static bool MayHoldReferences(const TypeDesc& t) {
    switch (t.kind) {
      case TypeKind::EngineObject:
      case TypeKind::List:
      case TypeKind::Array:
      case TypeKind::Struct:
      case TypeKind::Object:
        return true;
      default:
        return false;
    }
  }

  void CopyValue(const TypeDesc& t, void* dst, const void* src) {
    switch (t.kind) {
      case TypeKind::EngineObject: {
        Object* o = t.engineObject->get(src);
        Object* mapped = o ? Mapped(o) : nullptr;
        // When a node is cloned with its child, a field pointing at the child gets the child's
        // copy, while one pointing at the node's parent keeps the parent.
        t.engineObject->set(dst, mapped ? mapped : o);
        return;
      }
      case TypeKind::List:
      case TypeKind::Array: {
        const SequenceOps& seq = *t.sequence;
        std::size_t n = seq.size(src);
        seq.resize(dst, n);
        const TypeDesc& element = t.element();
        for (std::size_t i = 0; i < n; ++i) CopyValue(element, seq.at(dst, i), seq.atConst(src, i));
        return;
      }
      case TypeKind::Struct: {
        // A struct with a copy function is copied whole first. Then only fields that may hold
        // references are visited again, because the plain copy still points at the original's
        // objects.
        if (t.copy) t.copy(dst, src);
        CopyFieldsOf(t.classInfo(), dst, src, t.copy != nullptr);
        return;
      }
      case TypeKind::Object: {
        AnyObject original = t.objectPtr->get(src);
        if (!original) {
          t.objectPtr->set(dst, AnyObject{});
          return;
        }
        if (!original.type || original.type->IsAbstract()) {
          if (t.copy) t.copy(dst, src);  // unknown class: share the object
          return;
        }
        // Fields that shared one object in the original share one copy in the clone, even across
        // different components.
        auto done = objects_.find(original.ptr.get());
        if (done != objects_.end()) {
          t.objectPtr->set(dst, done->second);
          return;
        }
        AnyObject copy = original.type->Create();
        // Recorded before its fields are copied, so a cycle ends: if A holds B and B holds A, the
        // inner visit finds A's copy in the map.
        objects_[original.ptr.get()] = copy;
        CopyFieldsOf(*original.type, copy.ptr.get(), original.ptr.get(), false);
        t.objectPtr->set(dst, copy);
        return;
      }
      default:
        if (t.copy) t.copy(dst, src);
        return;
    }
  }

  std::unordered_map<const Object*, Object*> map_;
  std::unordered_map<const void*, AnyObject> objects_;  // plain objects already copied
  std::vector<Pair> pairs_;

 public:
  // Places the copy and applies the pose before its scripts wake up.
  static SceneNode* PlaceCopy(std::unique_ptr<SceneNode> copy, const SceneNode* original,
                              SceneNode* parent, bool keepWorldPose, const glm::vec3* position,
                              const glm::quat* rotation) {
    copy->SetName(original->Name() + "(Clone)");
    glm::vec3 worldPosition = original->GetTransform()->Position();
    glm::quat worldRotation = original->GetTransform()->Rotation();
    glm::vec3 worldScale = original->GetTransform()->LossyScale();
    if (position) worldPosition = *position;
    if (rotation) worldRotation = *rotation;
    // Only a clone under a parent, with no position given and no request for the world pose, keeps
    // its local pose. As a new root, an original at local x 1 under an unrotated, unscaled parent
    // at x 10 lands at x 11.
    bool world = keepWorldPose || position || !parent;
    // Attach inactive so that the pose is set before any hook runs.
    bool active = copy->activeSelf_;
    copy->activeSelf_ = false;
    SceneNode* raw = SceneNode::Place(std::move(copy), parent, detail::CreationScene());
    Transform* t = raw->GetTransform();
    if (world) {
      t->SetRotation(worldRotation);
      t->SetPosition(worldPosition);
      // A given position leaves the copied local scale alone. Otherwise the world scale is divided
      // by the parent's, so 6 under a parent of 2 becomes 3; an axis where the parent's scale is 0
      // keeps its local value.
      if (!position) {
        glm::vec3 parentScale = parent ? parent->GetTransform()->LossyScale() : glm::vec3(1.0f);
        glm::vec3 local = t->LocalScale();
        for (int i = 0; i < 3; ++i)
          if (parentScale[i] != 0.0f) local[i] = worldScale[i] / parentScale[i];
        t->SetLocalScale(local);
      }
    }
    // Hooks run by SetActive may destroy the clone, so the result is read through a Ref, not the
    // raw pointer.
    Ref<SceneNode> ref(raw);
    raw->SetActive(active);
    return ref.Get();
  }
};

namespace {

SceneNode* Clone(const SceneNode* original, SceneNode* parent, bool keepWorldPose,
                 const glm::vec3* position, const glm::quat* rotation, const Component* component,
                 Component** componentCopy) {
  if (!original || original->IsDestroyed()) {
    Debug::LogError("The object you want to instantiate is null.");
    return nullptr;
  }
  // A destroyed parent counts as none, so the clone becomes a root and takes the original's world
  // pose or the given one.
  if (parent && parent->IsDestroyed()) parent = nullptr;
  Cloner cloner;
  std::unique_ptr<SceneNode> copy = cloner.CopyTree(original);
  cloner.CopyFields();
  // Null when the component was left out of the copy; the cloned node is placed all the same.
  Ref<Component> mapped(component ? static_cast<Component*>(cloner.Mapped(component)) : nullptr);
  SceneNode* placed =
      Cloner::PlaceCopy(std::move(copy), original, parent, keepWorldPose, position, rotation);
  if (componentCopy) *componentCopy = mapped.Get();
  return placed;
}

}  // namespace

SceneNode* Instantiate(const SceneNode* original, SceneNode* parent, bool instantiateInWorldSpace) {
  return Clone(original, parent, instantiateInWorldSpace, nullptr, nullptr, nullptr, nullptr);
}

SceneNode* Instantiate(const SceneNode* original, const glm::vec3& position,
                       const glm::quat& rotation, SceneNode* parent) {
  return Clone(original, parent, true, &position, &rotation, nullptr, nullptr);
}

Component* InstantiateComponent(const Component* original, SceneNode* parent,
                                bool instantiateInWorldSpace) {
  if (!original || original->IsDestroyed()) {
    Debug::LogError("The object you want to instantiate is null.");
    return nullptr;
  }
  Component* copy = nullptr;
  Clone(original->Node(), parent, instantiateInWorldSpace, nullptr, nullptr, original, &copy);
  return copy;
}

}  // namespace engine
