// The writing half of the object stream: walks the graph through the type registry and emits
// MS-NRBF records. Objects behind shared pointers are queued and written once each as top-level
// records. Arrays (a list's _items, a dictionary's KeyValuePairs, array fields) may not stand
// among member values: the member holds a MemberReference and the array follows as a top-level
// record. Everything else is written inline where it is met.
//
// Autosaves write the same record sets over and over, so what does not depend on the graph is
// kept per thread across writes: the record layouts (class names, member names and types, per
// module name), and the write's own tables and queues, which are cleared, not freed. A write
// started from inside another (a serialization hook that writes a stream) gets tables of its own.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/runtime/exceptions.h"
#include "engine/runtime/nrbf_format.h"
#include "engine/runtime/object_stream.h"

namespace engine {

namespace {

using namespace nrbf;

// A member's entry in the MemberTypeInfo of a class record.
struct MemberType {
  BinaryType binary = kPrimitive;
  Primitive primitive = kNone;  // kPrimitive, kPrimitiveArray
  std::string className;        // kClass, kSystemClass
};

// An open-addressing table from keys to object ids, cleared in constant time (a generation per
// slot) and never shrunk, so that a write reusing it allocates nothing once it is large enough.
template <class Key, class Hash>
class IdTable {
 public:
  // The id kept for `key`; when `added`, the key is new and its id 0 for the caller to set.
  std::int32_t* Find(const Key& key, bool& added) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    std::size_t i = Hash()(key) & (slots_.size() - 1);
    for (;; i = (i + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[i];
      if (slot.generation != generation_) {
        slot = {key, 0, generation_};
        ++count_;
        added = true;
        return &slot.id;
      }
      if (slot.key == key) {
        added = false;
        return &slot.id;
      }
    }
  }
  void Clear() {
    count_ = 0;
    if (++generation_ == 0) {  // wrapped: forget every slot for real
      for (Slot& slot : slots_) slot.generation = 0;
      generation_ = 1;
    }
  }

