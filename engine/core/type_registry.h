// The type registry: one declaration per class gives its full (dotted) name, its base class, a
// factory and an ordered list of fields. The object stream, scene data, cloning, look-ups by
// name and the state machine's reflection all work from it; no per-class, per-format code.
//
// Declaring a class:
//
//   // header, inside the class:
//   ORLIN_REFLECT(TreeRecord);
//   // header, after the class, at global scope:
//   ORLIN_DECLARE_TYPE(Orlin::GameLogic::Trees::TreeRecord)
//
//   // source, at global scope:
//   ORLIN_DEFINE_TYPE(Orlin::GameLogic::Trees::TreeRecord, Quarn::Database::SerializedUnique,
//                     "Orlin.GameLogic.Trees.TreeRecord")
//   void TreeRecord::Reflect(engine::ClassBuilder<TreeRecord>& b) {
//     b.Field<&TreeRecord::treeLevel>("treeLevel")
//      .Field<&TreeRecord::OnChanged>("OnChanged", engine::kNonSerialized);
//   }
//
// ORLIN_TYPE declares and defines at once, for a class used by one source file only (tests).
// A root class uses `engine::NoBase` as its base. Class templates specialise
// `engine::Reflection<Template<T>>` with a `static const ClassInfo& Get()` built by
// `engine::BuildClass<Template<T>, Base>(name, reflect)`. Enumerations are named with
// ORLIN_ENUM. A field's kind follows from its C++ type through `engine::TypeTraits<T>`,
// which other headers specialise for their own types (date-times, dictionaries, handles).
#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/fwd.hpp>

#include "engine/core/field_annotation.h"

namespace engine {

class ClassInfo;
class Object;

// What a value of a field is, as the serializers see it.
enum class TypeKind : std::uint8_t {
  Bool,
  Char,  // char16_t
  SByte,
  Byte,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Single,
  Double,
  String,        // std::string, UTF-8
  DateTime,      // raw 64-bit value: ticks in the low 62 bits, the kind in the top two
  TimeSpan,      // raw 64-bit value: ticks
  Enum,          // an enumeration named with ORLIN_ENUM, read and written as its integer
  Struct,        // a registered class held by value
  Object,        // std::shared_ptr<T> to a registered class: may be empty, shared, polymorphic
  EngineObject,  // a handle to an engine object (component, scene node, asset)
  List,          // a sequence (std::vector<T>)
  Array,         // a sequence with the array layout in streams
  Dictionary,    // an ordered dictionary
  Opaque,        // anything else: copied by assignment, never written to a stream
};

const char* TypeKindName(TypeKind kind);

// An object of a registered class, typed by its most-derived registered class. `ptr` points at
// the object as that class.
struct AnyObject {
  std::shared_ptr<void> ptr;
  const ClassInfo* type = nullptr;
  explicit operator bool() const { return ptr != nullptr; }
};

struct SequenceOps {
  std::size_t (*size)(const void* seq);
  void (*resize)(void* seq, std::size_t n);
  void* (*at)(void* seq, std::size_t i);
  const void* (*atConst)(const void* seq, std::size_t i);
};

struct DictionaryOps {
  std::size_t (*size)(const void* dict);
  void (*clear)(void* dict);
  // Visits the entries in enumeration order.
  void (*forEach)(const void* dict, const std::function<void(const void* key, const void* value)>&);
  // Adds an entry under a copy of *key with a default value and returns the value's address,
  // or nullptr when the key is already present.
  void* (*insert)(void* dict, const void* key);
};

struct ObjectPtrOps {
  // The pointee typed by its most-derived registered class; empty for an empty pointer. An
  // object of an unregistered class gives `ptr` set and `type` null.
  AnyObject (*get)(const void* field);
  // Stores the object; false (field unchanged) when its class does not derive from the
  // field's declared class. An empty AnyObject clears the field.
  bool (*set)(void* field, const AnyObject& value);
};

struct AssetRefOps;

struct EngineObjectOps {
  Object* (*get)(const void* field);        // nullptr when empty or destroyed
  bool (*set)(void* field, Object* value);  // false when value is not of the handle's type
};

// A named member of an enumeration.
struct EnumMember {
  std::string name;
  std::int64_t value = 0;
};

// Describes one C++ type as a field kind plus the operations the serializers need.
struct TypeDesc {
  TypeKind kind = TypeKind::Opaque;
  std::string_view cppName;  // for messages only
  std::type_index type = typeid(void);
  std::size_t size = 0;                 // sizeof(T)
  bool isSigned = false;                // for Enum: the underlying type's signedness
  std::string (*enumName)() = nullptr;  // for Enum: the enumeration's full name
  // For Enum: its named members, in value order (those from -8 to 255; see EnumMembersOf).
  const std::vector<EnumMember>& (*enumMembers)() = nullptr;
  const ClassInfo& (*classInfo)() = nullptr;            // Struct, Object: the declared class
  const TypeDesc& (*element)() = nullptr;               // List, Array: element; Dictionary: value
  const TypeDesc& (*key)() = nullptr;                   // Dictionary: key
  void (*reset)(void* value) = nullptr;                 // assigns the zero value
  void (*copy)(void* dst, const void* src) = nullptr;   // assignment
  std::shared_ptr<void> (*make)() = nullptr;            // a new value-initialised value
  std::int64_t (*getInt)(const void* value) = nullptr;  // Enum, DateTime, TimeSpan, integers
  void (*setInt)(void* value, std::int64_t v) = nullptr;
  const SequenceOps* sequence = nullptr;
  const DictionaryOps* dictionary = nullptr;
  const ObjectPtrOps* objectPtr = nullptr;
  const EngineObjectOps* engineObject = nullptr;
  const AssetRefOps* assetRef = nullptr;  // Opaque: an asset reference (asset_ref.h)
};

// Field access levels matter to the saved member names (non-public fields of base classes are
// written again under "Base+field").
enum class Access : std::uint8_t { Public, Protected, Private, Internal };

enum FieldFlags : std::uint32_t {
  kNoFlags = 0,
  kNonSerialized = 1u << 0,  // never written to an object stream
  kNotInScene = 1u << 1,     // not part of scene data and not copied by Clone
  kHideInInspector = 1u << 2,
};

struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  Access access = Access::Public;
  std::uint32_t flags = kNoFlags;
  const ClassInfo* owner = nullptr;          // the declaring class
  void* (*address)(void* object) = nullptr;  // object points at the declaring class
  // Design-time annotations (see field_annotation.h), in the order given.
  std::vector<std::shared_ptr<const FieldAnnotation>> annotations;

