// The root of every engine object (scene nodes, components, assets) and the handle that holds
// one safely: a Ref<T> shares a small control block with its object, and the block's pointer is
// cleared when the object is destroyed, so a handle to a destroyed object tests false instead
// of dangling.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/exceptions.h"
#include "engine/core/type_registry.h"

namespace engine {

// How an object shows in listings and whether it is saved; the values are bit flags.
enum class HideFlags : std::uint32_t {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,
  DontUnloadUnusedAsset = 32,
  DontSave = 52,
  HideAndDontSave = 61,
};
constexpr HideFlags operator|(HideFlags a, HideFlags b) {
  return static_cast<HideFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr HideFlags operator&(HideFlags a, HideFlags b) {
  return static_cast<HideFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(HideFlags flags, HideFlags flag) {
  return (flags & flag) == flag;
}

// Thrown when code goes through an empty handle or one whose object has been destroyed.
class MissingReferenceException : public Exception {
 public:
  using Exception::Exception;
  const char* TypeName() const override { return "MissingReferenceException"; }
};

namespace detail {
// The block a handle shares with its object; what it holds is private to the engine, so that
// handles may change their representation without touching their users.
struct ObjectControl;
bool IsLive(const ObjectControl& control) noexcept;
}  // namespace detail

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // A component's name is its node's name.
  virtual const std::string& Name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  HideFlags GetHideFlags() const { return hideFlags_; }
  void SetHideFlags(HideFlags flags) { hideFlags_ = flags; }
  // Unique for the run, never reused.
  std::int64_t InstanceId() const { return instanceId_; }
  // True once the object has been destroyed (its handles test false).
  bool IsDestroyed() const { return destroyed_; }
  // True from a Destroy request without delay until the end of the frame destroys it.
  bool IsDestroyPending() const { return destroyPending_; }
  // The most-derived registered class of this object; null when its class is not registered.
  const ClassInfo* Class() const { return classKnown_ ? class_ : FindClass(); }
  // "name (ClassShortName)", for logs.
  std::string ToString() const;

  // Destroys the object at the end of the frame, or `delaySeconds` of game time later. Null or
  // destroyed objects are ignored.
  static void Destroy(Object* object, double delaySeconds = 0);
  // Destroys the object now (with its hooks). The caller must not use it afterwards.
  static void DestroyImmediate(Object* object);
  // Keeps a root scene node (or the node of a component) across scene loads.
  static void DontDestroyOnLoad(Object* object);

  const std::shared_ptr<detail::ObjectControl>& Control() const { return control_; }

  ORLIN_REFLECT(Object);

 protected:
  Object();
  explicit Object(std::string name);

  // Does the actual destruction: scene nodes and components run their hooks and leave their
  // owner (which frees them). The base only marks the object destroyed; whoever owns an asset
  // frees it.
  virtual void DestroyNow();
  // Clears every handle and sets the destroyed flag. Called once, by DestroyNow.
  void MarkDestroyed();
  // True once destruction has begun (its hooks may still be running).
  bool IsDestroying() const { return destroying_; }

 private:
  friend class Lifecycle;
  const ClassInfo* FindClass() const;

  std::string name_;
  HideFlags hideFlags_ = HideFlags::None;
  std::int64_t instanceId_;
  bool destroyed_ = false;
  bool destroyPending_ = false;
  bool destroying_ = false;  // destruction has begun (hooks running)
  mutable const ClassInfo* class_ = nullptr;
  mutable bool classKnown_ = false;
  std::shared_ptr<detail::ObjectControl> control_;
};

// A handle to an engine object: tests false when empty or when its object has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : control_(object ? object->Control() : nullptr), ptr_(object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : control_(other.Control()), ptr_(other.Get()) {
    if (!ptr_) control_.reset();
  }

  // The object, or null when empty or destroyed.
  T* Get() const { return control_ && detail::IsLive(*control_) ? ptr_ : nullptr; }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return Get() != nullptr; }
  // True when the handle was given an object, destroyed or not.
  bool IsSet() const { return control_ != nullptr; }
  void Reset() {
    control_.reset();
    ptr_ = nullptr;
  }
  const std::shared_ptr<detail::ObjectControl>& Control() const { return control_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  T* Checked() const {
    T* p = Get();
    if (!p)
      throw MissingReferenceException(control_ ? "The object of type '" + std::string(ClassName()) +
                                                     "' has been destroyed but you are still "
                                                     "trying to access it."
                                               : "The reference to an object of type '" +
                                                     std::string(ClassName()) + "' is not set.");
    return p;
  }
  static std::string_view ClassName() {
    if constexpr (Reflected<T>)
      return ClassOf<T>().ShortName();
    else
      return typeid(T).name();
  }

  std::shared_ptr<detail::ObjectControl> control_;
  T* ptr_ = nullptr;
};

// Handles are fields of kind EngineObject.
template <class T>
struct TypeTraits<Ref<T>> {
  static const TypeDesc& Desc() {
    static const EngineObjectOps ops{
        [](const void* f) -> Object* {
          return static_cast<Object*>(static_cast<const Ref<T>*>(f)->Get());
        },
        [](void* f, Object* value) -> bool {
          auto& ref = *static_cast<Ref<T>*>(f);
          if (!value) {
            ref.Reset();
            return true;
          }
          T* typed = dynamic_cast<T*>(value);
          if (!typed) return false;
          ref = Ref<T>(typed);
          return true;
        }};
    static const TypeDesc d = [] {
      TypeDesc x = detail::MakeDesc<Ref<T>>(TypeKind::EngineObject);
      if constexpr (Reflected<T>) x.classInfo = &ClassOf<T>;
      x.engineObject = &ops;
      return x;
    }();
    return d;
  }
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Object)
