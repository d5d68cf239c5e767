/*
 * Describes C++ classes at run time, so that objects can be created, walked field by field and
 * converted to their bases through void pointers. Descriptions are registered in one process-wide
 * table, and lookups by name or type take its lock; walks over fields, methods and bases follow
 * the base pointers without it. A void pointer must always be seen as the class whose ClassInfo
 * receives it, and Upcast adjusts it on the way to a base. CheckBases compares the declared bases
 * with the real C++ ones.
 */
#include "engine/core/type_registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

// The containers hold the same pointers and are filled together under the mutex. They do not own
// the infos, which must stay alive as long as lookups can return them.
struct Registry {
  std::mutex mutex;
  std::vector<const ClassInfo*> ordered;
  // The transparent std::less<> lets Find search with a string_view without building a string.
  std::map<std::string, const ClassInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, const ClassInfo*> byType;
};

// Created on first use, so static initializers may register classes in whatever order they run.
Registry& TheRegistry() {
  static Registry* registry = new Registry();  // never destroyed: used by static destructors
  return *registry;
}

std::string ComputeShortName(const std::string& full) {
  // Cut generic arguments ("Name`1[[...]]" keeps "Name`1"), then namespace and outer classes.
  std::string s = full.substr(0, full.find('['));
  // The generic arguments had to go first, as they may contain dots themselves: "A.B+C`1[[X.Y]]"
  // becomes "A.B+C`1", then "C`1".
  std::size_t cut = s.find_last_of(".+");
  return cut == std::string::npos ? s : s.substr(cut + 1);
}

}  // namespace

const char* TypeKindName(TypeKind kind) {
  // Without a default label the compiler can warn about an enumerator that has no case; a value
  // not listed ends at "?".
  switch (kind) {
    case TypeKind::Bool:
      return "Bool";
    case TypeKind::Char:
      return "Char";
    case TypeKind::SByte:
      return "SByte";
    case TypeKind::Byte:
      return "Byte";
    case TypeKind::Int16:
      return "Int16";
    case TypeKind::UInt16:
      return "UInt16";
    case TypeKind::Int32:
      return "Int32";
    case TypeKind::UInt32:
      return "UInt32";
    case TypeKind::Int64:
      return "Int64";
    case TypeKind::UInt64:
      return "UInt64";
    case TypeKind::Single:
      return "Single";
    case TypeKind::Double:
      return "Double";
    case TypeKind::String:
      return "String";
    case TypeKind::DateTime:
      return "DateTime";
    case TypeKind::TimeSpan:
      return "TimeSpan";
    case TypeKind::Enum:
      return "Enum";
    case TypeKind::Struct:
      return "Struct";
    case TypeKind::Object:
      return "Object";
    case TypeKind::EngineObject:
      return "EngineObject";
    case TypeKind::List:
      return "List";
    case TypeKind::Array:
      return "Array";
    case TypeKind::Dictionary:
      return "Dictionary";
    case TypeKind::Opaque:
      return "Opaque";
  }
  return "?";
}

// Members are initialized in declaration order, so fullName_ must be declared before shortName_,
// which is computed from it.
ClassInfo::ClassInfo(std::string fullName, const ClassInfo* base, const std::type_info& type)
    : fullName_(std::move(fullName)),
      shortName_(ComputeShortName(fullName_)),
      base_(base),
      type_(type),
      typeInfo_(&type) {
  // The chain runs from the root to this class: A, B, C for C deriving from B deriving from A. It
  // is copied here, so the base must be fully constructed first.
  if (base) chain_ = base->chain_;
  chain_.push_back(this);
}

// Base fields come first, each class in the order its fields were added. The pointers lead into
// the infos' own lists, so those must not change while the result is in use.
std::vector<const FieldInfo*> ClassInfo::AllFields() const {
  std::vector<const ClassInfo*> chain;
  for (const ClassInfo* c = this; c; c = c->base_) chain.push_back(c);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldInfo& f : (*it)->fields_) out.push_back(&f);
  return out;
}

// The search starts at the most derived class, so its field wins over a base field of the same
// name; AllFields lists both.
const FieldInfo* ClassInfo::FindField(std::string_view name) const {
  for (const ClassInfo* c = this; c; c = c->base_)
    for (const FieldInfo& f : c->fields_)
      if (f.name == name) return &f;
  return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view name) const {
  for (const ClassInfo* c = this; c; c = c->base_)
    for (const MethodInfo& m : c->methods_)
      if (m.name == name) return &m;
  return nullptr;
}