  bool Serialized() const { return (flags & kNonSerialized) == 0; }
  void* AddressIn(void* object) const { return address(object); }
  const void* AddressIn(const void* object) const { return address(const_cast<void*>(object)); }
};

// The argument of a named message (or none). Holds any value; a pointer to an engine object is
// also kept as an Object* so that a handler taking a pointer to a base or derived class of it
// receives it (by dynamic_cast). Text is always held as std::string.
class MessageValue {
 public:
  MessageValue() = default;
  MessageValue(const char* text) : value_(std::string(text ? text : "")) {}
  MessageValue(std::string_view text) : value_(std::string(text)) {}
  MessageValue(const std::string& text) : value_(text) {}
  MessageValue(std::nullptr_t) : isObject_(true) {}
  template <class T>
  requires(!std::is_same_v<std::decay_t<T>, MessageValue> &&
           !std::is_convertible_v<const T&, std::string_view> &&
           !std::is_null_pointer_v<std::decay_t<T>>) MessageValue(const T& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_pointer_v<D> &&
                  std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>) {
      object_ = const_cast<Object*>(static_cast<const Object*>(value));
      isObject_ = true;
    }
    value_ = D(value);
  }

  bool HasValue() const { return isObject_ || value_.has_value(); }
  bool IsObject() const { return isObject_; }
  Object* AsObject() const { return object_; }
  const std::any& Value() const { return value_; }
  template <class T>
  const T* Get() const {
    return std::any_cast<T>(&value_);
  }

 private:
  std::any value_;
  Object* object_ = nullptr;
  bool isObject_ = false;
};

// A method reachable by name: message handlers and timed calls. Handlers take no argument or
// one argument.
struct MethodInfo {
  std::string name;
  int arity = 0;
  const ClassInfo* owner = nullptr;  // the declaring class
  // Calls the method on `object` (pointing at the declaring class). `arg` is null when the call
  // has no argument; a one-argument method then is not called. False when the method was not
  // called because the argument is missing or does not fit.
  bool (*invoke)(void* object, const MessageValue* arg) = nullptr;
};

class ClassInfo {
 public:
  ClassInfo(std::string fullName, const ClassInfo* base, const std::type_info& type);
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  const std::string& FullName() const { return fullName_; }
  // The name without namespace or outer classes, generic arguments cut off ("RuntimeDatabase`1").
  const std::string& ShortName() const { return shortName_; }
  const ClassInfo* Base() const { return base_; }
  std::type_index Type() const { return type_; }
  const std::type_info& TypeInfo() const { return *typeInfo_; }
  std::size_t Size() const { return size_; }
  bool IsAbstract() const { return newObject_ == nullptr; }
  bool IsValueType() const { return valueType_; }
  // Fields declared by this class itself, in declaration order.
  const std::vector<FieldInfo>& OwnFields() const { return fields_; }
  // Every field, the root class's first, each class's in declaration order.
  std::vector<const FieldInfo*> AllFields() const;
  const FieldInfo* FindField(std::string_view name) const;  // own first, then bases
  // Methods declared by this class itself, in registration order.
  const std::vector<MethodInfo>& OwnMethods() const { return methods_; }
  const MethodInfo* FindMethod(std::string_view name) const;  // own first, then bases

  // True for the class itself too. Constant time: each class keeps its chain of bases, root
  // first, so `other` is a base exactly when it stands at its own depth in that chain.
  bool IsSubclassOf(const ClassInfo& other) const {
    const std::size_t depth = other.chain_.size() - 1;
    return depth < chain_.size() && chain_[depth] == &other;
  }

