// The writing half of the object stream: walks the graph through the type registry and emits
// MS-NRBF records. Objects behind shared pointers are queued and written once each as top-level
// records. Arrays (a list's _items, a dictionary's KeyValuePairs, array fields) may not stand
// among member values: the member holds a MemberReference and the array follows as a top-level
// record. Everything else is written inline where it is met.
#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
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

class Writer {
 public:
  explicit Writer(const ObjectStream::WriteOptions& options) : options_(options) {
    out_.reserve(64 * 1024);
  }

  std::vector<std::uint8_t> Run(const AnyObject& root) {
    if (!root) throw SerializationException("The object to write is null.");
    if (!root.type)
      throw SerializationException("The object to write is of an unregistered class.");
    Header(IdOf(root));
    return Finish();
  }

  // A list as the root: its class record is the first record, the objects it holds follow.
  std::vector<std::uint8_t> RunList(const void* list, const TypeDesc& type) {
    if (type.kind != TypeKind::List || !Streamable(type))
      throw SerializationException("A root value of type '" + std::string(type.cppName) +
                                   "' cannot be written; only lists can.");
    Header(nextId_);  // the id the list record takes
    ListValue(type, list, "", nullptr);
    return Finish();
  }

 private:
  void Header(std::int32_t rootId) {
    U8(kSerializedStreamHeader);
    I32(rootId);
    I32(-1);  // header id
    I32(1);   // major version
    I32(0);   // minor version
  }

  std::vector<std::uint8_t> Finish() {
    while (!queue_.empty()) {
      Pending next = std::move(queue_.front());
      queue_.pop_front();
      if (next.array) {
        next.array(next.id);
      } else {
        WriteObject(next.id, next.object);
      }
    }
    U8(kMessageEnd);
    return std::move(out_);
  }

  // ---- bytes ----
  void U8(std::uint8_t v) { out_.push_back(v); }
  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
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

  // A record layout: class name, member names and member types. Layouts are cached per type
  // (class, enumeration, list, dictionary or pair), computed once per write; `firstId` is the
  // object id of the first record written with the layout (0 until then). Types whose layouts
  // are equal share one entry, so the bytes are the same as if each record compared its whole
  // layout.
  struct Layout {
    std::string name;
    bool system = false;
    std::vector<std::string> members;
    std::vector<MemberType> types;
    std::vector<const FieldInfo*> fields;  // classes: the field behind each member
    bool repeatsCollection = false;        // classes: a collection field under two names
    std::int32_t* firstId = nullptr;       // shared by equal layouts
  };

  enum class LayoutOf : std::uint8_t { Class, Enum, List, Dictionary, Pair };