AnyObject ClassInfo::Create() const {
  if (!newObject_) return {};
  void* raw = newObject_();
  // The shared pointer keeps the class's own delete function, since a void pointer does not know
  // how to destroy its object. A class without a factory gives an empty result.
  return AnyObject{std::shared_ptr<void>(raw, deleteObject_), this};
}

namespace {
// One flag per thread, so a blank object built on one thread does not affect constructors on
// another.
thread_local bool tBuildingBlank = false;
}  // namespace

bool ClassInfo::BuildingBlank() {
  return tBuildingBlank;
}

AnyObject ClassInfo::CreateBlank() const {
  struct Scope {
    // This initializer runs before the constructor body, so it saves the flag as it was. A nested
    // CreateBlank thus leaves the outer one's flag set, and the destructor restores it even if a
    // constructor throws.
    bool previous = tBuildingBlank;
    Scope() { tBuildingBlank = true; }
    ~Scope() { tBuildingBlank = previous; }
  };
  AnyObject obj;
  {
    Scope scope;
    obj = Create();
  }
  // The reset comes after construction so that it overwrites what constructors put in the
  // registered fields; other members keep their values.
  if (obj) ResetFields(obj.ptr.get());
  return obj;
}

void ClassInfo::ResetFields(void* object) const {
  for (const ClassInfo* c = this; c; c = c->base_) {
    // A field's address function expects a pointer to the class that declares the field, and a
    // base part may lie at another offset.
    void* asC = Upcast(object, *c);
    for (const FieldInfo& f : c->fields_)
      if (f.type->reset) f.type->reset(f.address(asC));
  }
}

// The caller owns the raw pointer and releases it through Delete of the same class; without a
// factory it is null.
void* ClassInfo::New() const {
  return newObject_ ? newObject_() : nullptr;
}

void ClassInfo::Delete(void* object) const {
  if (object && deleteObject_) deleteObject_(object);
}

// Converts one base at a time, since each step may move the pointer; a missing toBase_ means it
// stays the same. The result is null if the target is neither this class nor one of its bases.
void* ClassInfo::Upcast(void* object, const ClassInfo& target) const {
  const ClassInfo* c = this;
  void* p = object;
  while (c && c != &target) {
    if (!c->base_) return nullptr;
    p = c->toBase_ ? c->toBase_(p) : p;
    c = c->base_;
  }
  return c ? p : nullptr;
}

// Gives the class of the real object behind a base pointer, or null if that type is not
// registered. Without a type function or an object, this class is the answer.
const ClassInfo* ClassInfo::DynamicClass(const void* object) const {
  if (!dynamicType_ || !object) return this;
  std::type_index t = dynamicType_(object);
  if (t == type_) return this;
  return Find(t);
}

void ClassInfo::BeforeSerialize(void* object) const {
  // Base hooks run first, each on the object seen as its own class.
  if (base_) base_->BeforeSerialize(Upcast(object, *base_));
  if (beforeSerialize_) beforeSerialize_(object);
}

void ClassInfo::AfterDeserialize(void* object) const {
  // Bases go first here too, so a derived hook finds its base part already restored.
  if (base_) base_->AfterDeserialize(Upcast(object, *base_));
  if (afterDeserialize_) afterDeserialize_(object);
}

void ClassInfo::AddField(FieldInfo field) {
  fields_.push_back(std::move(field));
}

bool ClassInfo::AnnotateLastField(std::shared_ptr<const FieldAnnotation> annotation) {
  // Applies to the field added last, so it must be called before the next AddField.
  if (fields_.empty() || !annotation) return false;
  fields_.back().annotations.push_back(std::move(annotation));
  return true;
}

void ClassInfo::AddMethod(MethodInfo method) {
  methods_.push_back(std::move(method));
}

void ClassInfo::SetFactory(void* (*newObject)(), void (*deleteObject)(void*)) {
  newObject_ = newObject;
  deleteObject_ = deleteObject;
}

void ClassInfo::SetHooks(void (*before)(void*), void (*after)(void*)) {
  beforeSerialize_ = before;
  afterDeserialize_ = after;
}