  // A default-constructed object; nullptr for an abstract class.
  AnyObject Create() const;
  // A new object with every registered field (inherited ones included) set to its zero value,
  // as an object rebuilt from a stream starts.
  AnyObject CreateBlank() const;
  // True on this thread while CreateBlank constructs an object: constructors may skip work
  // whose result the reset fields throw away (such as making a new identity).
  static bool BuildingBlank();
  // Raw new/delete, for owners that hold objects otherwise (components on scene nodes).
  void* New() const;
  void Delete(void* object) const;
  // Converts a pointer to this class into a pointer to `target` (a base); nullptr when `target`
  // is not a base of this class.
  void* Upcast(void* object, const ClassInfo& target) const;
  // The most-derived registered class of a polymorphic object; this class otherwise.
  const ClassInfo* DynamicClass(const void* object) const;

  // Hooks run by the object stream.
  void BeforeSerialize(void* object) const;
  void AfterDeserialize(void* object) const;

  // Look-ups; nullptr when not registered.
  static const ClassInfo* Find(std::string_view fullName);
  static const ClassInfo* Find(std::type_index type);
  static std::vector<const ClassInfo*> All();  // in registration order
  // Checks that each registered class names as its base its nearest registered C++ base (a
  // skipped registered base would drop that base's fields); one message per class that does
  // not. The program runs it at start-up, once every library has registered its classes.
  static std::vector<std::string> CheckBases();

  // Used by ClassBuilder.
  void AddField(FieldInfo field);
  // Adds an annotation to the field added last; false when there is none.
  bool AnnotateLastField(std::shared_ptr<const FieldAnnotation> annotation);
  void AddMethod(MethodInfo method);
  void SetFactory(void* (*newObject)(), void (*deleteObject)(void*));
  void SetUpcast(void* (*toBase)(void*)) { toBase_ = toBase; }
  void SetDynamicType(std::type_index (*dynamicType)(const void*)) { dynamicType_ = dynamicType; }
  void SetValueType(bool v, std::size_t size) {
    valueType_ = v;
    size_ = size;
  }
  void SetHooks(void (*before)(void*), void (*after)(void*));
  void ResetFields(void* object) const;

  // Scripts: the frame callbacks the class overrides (a FrameHook mask), and the order its
  // scripts' frame callbacks run in relative to other classes (lower first; 0 by default).
  std::uint8_t FrameHooks() const { return frameHooks_; }
  void SetFrameHooks(std::uint8_t hooks) { frameHooks_ = hooks; }
  int ExecutionOrder() const { return executionOrder_; }
  void SetExecutionOrder(int order) { executionOrder_ = order; }

 private:
  std::string fullName_;
  std::string shortName_;
  const ClassInfo* base_;
  std::vector<const ClassInfo*> chain_;  // root first, this class last
  std::type_index type_;
  const std::type_info* typeInfo_;
  std::size_t size_ = 0;
  bool valueType_ = false;
  std::vector<FieldInfo> fields_;
  std::vector<MethodInfo> methods_;
  void* (*newObject_)() = nullptr;
  void (*deleteObject_)(void*) = nullptr;
  void* (*toBase_)(void*) = nullptr;
  std::type_index (*dynamicType_)(const void*) = nullptr;
  void (*beforeSerialize_)(void*) = nullptr;
  void (*afterDeserialize_)(void*) = nullptr;
  std::uint8_t frameHooks_ = 0xFF;
  int executionOrder_ = 0;
};

// Marks a root class.
struct NoBase {};

// The frame callbacks of a script class, as bits: a script joins a frame list only for the
// callbacks its class overrides.
enum FrameHook : std::uint8_t {
  kFrameHookFixedUpdate = 1u << 0,
  kFrameHookUpdate = 1u << 1,
  kFrameHookLateUpdate = 1u << 2,
  kFrameHookGui = 1u << 3,
  kAllFrameHooks = 0x0F,
};

// The FrameHook mask of a class; script.h specialises it for scripts.
template <class C>
struct FrameHookMask {
  static constexpr std::uint8_t value = kAllFrameHooks;
};

// Specialised for every registered class (by ORLIN_TYPE, or by hand for class templates).
template <class T>
struct Reflection;

template <class T>
concept Reflected = requires {
  { Reflection<T>::Get() } -> std::same_as<const ClassInfo&>;
};

template <class T>
const ClassInfo& ClassOf() {
  return Reflection<T>::Get();
}

// Names an enumeration for streams (ORLIN_ENUM specialises it).
template <class E>
struct EnumReflection;

// Optional hooks a class may declare:
//   void OnBeforeSerialize();   run before the object is written
//   void OnAfterDeserialize();  run after the whole graph has been read
template <class T>
concept HasBeforeSerialize = requires(T& t) {
  t.OnBeforeSerialize();
};
template <class T>
concept HasAfterDeserialize = requires(T& t) {
  t.OnAfterDeserialize();
};

