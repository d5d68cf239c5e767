/*
 * Implements the identity, handle state and destruction of engine objects. Each object creates a
 * control block that points back to it, and clearing that pointer makes its handles test false.
 * Destroy queues the object with Lifecycle, while DestroyImmediate calls the virtual DestroyNow at
 * once; the base version of that ends in MarkDestroyed and frees nothing.
 */
#include "engine/core/object.h"

#include <atomic>

#include "engine/core/component.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"

ORLIN_DEFINE_TYPE(engine::Object, engine::NoBase, "Engine.Object")

namespace engine {

void Object::Reflect(ClassBuilder<Object>&) {}

namespace detail {
struct ObjectControl {
  Object* object = nullptr;  // cleared when the object is destroyed
};

bool IsLive(const ObjectControl& control) noexcept {
  return control.object != nullptr;
}
}  // namespace detail

namespace {
std::atomic<std::int64_t> nextInstanceId{1};
}

Object::Object() : Object(std::string()) {}

// fetch_add returns the old value, so the first object gets id 1, and objects made on several
// threads at once still get different ids.
Object::Object(std::string name)
    : name_(std::move(name)),
      instanceId_(nextInstanceId.fetch_add(1)),
      control_(std::make_shared<detail::ObjectControl>()) {
  control_->object = this;
}

Object::~Object() {
  // Whoever frees an object without destroying it must not leave live handles behind.
  control_->object = nullptr;
}

const ClassInfo* Object::FindClass() const {
  // typeid gives the dynamic type, which inside a constructor is only the class under
  // construction, so Class() must not be called before the object is complete: the result is
  // cached, a null one included.
  class_ = ClassInfo::Find(typeid(*this));
  classKnown_ = true;
  return class_;
}

std::string Object::ToString() const {
  const ClassInfo* cls = Class();
  return Name() + " (" + (cls ? cls->ShortName() : std::string("Object")) + ")";
}

void Object::Destroy(Object* object, double delaySeconds) {
  if (!object || object->destroyed_ || object->destroying_) return;
  Lifecycle::QueueDestroy(object, delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
  // Testing destroying_ as well keeps a hook that destroys its own object from starting the
  // destruction again.
  if (!object || object->destroyed_ || object->destroying_) return;
  object->DestroyNow();
}

void Object::DontDestroyOnLoad(Object* object) {
  if (!object || object->destroyed_) return;
  SceneNode* node = dynamic_cast<SceneNode*>(object);
  if (!node)
    if (auto* component = dynamic_cast<Component*>(object)) node = component->Node();
  if (!node) return;  // assets are not part of any scene
  if (node->Parent()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root nodes or components on root nodes.",
                      node);
    return;
  }
  SceneManager::MoveNodeToScene(node, SceneManager::DontDestroyOnLoadScene());
}

void Object::DestroyNow() {
  destroying_ = true;
  MarkDestroyed();
}

void Object::MarkDestroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  destroying_ = true;
  destroyPending_ = false;
  control_->object = nullptr;
}

}  // namespace engine