const ClassInfo* ClassInfo::Find(std::string_view fullName) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(fullName);
  return it == r.byName.end() ? nullptr : it->second;
}

const ClassInfo* ClassInfo::Find(std::type_index type) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassInfo::All() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // Returned as a copy, so callers can loop without the lock. CheckBases needs that: it calls Find
  // inside its loop, and locking this mutex twice on one thread is not allowed.
  return r.ordered;
}

namespace {

// The nearest registered classes among the C++ bases of `type`, found through the run-time
// type information of the Itanium C++ ABI (GCC and Clang).
void NearestRegisteredBases(const std::type_info& type, std::vector<const ClassInfo*>& out) {
  // A registered base ends the search on its path, while an unregistered one is passed through to
  // its own bases. The duplicate check covers a base reached along two paths.
  auto visit = [&out](const std::type_info& base) {
    if (const ClassInfo* c = ClassInfo::Find(std::type_index(base))) {
      if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    } else {
      NearestRegisteredBases(base, out);
    }
  };
  // The ABI uses one type for a single plain base and another for multiple or virtual bases. A
  // class with no bases matches neither and adds nothing.
  if (const auto* si = dynamic_cast<const abi::__si_class_type_info*>(&type)) {
    visit(*si->__base_type);
  } else if (const auto* vmi = dynamic_cast<const abi::__vmi_class_type_info*>(&type)) {
    for (unsigned i = 0; i < vmi->__base_count; ++i) visit(*vmi->__base_info[i].__base_type);
  }
}

}  // namespace

std::vector<std::string> ClassInfo::CheckBases() {
  std::vector<std::string> errors;
  for (const ClassInfo* c : All()) {
    std::vector<const ClassInfo*> nearest;
    NearestRegisteredBases(c->TypeInfo(), nearest);
    const ClassInfo* declared = c->Base();
    // A declared base must be among the nearest ones, and none may be declared only if none is
    // found. If C derives from B and B from A, all registered, C declaring A is an error: B's
    // fields would be skipped.
    if (declared ? std::find(nearest.begin(), nearest.end(), declared) != nearest.end()
                 : nearest.empty())
      continue;
    std::string found;
    for (const ClassInfo* n : nearest) found += (found.empty() ? "'" : ", '") + n->FullName() + "'";
    errors.push_back("class '" + c->FullName() + "' is registered with the base '" +
                     (declared ? declared->FullName() : std::string("(none)")) +
                     "', but its nearest registered C++ base is " +
                     (found.empty() ? std::string("none") : found) +
                     ": name that base, or the fields between are not registered");
  }
  return errors;
}

namespace detail {
void AddField(ClassInfo& info, std::string_view name, const TypeDesc& (*type)(),
              void* (*address)(void*), std::uint32_t flags, Access access) {
  FieldInfo f;
  f.name = std::string(name);
  // Just the address is kept, so the function must return a descriptor that outlives the info.
  f.type = &type();
  f.access = access;
  f.flags = flags;
  f.owner = &info;
  f.address = address;
  info.AddField(std::move(f));
}

void RegisterClass(ClassInfo* info) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.ordered.push_back(info);
  // emplace keeps the first entry, so a later class with the same name is listed in ordered but
  // not found by that name.
  r.byName.emplace(info->FullName(), info);
  r.byType.emplace(info->Type(), info);
}
}  // namespace detail

namespace detail {
std::string EnumMemberNameIn(std::string_view signature) {
  // "... [with E = Ns::E; E V = Ns::E::Member; ...]" (GCC) or "... [E = Ns::E, V = Member]"
  // (Clang); an unnamed value is written as a cast, "(Ns::E)5".
  const std::size_t at = signature.rfind("V = ");
  if (at == std::string_view::npos) return {};
  std::string_view value = signature.substr(at + 4);
  value = value.substr(0, value.find_first_of(";,]"));
  // The last name of a qualified one: "Ns::E::Member", "(anonymous namespace)::F()::E::Member".
  if (const std::size_t colons = value.rfind("::"); colons != std::string_view::npos)
    value.remove_prefix(colons + 2);
  // A member is an identifier; what is left of a cast ("E)5") or a number is none.
  const auto identifier = [](char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  if (value.empty() || (value.front() >= '0' && value.front() <= '9') ||
      !std::all_of(value.begin(), value.end(), identifier))
    return {};
  return std::string(value);
}
}  // namespace detail

}  // namespace engine