namespace detail {
void RegisterClass(ClassInfo* info);
// One out-of-line call per registered field, so that registering a field costs no inline code
// beyond the call.
void AddField(ClassInfo& info, std::string_view name, const TypeDesc& (*type)(),
              void* (*address)(void*), std::uint32_t flags, Access access);
template <class C, auto Member>
using MemberType = std::remove_cvref_t<decltype(std::declval<C&>().*Member)>;
template <class C, auto Member>
void* FieldAddress(void* object) {
  return &(static_cast<C*>(object)->*Member);
}
template <class T>
const TypeDesc& OpaqueDesc();
template <class T>
inline constexpr bool kAlwaysFalse = false;
}  // namespace detail

// Specialised for every type a field may have (primitives, strings, enumerations, registered
// classes, shared pointers to them, lists, and what other headers add). A field of a type with
// no specialisation does not compile unless it is registered as not saved (NotSaved).
template <class T, class Enable = void>
struct TypeTraits {};

template <class T>
concept HasTypeTraits = requires {
  { TypeTraits<std::remove_cv_t<T>>::Desc() } -> std::same_as<const TypeDesc&>;
};

template <class T>
const TypeDesc& TypeOf() {
  static_assert(HasTypeTraits<T>,
                "this type has no engine::TypeTraits, so it cannot be saved: register the field "
                "with NotSaved<...>, include the registration of the class a std::shared_ptr "
                "points to, or specialise engine::TypeTraits for the type");
  return TypeTraits<std::remove_cv_t<T>>::Desc();
}

namespace detail {
template <class F>
struct MemberFnTraits;
template <class R, class B, class... A>
struct MemberFnTraits<R (B::*)(A...)> {
  using Args = std::tuple<A...>;
  static constexpr std::size_t kArity = sizeof...(A);
};
template <class R, class B, class... A>
struct MemberFnTraits<R (B::*)(A...) const> : MemberFnTraits<R (B::*)(A...)> {};
template <class R, class B, class... A>
struct MemberFnTraits<R (B::*)(A...) noexcept> : MemberFnTraits<R (B::*)(A...)> {};
template <class R, class B, class... A>
struct MemberFnTraits<R (B::*)(A...) const noexcept> : MemberFnTraits<R (B::*)(A...)> {};

// Converts a message argument to a handler's parameter type; nullopt when it does not fit.
template <class D>
std::optional<D> MessageArgAs(const MessageValue& v) {
  if constexpr (std::is_same_v<D, MessageValue>) {
    return v;
  } else {
    if constexpr (std::is_pointer_v<D>) {
      using P = std::remove_cv_t<std::remove_pointer_t<D>>;
      if constexpr (std::is_class_v<P> && std::is_base_of_v<Object, P>) {
        if (v.IsObject()) {
          if (!v.AsObject()) return D(nullptr);
          if (D cast = dynamic_cast<D>(v.AsObject())) return cast;
          return std::nullopt;
        }
      }
    }
    if (const D* p = v.Get<D>()) return *p;
    return std::nullopt;
  }
}

template <class C, auto Fn>
bool InvokeMethod(void* object, const MessageValue* arg) {
  using Traits = MemberFnTraits<decltype(Fn)>;
  C* self = static_cast<C*>(object);
  if constexpr (Traits::kArity == 0) {
    (self->*Fn)();
    return true;
  } else {
    static_assert(Traits::kArity == 1, "message handlers take no argument or one argument");
    using A = std::tuple_element_t<0, typename Traits::Args>;
    using D = std::remove_cvref_t<A>;
    if (!arg) return false;
    std::optional<D> value = MessageArgAs<D>(*arg);
    if (!value) return false;
    if constexpr (std::is_rvalue_reference_v<A>)
      (self->*Fn)(std::move(*value));
    else
      (self->*Fn)(*value);
    return true;
  }
}
}  // namespace detail

// Engine objects (sprites, textures, meshes, materials, ...) are shared assets: a saved field
// names them through an asset reference (asset_ref.h), never by a plain shared pointer, so that
// scene data writes their path and a clone shares them. Classes saved inline by design (stored
// data assets written as nested objects) say so with `using SavedInline = void;`.
namespace detail {
template <class T>
struct IsEngineAssetPtr : std::false_type {};
template <class T>
requires(std::is_class_v<T> &&
         !requires { typename T::SavedInline; }) struct IsEngineAssetPtr<std::shared_ptr<T>>
    : std::bool_constant<std::is_base_of_v<Object, std::remove_cv_t<T>>> {
};
template <class T>
struct IsEngineAssetPtr<std::vector<T>> : IsEngineAssetPtr<T> {};
}  // namespace detail