 private:
  struct Slot {
    Key key{};
    std::int32_t id = 0;
    std::uint32_t generation = 0;
  };
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    const std::uint32_t live = generation_;
    generation_ = 1;
    count_ = 0;
    for (const Slot& slot : old) {
      if (slot.generation != live) continue;
      bool added = false;
      *Find(slot.key, added) = slot.id;
    }
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::uint32_t generation_ = 1;
};

struct PointerHash {
  std::size_t operator()(const void* p) const noexcept {
    auto x = reinterpret_cast<std::uintptr_t>(p);
    x ^= x >> 17;
    x *= 0xed5ad4bbU;
    x ^= x >> 11;
    return x;
  }
};

// A record layout: class name, member names and member types. Layouts are kept per type (class,
// enumeration, list, dictionary or pair) and module name; `canon` numbers the distinct layouts,
// so that types whose layouts are equal share one first record in a stream, and the bytes are
// the same as if each record compared its whole layout.
struct Layout {
  std::string name;
  bool system = false;
  std::vector<std::string> members;
  std::vector<MemberType> types;
  std::vector<const FieldInfo*> fields;  // classes: the field behind each member
  bool repeatsCollection = false;        // classes: a collection field under two names
  bool needsLibrary = false;             // the record names the module's library
  std::size_t canon = 0;
  // The first record's bytes after its record type and object id, the library's id left 0 at
  // `libraryAt` (it is the write's own).
  std::vector<std::uint8_t> metadata;
  std::vector<std::size_t> libraryAt;
};

enum class LayoutOf : std::uint8_t { Class, Enum, List, Dictionary, Pair };

struct LayoutKey {
  const void* type;  // a ClassInfo or a TypeDesc: both live as long as the program
  LayoutOf kind;
  bool operator==(const LayoutKey&) const = default;
};
struct LayoutKeyHash {
  std::size_t operator()(const LayoutKey& k) const noexcept {
    return PointerHash()(k.type) ^ static_cast<std::size_t>(k.kind);
  }
};

// The layouts met so far for one module name. Node-based: a Layout's address stays put.
struct LayoutCache {
  std::unordered_map<LayoutKey, Layout, LayoutKeyHash> layouts;
  std::unordered_map<std::string, std::size_t> canon;  // layout text -> its number
  // The last layout found per slot, in front of the map.
  struct Recent {
    LayoutKey key{nullptr, LayoutOf::Class};
    Layout* layout = nullptr;
  };
  std::array<Recent, 256> recent;
  // The element types of object arrays (their class names are long), by element type.
  std::unordered_map<const TypeDesc*, MemberType> elementTypes;
};

// LengthPrefixedString: the byte length in 7-bit groups, low group first, then the bytes.
void AppendString(std::vector<std::uint8_t>& out, const std::string& s) {
  if (s.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw SerializationException("A text is too long for the stream.");
  auto n = static_cast<std::uint32_t>(s.size());
  do {
    std::uint8_t b = n & 0x7F;
    n >>= 7;
    out.push_back(n ? (b | 0x80) : b);
  } while (n);
  out.insert(out.end(), s.begin(), s.end());
}

void AppendI32(std::vector<std::uint8_t>& out, std::int32_t v) {
  std::uint8_t b[4];
  std::memcpy(b, &v, 4);
  out.insert(out.end(), b, b + 4);
}

// An array still to be written as a top-level record: a list's _items, an array field or a
// dictionary's KeyValuePairs.
enum class Deferred : std::uint8_t { None, Array, Pairs };

struct Pending {
  std::int32_t id = 0;
  AnyObject object;  // an object, when `deferred` is None
  Deferred deferred = Deferred::None;
  const TypeDesc* type = nullptr;  // Array: the element type; Pairs: the dictionary type
  const void* value = nullptr;     // the sequence or dictionary
  const std::string* member = nullptr;
  const ClassInfo* owner = nullptr;
};

struct StringViewHash {
  std::size_t operator()(std::string_view s) const noexcept {
    return std::hash<std::string_view>()(s);
  }
};

// What one write needs, kept for the next write on the thread.
struct Scratch {
  std::vector<Pending> queue;
  std::size_t next = 0;  // the first entry of `queue` not written yet
  IdTable<const void*, PointerHash> objectIds;
  std::vector<AnyObject> kept;
  // Texts written so far, by their contents (viewed in the objects, which outlive the write).
  IdTable<std::string_view, StringViewHash> strings;
  // The first record's id per layout number, valid when its generation is this write's.
  std::vector<std::pair<std::uint32_t, std::int32_t>> firstIds;
  std::uint32_t generation = 0;
  std::vector<std::pair<const FieldInfo*, std::int32_t>> written;

  void Reset() {
    queue.clear();
    next = 0;
    objectIds.Clear();
    kept.clear();
    strings.Clear();
    written.clear();
    if (++generation == 0) {
      for (auto& entry : firstIds) entry.first = 0;
      generation = 1;
    }
  }
};

// The thread's scratch for the write at the current nesting depth, and its layouts.
class ThreadState {
 public:
  static ThreadState& Get() {
    thread_local ThreadState state;
    return state;
  }
  LayoutCache& Layouts(const std::string& module) { return caches_[module]; }
  Scratch& Acquire() {
    if (depth_ == scratch_.size()) scratch_.push_back(std::make_unique<Scratch>());
    Scratch& scratch = *scratch_[depth_++];
    scratch.Reset();
    return scratch;
  }
  void Release(Scratch& scratch) {
    scratch.Reset();  // the objects it kept are let go now
    --depth_;
  }

 private:
  std::vector<std::unique_ptr<Scratch>> scratch_;
  std::size_t depth_ = 0;
  std::unordered_map<std::string, LayoutCache> caches_;
};

class Writer {
 public:
  Writer(const ObjectStream::WriteOptions& options, std::vector<std::uint8_t>& out)
      : options_(options),
        out_(out),
        state_(ThreadState::Get()),
        cache_(state_.Layouts(options.moduleName)),
        s_(state_.Acquire()) {
    // Written by index into storage grown ahead; cut to what was written at the end.
    out_.resize(std::max<std::size_t>(out_.size(), 64 * 1024));
  }
  ~Writer() {
    out_.resize(n_);
    state_.Release(s_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void Run(const AnyObject& root) {
    if (!root) throw SerializationException("The object to write is null.");
    if (!root.type)
      throw SerializationException("The object to write is of an unregistered class.");
    Header(IdOf(root));
    Finish();
  }

  // A list as the root: its class record is the first record, the objects it holds follow.
  void RunList(const void* list, const TypeDesc& type) {
    if (type.kind != TypeKind::List || !Streamable(type))
      throw SerializationException("A root value of type '" + std::string(type.cppName) +
                                   "' cannot be written; only lists can.");
    Header(nextId_);  // the id the list record takes
    ListValue(type, list, kNoMember, nullptr);
    Finish();
  }

 private:
  static inline const std::string kNoMember;

  void Header(std::int32_t rootId) {
    U8(kSerializedStreamHeader);
    I32(rootId);
    I32(-1);  // header id
    I32(1);   // major version
    I32(0);   // minor version
  }

  void Finish() {
    while (s_.next < s_.queue.size()) {
      // Moved out: writing it may queue more and move the queue's storage.
      Pending next = std::move(s_.queue[s_.next]);
      s_.queue[s_.next++] = {};
      switch (next.deferred) {
        case Deferred::None:
          WriteObject(next.id, next.object);
          break;
        case Deferred::Array:
          ArrayValue(next.type->element(), next.value, *next.type->sequence, *next.member,
                     next.owner, next.id);
          break;
        case Deferred::Pairs:
          PairsValue(*next.type, next.value, *next.member, next.owner, next.id);
          break;
      }
    }
    U8(kMessageEnd);
  }

  // ---- bytes ----
  void Need(std::size_t n) {
    if (out_.size() - n_ < n) out_.resize(std::max(out_.size() * 2, n_ + n));
  }
  void U8(std::uint8_t v) {
    Need(1);
    out_[n_++] = v;
  }
  void Raw(const void* p, std::size_t n) {
    Need(n);
    if (n) std::memcpy(out_.data() + n_, p, n);
    n_ += n;
  }
  template <class T>
  void Little(T v) {
    static_assert(std::endian::native == std::endian::little, "little-endian hosts only");
    Raw(&v, sizeof v);
  }
  void I32(std::int32_t v) { Little(v); }
  void String(const std::string& s) {
    // LengthPrefixedString: the byte length in 7-bit groups, low group first.
    if (s.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      throw SerializationException("A text is too long for the stream.");
    auto n = static_cast<std::uint32_t>(s.size());
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      U8(n ? (b | 0x80) : b);
    } while (n);
    Raw(s.data(), s.size());
  }
  static std::int32_t Count(std::size_t n) {
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      throw SerializationException("A collection is too large for the stream.");
    return static_cast<std::int32_t>(n);
  }

  std::int32_t NextId() {
    if (nextId_ == std::numeric_limits<std::int32_t>::max())
      throw SerializationException("Too many objects for one stream.");
    return nextId_++;
  }

  std::int32_t LibraryId() {
    if (libraryId_ == 0) {
      libraryId_ = NextId();
      U8(kBinaryLibrary);
      I32(libraryId_);
      String(options_.moduleName);
    }
    return libraryId_;
  }

  // ---- types ----
  MemberType TypeOfMember(const TypeDesc& d) {
    MemberType t;
    if (Primitive p = PrimitiveOf(d.kind); p != kNone) {
      t.binary = kPrimitive;
      t.primitive = p;
      return t;
    }
    switch (d.kind) {
      case TypeKind::String:
        t.binary = kString;
        return t;
      case TypeKind::Array: {
        const TypeDesc& e = d.element();
        if (Primitive p = PrimitiveOf(e.kind); p != kNone) {
          t.binary = kPrimitiveArray;
          t.primitive = p;
          return t;
        }
        if (e.kind == TypeKind::String) {
          t.binary = kStringArray;
          return t;
        }
        break;
      }
      default:
        break;
    }
    bool system = true;
    t.className = TypeName(d, options_.moduleName, system);
    t.binary = system ? kSystemClass : kClass;
    return t;
  }

  // The library of a class type must already be declared (LibraryId) before the record starts.
  void TypeInfo(const MemberType& t, std::int32_t library) {
    switch (t.binary) {
      case kPrimitive:
      case kPrimitiveArray:
        U8(t.primitive);
        break;
      case kSystemClass:
        String(t.className);
        break;
      case kClass:
        String(t.className);
        I32(library);
        break;
      default:
        break;
    }
  }

  Layout& MakeLayout(const LayoutKey& key, std::string name, bool system,
                     std::vector<std::string> members, std::vector<MemberType> types) {
    Layout& layout = cache_.layouts[key];
    layout.name = std::move(name);
    layout.system = system;
    layout.members = std::move(members);
    layout.types = std::move(types);
    std::string text = (layout.system ? "S:" : "C:") + layout.name;
    for (std::size_t i = 0; i < layout.members.size(); ++i) {
      const MemberType& t = layout.types[i];
      text += '\n';
      text += layout.members[i];
      text += ':';
      text += std::to_string(t.binary) + "/" + std::to_string(t.primitive) + "/" + t.className;
    }
    layout.needsLibrary = !layout.system;
    for (const MemberType& t : layout.types)
      layout.needsLibrary = layout.needsLibrary || t.binary == kClass;
    layout.canon = cache_.canon.try_emplace(std::move(text), cache_.canon.size()).first->second;

    std::vector<std::uint8_t>& m = layout.metadata;
    m.clear();
    layout.libraryAt.clear();
    AppendString(m, layout.name);
    AppendI32(m, Count(layout.members.size()));
    for (const std::string& member : layout.members) AppendString(m, member);
    for (const MemberType& t : layout.types) m.push_back(t.binary);
    for (const MemberType& t : layout.types) {
      switch (t.binary) {
        case kPrimitive:
        case kPrimitiveArray:
          m.push_back(t.primitive);
          break;
        case kSystemClass:
          AppendString(m, t.className);
          break;
        case kClass:
          AppendString(m, t.className);
          layout.libraryAt.push_back(m.size());
          AppendI32(m, 0);
          break;
        default:
          break;
      }
    }
    if (!layout.system) {
      layout.libraryAt.push_back(m.size());
      AppendI32(m, 0);
    }
    return layout;
  }

  Layout* FindLayout(const LayoutKey& key) {
    LayoutCache::Recent& recent = cache_.recent[LayoutKeyHash()(key) % cache_.recent.size()];
    if (recent.layout && recent.key == key) return recent.layout;
    auto it = cache_.layouts.find(key);
    if (it == cache_.layouts.end()) return nullptr;
    recent = {key, &it->second};
    return &it->second;
  }

  // The id of the first record written with the layout in this stream; 0 until then.
  std::int32_t& FirstId(const Layout& layout) {
    if (layout.canon >= s_.firstIds.size()) s_.firstIds.resize(layout.canon + 1);
    auto& entry = s_.firstIds[layout.canon];
    if (entry.first != s_.generation) entry = {s_.generation, 0};
    return entry.second;
  }

  // Starts a class record (full metadata the first time a layout is met, ClassWithId after).
  void ClassRecord(std::int32_t id, const Layout& layout) {
    std::int32_t& firstId = FirstId(layout);
    if (firstId != 0) {
      U8(kClassWithId);
      I32(id);
      I32(firstId);
      return;
    }
    firstId = id;
    // Libraries must be declared before the record that names them.
    std::int32_t library = layout.needsLibrary ? LibraryId() : 0;
    U8(layout.system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
    I32(id);
    const std::size_t at = n_;
    Raw(layout.metadata.data(), layout.metadata.size());
    for (std::size_t offset : layout.libraryAt) std::memcpy(out_.data() + at + offset, &library, 4);
  }

  const Layout& ClassLayout(const ClassInfo& c) {
    const LayoutKey key{&c, LayoutOf::Class};
    if (Layout* found = FindLayout(key)) return *found;
    std::vector<std::string> names;
    std::vector<MemberType> types;
    std::vector<const FieldInfo*> fields;
    for (const SavedMember& m : SavedMembers(c)) {
      names.push_back(m.name);
      types.push_back(TypeOfMember(*m.field->type));
      fields.push_back(m.field);
    }
    Layout& layout = MakeLayout(key, c.FullName(), false, std::move(names), std::move(types));
    for (std::size_t i = 0; i < fields.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (fields[j] == fields[i] && IsCollection(fields[i]->type->kind))
          layout.repeatsCollection = true;
    layout.fields = std::move(fields);
    return layout;
  }

  static bool IsCollection(TypeKind kind) {
    return kind == TypeKind::List || kind == TypeKind::Array || kind == TypeKind::Dictionary;
  }

  // Where a value sits, for messages: a member of an object, or an element of the root list.
  static std::string Site(const std::string& member, const ClassInfo* owner) {
    if (!owner) return "An element of the root list";
    return "Member '" + member + "' of '" + owner->FullName() + "'";
  }

  // ---- objects ----
  std::int32_t IdOf(const AnyObject& object) {
    bool added = false;
    std::int32_t* id = s_.objectIds.Find(object.ptr.get(), added);
    if (!added) return *id;
    *id = NextId();
    s_.kept.push_back(object);  // an address stays this object's for the whole write
    Pending pending;
    pending.id = *id;
    pending.object = object;
    s_.queue.push_back(std::move(pending));
    return *id;
  }

  // Writes a MemberReference to a new id and queues the array (the elements of `value`, of type
  // `type`; for Pairs the dictionary `value` of `type`) as a top-level record under that id. The
  // array's storage lives in a kept object (or the root list), so it is still there when the
  // queue reaches it; `member` names a field, which outlives the write.
  std::int32_t DeferArray(Deferred deferred, const TypeDesc& type, const void* value,
                          const std::string& member, const ClassInfo* owner) {
    std::int32_t id = NextId();
    U8(kMemberReference);
    I32(id);
    Pending pending;
    pending.id = id;
    pending.deferred = deferred;
    pending.type = &type;
    pending.value = value;
    pending.member = &member;
    pending.owner = owner;
    s_.queue.push_back(std::move(pending));
    return id;
  }

  void WriteObject(std::int32_t id, const AnyObject& object) {
    object.type->BeforeSerialize(object.ptr.get());
    WriteClass(id, *object.type, object.ptr.get());
  }

  // A class record and its member values for the object at `self` (of class `type`).
  void WriteClass(std::int32_t id, const ClassInfo& type, void* self) {
    const Layout& layout = ClassLayout(type);
    ClassRecord(id, layout);
    // The same field written under two names (plain and "Base+field") is one collection.
    const std::size_t firstWritten = s_.written.size();
    const ClassInfo* owner = nullptr;  // fields come grouped by the class declaring them
    void* base = nullptr;
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
      const FieldInfo& f = *layout.fields[i];
      if (f.owner != owner) {
        owner = f.owner;
        base = type.Upcast(self, *owner);
      }
      const void* value = f.AddressIn(base);
      const bool collection = layout.repeatsCollection && IsCollection(f.type->kind);
      if (collection) {
        auto it = std::find_if(s_.written.begin() + static_cast<std::ptrdiff_t>(firstWritten),
                               s_.written.end(), [&](const auto& w) { return w.first == &f; });
        if (it != s_.written.end()) {
          U8(kMemberReference);
          I32(it->second);
          continue;
        }
      }
      std::int32_t valueId = Value(*f.type, value, f.name, &type);
      if (collection) s_.written.emplace_back(&f, valueId);
    }
    s_.written.resize(firstWritten);
  }

  // Writes one value of a member or element; returns the object id of the record it wrote (0
  // for primitives and references).
  std::int32_t Value(const TypeDesc& d, const void* v, const std::string& member,
                     const ClassInfo* owner) {
    if (PrimitiveOf(d.kind) != kNone) {
      PrimitiveValue(d, v);
      return 0;
    }
    switch (d.kind) {
      case TypeKind::String:
        return StringValue(*static_cast<const std::string*>(v));
      case TypeKind::Enum: {
        std::int32_t id = NextId();
        const LayoutKey key{&d, LayoutOf::Enum};
        const Layout* layout = FindLayout(key);
        if (!layout) {
          MemberType t;
          t.primitive = EnumPrimitive(d);
          layout = &MakeLayout(key, d.enumName(), false, {"value__"}, {t});
        }
        ClassRecord(id, *layout);
        IntegerValue(layout->types[0].primitive, d.getInt(v));
        return id;
      }
      case TypeKind::Struct: {
        const ClassInfo& c = d.classInfo();
        void* self = const_cast<void*>(v);
        c.BeforeSerialize(self);
        std::int32_t id = NextId();
        WriteClass(id, c, self);
        return id;
      }
      case TypeKind::Object: {
        AnyObject target = d.objectPtr->get(v);
        if (!target) {
          U8(kObjectNull);
          return 0;
        }
        if (!target.type)
          throw SerializationException(Site(member, owner) +
                                       " holds an object of an unregistered class.");
        U8(kMemberReference);
        I32(IdOf(target));
        return 0;
      }
      case TypeKind::List:
        return ListValue(d, v, member, owner);
      case TypeKind::Array:
        return DeferArray(Deferred::Array, d, v, member, owner);
      case TypeKind::Dictionary:
        return DictionaryValue(d, v, member, owner);
      default:
        // Not streamable: never reached, such members are left out of the layout.
        U8(kObjectNull);
        return 0;
    }
  }

  void IntegerValue(Primitive p, std::int64_t x) {
    switch (p) {
      case kSByte:
      case kByte:
        U8(static_cast<std::uint8_t>(x));
        break;
      case kInt16:
      case kUInt16:
        Little(static_cast<std::uint16_t>(x));
        break;
      case kInt32:
      case kUInt32:
        Little(static_cast<std::uint32_t>(x));
        break;
      default:
        Little(static_cast<std::uint64_t>(x));
        break;
    }
  }

  void PrimitiveValue(const TypeDesc& d, const void* v) {
    switch (d.kind) {
      case TypeKind::Bool:
        U8(*static_cast<const bool*>(v) ? 1 : 0);
        break;
      case TypeKind::Char: {
        // A UTF-8 encoded UTF-16 code unit (1 to 3 bytes). A lone surrogate has no UTF-8 form.
        auto c = static_cast<std::uint32_t>(*static_cast<const char16_t*>(v));
        if (c >= 0xD800 && c <= 0xDFFF)
          throw SerializationException(
              "A char holds a lone UTF-16 surrogate, which the stream "
              "cannot hold.");
        if (c < 0x80) {
          U8(static_cast<std::uint8_t>(c));
        } else if (c < 0x800) {
          U8(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
          U8(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        } else {
          U8(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
          U8(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
          U8(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        }
        break;
      }
      case TypeKind::Single:
        Little(std::bit_cast<std::uint32_t>(*static_cast<const float*>(v)));
        break;
      case TypeKind::Double:
        Little(std::bit_cast<std::uint64_t>(*static_cast<const double*>(v)));
        break;
      default:
        IntegerValue(PrimitiveOf(d.kind), d.getInt(v));
        break;
    }
  }

  std::int32_t StringValue(const std::string& s) {
    bool added = false;
    std::int32_t* known = s_.strings.Find(std::string_view(s), added);
    if (!added) {
      U8(kMemberReference);
      I32(*known);
      return 0;
    }
    std::int32_t id = NextId();
    *known = id;
    U8(kBinaryObjectString);
    I32(id);
    String(s);
    return id;
  }

  std::int32_t ListValue(const TypeDesc& d, const void* v, const std::string& member,
                         const ClassInfo* owner) {
    std::int32_t id = NextId();
    const LayoutKey key{&d, LayoutOf::List};
    const Layout* layout = FindLayout(key);
    if (!layout) {
      bool system = true;
      std::string name = TypeName(d, options_.moduleName, system);
      // _items is declared as an array of the element type.
      TypeDesc arrayDesc;
      arrayDesc.kind = TypeKind::Array;
      arrayDesc.element = d.element;
      MemberType items = TypeOfMember(arrayDesc);
      MemberType count;
      count.primitive = kInt32;
      layout = &MakeLayout(key, std::move(name), true, {"_items", "_size", "_version"},
                           {items, count, count});
    }
    ClassRecord(id, *layout);
    std::size_t n = d.sequence->size(v);
    DeferArray(Deferred::Array, d, v, member, owner);
    I32(Count(n));
    I32(0);
    return id;
  }

  void NullRun(std::size_t& nulls) {
    // Runs are cut at 255 so that no element takes less than 1/128 of a byte.
    while (nulls > 0) {
      std::size_t run = nulls > 255 ? 255 : nulls;
      if (run == 1) {
        U8(kObjectNull);
      } else {
        U8(kObjectNullMultiple256);
        U8(static_cast<std::uint8_t>(run));
      }
      nulls -= run;
    }
  }

  // The array record of object id `id`.
  void ArrayValue(const TypeDesc& e, const void* seq, const SequenceOps& ops,
                  const std::string& member, const ClassInfo* owner, std::int32_t id) {
    std::size_t n = ops.size(seq);
    std::int32_t length = Count(n);
    if (Primitive p = PrimitiveOf(e.kind); p != kNone) {
      U8(kArraySinglePrimitive);
      I32(id);
      I32(length);
      U8(p);
      for (std::size_t i = 0; i < n; ++i) PrimitiveValue(e, ops.atConst(seq, i));
      return;
    }
    if (e.kind == TypeKind::String) {
      U8(kArraySingleString);
      I32(id);
      I32(length);
      for (std::size_t i = 0; i < n; ++i)
        StringValue(*static_cast<const std::string*>(ops.atConst(seq, i)));
      return;
    }
    auto known = cache_.elementTypes.find(&e);
    if (known == cache_.elementTypes.end())
      known = cache_.elementTypes.emplace(&e, TypeOfMember(e)).first;
    const MemberType& t = known->second;
    std::int32_t library = t.binary == kClass ? LibraryId() : 0;
    U8(kBinaryArray);
    I32(id);
    U8(kShapeSingle);
    I32(1);  // rank
    I32(length);
    U8(t.binary);
    TypeInfo(t, library);
    std::size_t nulls = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const void* item = ops.atConst(seq, i);
      if (e.kind == TypeKind::Object && !e.objectPtr->get(item)) {
        ++nulls;
        continue;
      }
      NullRun(nulls);
      Value(e, item, member, owner);
    }
    NullRun(nulls);
  }

  std::int32_t DictionaryValue(const TypeDesc& d, const void* v, const std::string& member,
                               const ClassInfo* owner) {
    std::int32_t id = NextId();
    const LayoutKey key{&d, LayoutOf::Dictionary};
    const LayoutKey pairKey{&d, LayoutOf::Pair};
    const Layout* layout = FindLayout(key);
    if (!layout) {
      const std::string args = "[[" + QualifiedName(d.key(), options_.moduleName) + "],[" +
                               QualifiedName(d.element(), options_.moduleName) + "]]";
      const std::string pair = std::string(kPairClass) + args;
      MemberType count;
      count.primitive = kInt32;
      MemberType comparer;
      comparer.binary = kObject;
      MemberType pairs;
      pairs.binary = kSystemClass;
      pairs.className = pair + "[]";
      layout = &MakeLayout(key, std::string(kDictionaryClass) + args, true,
                           {"Version", "Comparer", "HashSize", "KeyValuePairs"},
                           {count, comparer, count, pairs});
      MakeLayout(pairKey, pair, true, {"key", "value"},
                 {TypeOfMember(d.key()), TypeOfMember(d.element())});
    }
    ClassRecord(id, *layout);
    std::size_t n = d.dictionary->size(v);
    I32(0);
    U8(kObjectNull);
    I32(Count(n));
    DeferArray(Deferred::Pairs, d, v, member, owner);
    return id;
  }

  // The KeyValuePairs array (object id `arrayId`) of the dictionary `v` of type `d`.
  void PairsValue(const TypeDesc& d, const void* v, const std::string& member,
                  const ClassInfo* owner, std::int32_t arrayId) {
    const Layout& pairLayout = *FindLayout({&d, LayoutOf::Pair});
    U8(kBinaryArray);
    I32(arrayId);
    U8(kShapeSingle);
    I32(1);
    I32(Count(d.dictionary->size(v)));
    U8(kSystemClass);
    String(pairLayout.name);
    d.dictionary->forEach(v, [&](const void* entryKey, const void* value) {
      ClassRecord(NextId(), pairLayout);
      Value(d.key(), entryKey, member, owner);
      Value(d.element(), value, member, owner);
    });
  }

  const ObjectStream::WriteOptions& options_;
  std::vector<std::uint8_t>& out_;
  ThreadState& state_;
  LayoutCache& cache_;
  Scratch& s_;
  std::size_t n_ = 0;  // the bytes written to out_
  std::int32_t nextId_ = 1;
  std::int32_t libraryId_ = 0;
};

}  // namespace

std::vector<std::uint8_t> ObjectStream::Write(const AnyObject& root, const WriteOptions& options) {
  std::vector<std::uint8_t> out;
  Write(root, out, options);
  return out;
}

void ObjectStream::Write(const AnyObject& root, std::vector<std::uint8_t>& out,
                         const WriteOptions& options) {
  Writer(options, out).Run(root);
}

std::vector<std::uint8_t> ObjectStream::WriteValue(const void* value, const TypeDesc& type,
                                                   const WriteOptions& options) {
  std::vector<std::uint8_t> out;
  WriteValue(value, type, out, options);
  return out;
}

void ObjectStream::WriteValue(const void* value, const TypeDesc& type,
                              std::vector<std::uint8_t>& out, const WriteOptions& options) {
  Writer(options, out).RunList(value, type);
}

}  // namespace engine