  struct LayoutKey {
    const void* type;
    LayoutOf kind;
    bool operator==(const LayoutKey&) const = default;
  };
  struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey& k) const noexcept {
      return std::hash<const void*>()(k.type) ^ static_cast<std::size_t>(k.kind);
    }
  };

  Layout& MakeLayout(const LayoutKey& key, std::string name, bool system,
                     std::vector<std::string> members, std::vector<MemberType> types) {
    Layout& layout = layouts_[key];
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
    layout.firstId = &layoutIds_[std::move(text)];
    return layout;
  }

  Layout* FindLayout(const LayoutKey& key) {
    auto it = layouts_.find(key);
    return it == layouts_.end() ? nullptr : &it->second;
  }

  // Starts a class record (full metadata the first time a layout is met, ClassWithId after).
  void ClassRecord(std::int32_t id, const Layout& layout) {
    if (*layout.firstId != 0) {
      U8(kClassWithId);
      I32(id);
      I32(*layout.firstId);
      return;
    }
    *layout.firstId = id;
    // Libraries must be declared before the record that names them.
    bool needsLibrary = !layout.system;
    for (const MemberType& t : layout.types) needsLibrary = needsLibrary || t.binary == kClass;
    std::int32_t library = needsLibrary ? LibraryId() : 0;
    U8(layout.system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
    I32(id);
    String(layout.name);
    I32(Count(layout.members.size()));
    for (const std::string& m : layout.members) String(m);
    for (const MemberType& t : layout.types) U8(t.binary);
    for (const MemberType& t : layout.types) TypeInfo(t, library);
    if (!layout.system) I32(library);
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
    auto it = objectIds_.find(object.ptr.get());
    if (it != objectIds_.end()) return it->second;
    std::int32_t id = NextId();
    objectIds_.emplace(object.ptr.get(), id);
    kept_.push_back(object);  // an address stays this object's for the whole write
    queue_.push_back({id, object, {}});
    return id;
  }

  // Writes a MemberReference to a new id and queues `write` to emit the array under that id as
  // a top-level record. The array's storage lives in a kept object (or the root list), so it is
  // still there when the queue reaches it.
  std::int32_t DeferArray(std::function<void(std::int32_t)> write) {
    std::int32_t id = NextId();
    U8(kMemberReference);
    I32(id);
    queue_.push_back({id, {}, std::move(write)});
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
    std::vector<std::pair<const FieldInfo*, std::int32_t>> written;
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
      const FieldInfo& f = *layout.fields[i];
      const void* value = f.AddressIn(type.Upcast(self, *f.owner));
      const bool collection = layout.repeatsCollection && IsCollection(f.type->kind);
      if (collection) {
        auto it = std::find_if(written.begin(), written.end(),
                               [&](const auto& w) { return w.first == &f; });
        if (it != written.end()) {
          U8(kMemberReference);
          I32(it->second);
          continue;
        }
      }
      std::int32_t valueId = Value(*f.type, value, f.name, &type);
      if (collection) written.emplace_back(&f, valueId);
    }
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
        return DeferArray([this, e = &d.element(), v, ops = d.sequence, member,
                           owner](std::int32_t id) { ArrayValue(*e, v, *ops, member, owner, id); });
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
    auto [it, added] = strings_.try_emplace(std::string_view(s), 0);
    if (!added) {
      U8(kMemberReference);
      I32(it->second);
      return 0;
    }
    std::int32_t id = NextId();
    it->second = id;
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
    DeferArray([this, e = &d.element(), v, ops = d.sequence, member, owner](std::int32_t itemsId) {
      ArrayValue(*e, v, *ops, member, owner, itemsId);
    });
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
    MemberType t = TypeOfMember(e);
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
    DeferArray([this, &d, v, pairKey, member, owner](std::int32_t arrayId) {
      const Layout& pairLayout = *FindLayout(pairKey);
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
    });
    return id;
  }

  const ObjectStream::WriteOptions& options_;
  std::vector<std::uint8_t> out_;
  std::int32_t nextId_ = 1;
  std::int32_t libraryId_ = 0;
  // What is still to be written as top-level records: an object, or an array.
  struct Pending {
    std::int32_t id = 0;
    AnyObject object;
    std::function<void(std::int32_t)> array;
  };
  std::deque<Pending> queue_;
  std::unordered_map<const void*, std::int32_t> objectIds_;
  std::vector<AnyObject> kept_;
  // Texts written so far, by their contents (viewed in the objects, which outlive the write).
  std::unordered_map<std::string_view, std::int32_t> strings_;
  // Node-based: a Layout's address, and the ids its firstId points at, stay put.
  std::unordered_map<LayoutKey, Layout, LayoutKeyHash> layouts_;
  std::unordered_map<std::string, std::int32_t> layoutIds_;
};

}  // namespace

std::vector<std::uint8_t> ObjectStream::Write(const AnyObject& root, const WriteOptions& options) {
  return Writer(options).Run(root);
}

std::vector<std::uint8_t> ObjectStream::WriteValue(const void* value, const TypeDesc& type,
                                                   const WriteOptions& options) {
  return Writer(options).RunList(value, type);
}

}  // namespace engine