template <class C>
class ClassBuilder {
 public:
  using Class = C;
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // Registers a field of a type with type traits (a compile error otherwise: see NotSaved).
  template <auto Member>
  ClassBuilder& Field(std::string_view name, std::uint32_t flags = kNoFlags,
                      Access access = Access::Public) {
    using M = detail::MemberType<C, Member>;
    static_assert(HasTypeTraits<M>,
                  "this field's type has no engine::TypeTraits, so it could not be saved: "
                  "register it with NotSaved<...> (or include the registration of the class a "
                  "std::shared_ptr points to, or specialise engine::TypeTraits for the type)");
    static_assert(!detail::IsEngineAssetPtr<M>::value,
                  "a saved field holds an engine object (an asset) through engine::AssetRef<T>, "
                  "not a std::shared_ptr: scene data names it by path and clones share it");
    detail::AddField(info_, name, &TypeOf<M>, &detail::FieldAddress<C, Member>, flags, access);
    return *this;
  }
  template <auto Member>
  ClassBuilder& Protected(std::string_view name, std::uint32_t flags = kNoFlags) {
    return Field<Member>(name, flags, Access::Protected);
  }
  template <auto Member>
  ClassBuilder& Private(std::string_view name, std::uint32_t flags = kNoFlags) {
    return Field<Member>(name, flags, Access::Private);
  }
  template <auto Member>
  ClassBuilder& Internal(std::string_view name, std::uint32_t flags = kNoFlags) {
    return Field<Member>(name, flags, Access::Internal);
  }
  // A field that is never written to a stream (kNonSerialized), of any type: one without type
  // traits is opaque (copied by assignment by Clone, invisible to streams and scene data).
  template <auto Member>
  ClassBuilder& NotSaved(std::string_view name, std::uint32_t flags = kNoFlags,
                         Access access = Access::Public) {
    using M = detail::MemberType<C, Member>;
    const TypeDesc& (*type)() = &detail::OpaqueDesc<M>;
    if constexpr (HasTypeTraits<M>) type = &TypeOf<M>;
    detail::AddField(info_, name, type, &detail::FieldAddress<C, Member>, flags | kNonSerialized,
                     access);
    return *this;
  }

  // Attaches a design-time annotation to the field registered just before.
  ClassBuilder& Annotate(std::shared_ptr<const FieldAnnotation> annotation) {
    info_.AnnotateLastField(std::move(annotation));
    return *this;
  }

  // Registers a method callable by name (named messages, timed calls). `Fn` may be a member of
  // C or of one of its bases; it takes no argument or one argument.
  template <auto Fn>
  ClassBuilder& Method(std::string name) {
    MethodInfo m;
    m.name = std::move(name);
    m.arity = static_cast<int>(detail::MemberFnTraits<decltype(Fn)>::kArity);
    m.owner = &info_;
    m.invoke = &detail::InvokeMethod<C, Fn>;
    info_.AddMethod(std::move(m));
    return *this;
  }

  // Scripts of this class run their frame callbacks before (lower) or after (higher) those of
  // other classes; 0 by default.
  ClassBuilder& ExecutionOrder(int order) {
    info_.SetExecutionOrder(order);
    return *this;
  }

  ClassInfo& Info() { return info_; }

 private:
  ClassInfo& info_;
};

namespace detail {
// The nearest registered base of a class, found by overload resolution: every class declared
// with ORLIN_DECLARE_TYPE (or ORLIN_TYPE) adds an overload taking a pointer to it, the class
// itself excluded by the explicit argument, and a pointer converts best to its nearest base.
// The third argument brings this namespace into argument-dependent lookup, so that the call
// sees the overloads declared after this point, up to where it is used.
template <class T>
struct BaseTag {
  using type = T;
};
struct NearestProbe {};
template <class Except>
BaseTag<NoBase> NearestRegistered(const void*, const void*, NearestProbe*);
template <class C>
using NearestRegisteredBase =
    typename decltype(NearestRegistered<C>(static_cast<const C*>(nullptr), static_cast<C*>(nullptr),
                                           static_cast<NearestProbe*>(nullptr)))::type;
template <class B>
using BuilderClass = typename std::remove_reference_t<B>::Class;
}  // namespace detail

// Builds and registers the ClassInfo of C (derived from Base, or NoBase).
template <class C, class Base>
ClassInfo* BuildClass(std::string fullName, void (*reflect)(ClassBuilder<C>&)) {
  const ClassInfo* base = nullptr;
  if constexpr (!std::is_same_v<Base, NoBase>) {
    static_assert(std::is_base_of_v<Base, C>, "the base class must be a base of the class");
    base = &ClassOf<Base>();
  }
  auto* info = new ClassInfo(std::move(fullName), base, typeid(C));
  info->SetValueType(!std::is_polymorphic_v<C> && std::is_copy_assignable_v<C>, sizeof(C));
  if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>) {
    info->SetFactory([]() -> void* { return new C(); }, [](void* p) { delete static_cast<C*>(p); });
  }
  if constexpr (!std::is_same_v<Base, NoBase>) {
    info->SetUpcast([](void* p) -> void* { return static_cast<Base*>(static_cast<C*>(p)); });
  }
  if constexpr (std::is_polymorphic_v<C>) {
    info->SetDynamicType(
        [](const void* p) -> std::type_index { return typeid(*static_cast<const C*>(p)); });
  }
  void (*before)(void*) = nullptr;
  void (*after)(void*) = nullptr;
  if constexpr (HasBeforeSerialize<C>)
    before = [](void* p) { static_cast<C*>(p)->OnBeforeSerialize(); };
  if constexpr (HasAfterDeserialize<C>)
    after = [](void* p) { static_cast<C*>(p)->OnAfterDeserialize(); };
  info->SetHooks(before, after);
  info->SetFrameHooks(FrameHookMask<C>::value);
  ClassBuilder<C> builder(*info);
  if (reflect) reflect(builder);
  detail::RegisterClass(info);
  return info;
}

// ---- built-in type traits -------------------------------------------------------------------

namespace detail {
template <class T>
void ResetValue(void* v) {
  *static_cast<T*>(v) = T{};
}
template <class T>
void CopyValue(void* dst, const void* src) {
  *static_cast<T*>(dst) = *static_cast<const T*>(src);
}
template <class T>
std::int64_t GetIntValue(const void* v) {
  return static_cast<std::int64_t>(*static_cast<const T*>(v));
}
template <class T>
void SetIntValue(void* v, std::int64_t x) {
  *static_cast<T*>(v) = static_cast<T>(x);
}
template <class T>
TypeDesc MakeDesc(TypeKind kind) {
  TypeDesc d;
  d.kind = kind;
  d.cppName = typeid(T).name();
  d.type = typeid(T);
  d.size = sizeof(T);
  if constexpr (std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>) {
    d.reset = &ResetValue<T>;
    d.copy = &CopyValue<T>;
    d.make = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
  }
  return d;
}
template <class T>
constexpr TypeKind PrimitiveKind() {
  if constexpr (std::is_same_v<T, bool>)
    return TypeKind::Bool;
  else if constexpr (std::is_same_v<T, char16_t>)
    return TypeKind::Char;
  else if constexpr (std::is_same_v<T, std::int8_t>)
    return TypeKind::SByte;
  else if constexpr (std::is_same_v<T, std::uint8_t>)
    return TypeKind::Byte;
  else if constexpr (std::is_same_v<T, std::int16_t>)
    return TypeKind::Int16;
  else if constexpr (std::is_same_v<T, std::uint16_t>)
    return TypeKind::UInt16;
  else if constexpr (std::is_same_v<T, std::int32_t>)
    return TypeKind::Int32;
  else if constexpr (std::is_same_v<T, std::uint32_t>)
    return TypeKind::UInt32;
  else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, long long>)
    return TypeKind::Int64;
  else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, unsigned long long>)
    return TypeKind::UInt64;
  else if constexpr (std::is_same_v<T, float>)
    return TypeKind::Single;
  else if constexpr (std::is_same_v<T, double>)
    return TypeKind::Double;
  else
    return TypeKind::Opaque;
}
template <class T>
concept Primitive = PrimitiveKind<T>()
!= TypeKind::Opaque;
}  // namespace detail

template <detail::Primitive T>
struct TypeTraits<T> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc x = detail::MakeDesc<T>(detail::PrimitiveKind<T>());
      if constexpr (!std::is_floating_point_v<T>) {
        x.getInt = &detail::GetIntValue<T>;
        x.setInt = &detail::SetIntValue<T>;
      }
      return x;
    }();
    return d;
  }
};

template <>
struct TypeTraits<std::string> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = detail::MakeDesc<std::string>(TypeKind::String);
    return d;
  }
};

namespace detail {
// The compiler's name of the template argument: "Ns::E::Member" for a named value, a cast such
// as "(Ns::E)5" for an unnamed one (GCC and Clang both write it so).
template <class E, E V>
const char* EnumValueSignature() {
  return __PRETTY_FUNCTION__;
}
// The member name in a signature from EnumValueSignature; empty for an unnamed value.
std::string EnumMemberNameIn(std::string_view signature);
inline constexpr int kEnumProbeMin = -8;
inline constexpr int kEnumProbeMax = 255;
template <class E, int... I>
std::vector<EnumMember> ProbeEnumMembers(std::integer_sequence<int, I...>) {
  using U = std::underlying_type_t<E>;
  std::vector<EnumMember> members;
  const char* signatures[] = {
      (std::is_signed_v<U> || I + kEnumProbeMin >= 0
           ? EnumValueSignature<E, static_cast<E>(static_cast<U>(I + kEnumProbeMin))>()
           : "")...};
  int value = kEnumProbeMin;
  for (const char* signature : signatures) {
    std::string name = EnumMemberNameIn(signature);
    if (!name.empty()) members.push_back({std::move(name), value});
    ++value;
  }
  return members;
}
}  // namespace detail

// The named members of an enumeration whose values lie from -8 to 255, found from the compiler's
// own names of the values: members outside that range read and write as integers only.
template <class E>
requires std::is_enum_v<E>
const std::vector<EnumMember>& EnumMembersOf() {
  static const std::vector<EnumMember> members = detail::ProbeEnumMembers<E>(
      std::make_integer_sequence<int, detail::kEnumProbeMax - detail::kEnumProbeMin + 1>());
  return members;
}

template <class E>
requires std::is_enum_v<E>
struct TypeTraits<E> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc x = detail::MakeDesc<E>(TypeKind::Enum);
      x.isSigned = std::is_signed_v<std::underlying_type_t<E>>;
      x.enumName = []() { return std::string(EnumReflection<E>::Name()); };
      x.enumMembers = &EnumMembersOf<E>;
      x.getInt = &detail::GetIntValue<E>;
      x.setInt = &detail::SetIntValue<E>;
      return x;
    }();
    return d;
  }
};

template <class T>
requires(!std::is_same_v<T, bool>) struct TypeTraits<std::vector<T>> {
  static const TypeDesc& Desc() {
    static const SequenceOps ops{
        [](const void* s) { return static_cast<const std::vector<T>*>(s)->size(); },
        [](void* s, std::size_t n) { static_cast<std::vector<T>*>(s)->resize(n); },
        [](void* s, std::size_t i) -> void* { return &(*static_cast<std::vector<T>*>(s))[i]; },
        [](const void* s, std::size_t i) -> const void* {
          return &(*static_cast<const std::vector<T>*>(s))[i];
        }};
    static const TypeDesc d = [] {
      TypeDesc x = detail::MakeDesc<std::vector<T>>(TypeKind::List);
      x.element = &TypeOf<T>;
      x.sequence = &ops;
      return x;
    }();
    return d;
  }
};

template <Reflected T>
struct TypeTraits<std::shared_ptr<T>> {
  static const TypeDesc& Desc() {
    static const ObjectPtrOps ops{[](const void* f) -> AnyObject {
                                    const auto& p = *static_cast<const std::shared_ptr<T>*>(f);
                                    if (!p) return {};
                                    const ClassInfo& declared = ClassOf<T>();
                                    const ClassInfo* dyn = declared.DynamicClass(p.get());
                                    void* complete =
                                        const_cast<void*>(static_cast<const void*>(p.get()));
                                    if constexpr (std::is_polymorphic_v<T>)
                                      complete = dynamic_cast<void*>(p.get());
                                    return AnyObject{std::shared_ptr<void>(p, complete), dyn};
                                  },
                                  [](void* f, const AnyObject& v) -> bool {
                                    auto& p = *static_cast<std::shared_ptr<T>*>(f);
                                    if (!v.ptr) {
                                      p.reset();
                                      return true;
                                    }
                                    if (!v.type) return false;
                                    void* asT = v.type->Upcast(v.ptr.get(), ClassOf<T>());
                                    if (!asT) return false;
                                    p = std::shared_ptr<T>(v.ptr, static_cast<T*>(asT));
                                    return true;
                                  }};
    static const TypeDesc d = [] {
      TypeDesc x = detail::MakeDesc<std::shared_ptr<T>>(TypeKind::Object);
      x.classInfo = &ClassOf<T>;
      x.objectPtr = &ops;
      return x;
    }();
    return d;
  }
};

// A registered class held by value.
template <class T>
requires(Reflected<T> && !std::is_enum_v<T>) struct TypeTraits<T> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc x = detail::MakeDesc<T>(TypeKind::Struct);
      x.classInfo = &ClassOf<T>;
      return x;
    }();
    return d;
  }
};

// glm vectors and quaternions: values of scene data (written there as arrays), never written to
// object streams.
template <glm::length_t L, class T, glm::qualifier Q>
struct TypeTraits<glm::vec<L, T, Q>> {
  static const TypeDesc& Desc() { return detail::OpaqueDesc<glm::vec<L, T, Q>>(); }
};
template <class T, glm::qualifier Q>
struct TypeTraits<glm::qua<T, Q>> {
  static const TypeDesc& Desc() { return detail::OpaqueDesc<glm::qua<T, Q>>(); }
};

template <class T>
const TypeDesc& detail::OpaqueDesc() {
  static const TypeDesc d = detail::MakeDesc<T>(TypeKind::Opaque);
  return d;
}

}  // namespace engine

// Declares the reflection hook inside a class.
#define ORLIN_REFLECT(Class) static void Reflect(::engine::ClassBuilder<Class>& builder)

// Registers a class at load time under its full dotted name.
#define ORLIN_TYPE(Class, Base, FullName)                                             \
  template <>                                                                         \
  struct engine::Reflection<Class> {                                                  \
    static const ::engine::ClassInfo& Get() {                                         \
      static const ::engine::ClassInfo* info =                                        \
          ::engine::BuildClass<Class, Base>(FullName, &Class::Reflect);               \
      return *info;                                                                   \
    }                                                                                 \
  };                                                                                  \
  namespace {                                                                         \
  [[maybe_unused]] const ::engine::ClassInfo& ORLIN_CONCAT(orlinTypeReg_, __LINE__) = \
      ::engine::Reflection<Class>::Get();                                             \
  }                                                                                   \
  ORLIN_DECLARE_NEAREST_BASE(Class)

// Declares (in a header) that Class is registered, so other sources may use ClassOf<Class>().
#define ORLIN_DECLARE_TYPE(Class)            \
  template <>                                \
  struct engine::Reflection<Class> {         \
    static const ::engine::ClassInfo& Get(); \
  };                                         \
  ORLIN_DECLARE_NEAREST_BASE(Class)

// Lets classes derived from Class find it as their nearest registered base (ORLIN_CLASS).
#define ORLIN_DECLARE_NEAREST_BASE(Class)                                                       \
  namespace engine::detail {                                                                    \
  template <class Except>                                                                       \
  requires(!std::is_same_v<Except, ::Class>) BaseTag<::Class> NearestRegistered(const ::Class*, \
                                                                                Except*,        \
                                                                                NearestProbe*); \
  }

// The lean registration, in the source: the base is the class's nearest registered C++ base,
// the name is given once. Fields are listed in the class's Reflect, where ORLIN_FIELDS takes
// their names from the members themselves:
//   ORLIN_CLASS(Orlin::Trees::TreeRecord, "Orlin.GameLogic.Trees.TreeRecord")
//   void TreeRecord::Reflect(engine::ClassBuilder<TreeRecord>& b) {
//     ORLIN_FIELDS(b, treeLevel, treeName)
//     ORLIN_PRIVATE_FIELDS(b, seed)
//   }
// ORLIN_CLASS_FIELDS(Class, FullName, fields...) also defines Reflect with public fields.
#define ORLIN_CLASS(Class, FullName) \
  ORLIN_DEFINE_TYPE(Class, ::engine::detail::NearestRegisteredBase<::Class>, FullName)
#define ORLIN_CLASS_FIELDS(Class, FullName, ...)                     \
  ORLIN_CLASS(Class, FullName)                                       \
  void Class::Reflect(::engine::ClassBuilder<Class>& orlinBuilder) { \
    ORLIN_FIELDS(orlinBuilder, __VA_ARGS__)                          \
  }

// Fields registered under their members' own names, in the order given.
#define ORLIN_FIELDS(builder, ...) ORLIN_FOR_EACH_FIELD(builder, Public, __VA_ARGS__)
#define ORLIN_PROTECTED_FIELDS(builder, ...) ORLIN_FOR_EACH_FIELD(builder, Protected, __VA_ARGS__)
#define ORLIN_PRIVATE_FIELDS(builder, ...) ORLIN_FOR_EACH_FIELD(builder, Private, __VA_ARGS__)
#define ORLIN_INTERNAL_FIELDS(builder, ...) ORLIN_FOR_EACH_FIELD(builder, Internal, __VA_ARGS__)

#define ORLIN_FIELD_NAMED(builder, access, member)                                      \
  (builder).template Field<&::engine::detail::BuilderClass<decltype(builder)>::member>( \
      #member, ::engine::kNoFlags, ::engine::Access::access);
#define ORLIN_FOR_EACH_FIELD(builder, access, ...) \
  __VA_OPT__(ORLIN_EXPAND(ORLIN_FIELD_STEP(builder, access, __VA_ARGS__)))
#define ORLIN_FIELD_STEP(builder, access, member, ...) \
  ORLIN_FIELD_NAMED(builder, access, member)           \
  __VA_OPT__(ORLIN_FIELD_AGAIN ORLIN_PARENS(builder, access, __VA_ARGS__))
#define ORLIN_FIELD_AGAIN() ORLIN_FIELD_STEP
#define ORLIN_PARENS ()
#define ORLIN_EXPAND(...) ORLIN_EXPAND3(ORLIN_EXPAND3(ORLIN_EXPAND3(ORLIN_EXPAND3(__VA_ARGS__))))
#define ORLIN_EXPAND3(...) ORLIN_EXPAND2(ORLIN_EXPAND2(ORLIN_EXPAND2(ORLIN_EXPAND2(__VA_ARGS__))))
#define ORLIN_EXPAND2(...) ORLIN_EXPAND1(ORLIN_EXPAND1(ORLIN_EXPAND1(ORLIN_EXPAND1(__VA_ARGS__))))
#define ORLIN_EXPAND1(...) __VA_ARGS__

// Defines (in the source) a class declared with ORLIN_DECLARE_TYPE.
#define ORLIN_DEFINE_TYPE(Class, Base, FullName)                                      \
  const ::engine::ClassInfo& engine::Reflection<Class>::Get() {                       \
    static const ::engine::ClassInfo* info =                                          \
        ::engine::BuildClass<Class, Base>(FullName, &Class::Reflect);                 \
    return *info;                                                                     \
  }                                                                                   \
  namespace {                                                                         \
  [[maybe_unused]] const ::engine::ClassInfo& ORLIN_CONCAT(orlinTypeReg_, __LINE__) = \
      ::engine::Reflection<Class>::Get();                                             \
  }

// Names an enumeration: ORLIN_ENUM(Orlin::ItemEnum::ItemSort, "Orlin.ItemEnum+ItemSort")
#define ORLIN_ENUM(Enum, FullName)                                \
  template <>                                                     \
  struct engine::EnumReflection<Enum> {                           \
    static constexpr std::string_view Name() { return FullName; } \
  };

#define ORLIN_CONCAT_INNER(a, b) a##b
#define ORLIN_CONCAT(a, b) ORLIN_CONCAT_INNER(a, b)
