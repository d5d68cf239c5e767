// The reading half of the object stream, in two passes: the records are parsed into a small
// graph of nodes (bounded by the stream's length and the limits), then the objects are built from
// the node of the root id through the type registry. Building after parsing resolves forward
// references without fix-ups; objects behind shared pointers are filled from a queue, so long
// chains of objects do not nest.
#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>

#include "engine/core/object.h"
#include "engine/runtime/date_time.h"
#include "engine/runtime/nrbf_format.h"
#include "engine/runtime/object_stream.h"

namespace engine {

namespace {

using namespace nrbf;

// Carries a failure from any depth of either pass up to Guarded, which turns it into the returned
// text. It does not derive from std::exception, so Guarded needs a separate handler for it.
struct StreamError {
  std::string message;
};

// Guarded reports success as an empty string, so a message passed here must not be empty. Throwing
// unwinds the Builder, whose destructor then takes the half-built objects apart.
[[noreturn]] void Fail(std::string message) {
  throw StreamError{std::move(message)};
}

// How one member or array element is stored in the stream: kPrimitive values come bare, without a
// record header, and `primitive` says how to decode them. Other binary types come as a full
// record.
struct MemberType {
  std::uint8_t binary = kPrimitive;
  std::uint8_t primitive = kNone;
};

// The shape of a class as the stream describes it. `members` and `types` run in parallel and have
// equal length. One ClassMeta is shared by the nodes whose records reuse it by id, and its address
// serves as the cache key in the Builder. `libraryId` is filled for non-system classes and looked
// up only in pass 2.
struct ClassMeta {
  std::string name;
  bool system = false;
  std::int32_t libraryId = 0;
  std::vector<std::string> members;
  std::vector<MemberType> types;
};

struct Node;

// One member or element slot. `primitive` and `bits` are set for Primitive, `bits` alone for
// Reference, `node` alone for Inline. A reference keeps the bare id because its target may not
// have been parsed yet; Resolve looks it up in pass 2.
struct Value {
  enum class Tag : std::uint8_t { Null, Primitive, Reference, Inline };
  Tag tag = Tag::Null;
  std::uint8_t primitive = kNone;
  std::uint64_t bits = 0;  // the primitive's value, or the referenced id
  const Node* node = nullptr;
};

// For a class, `values[i]` belongs to `meta->members[i]`, and Fill relies on the two having the
// same length. Nodes point at each other and into the input bytes, so they are valid only while
// the Parser and those bytes live.
struct Node {
  enum class Kind : std::uint8_t { Class, Array, String };
  Kind kind = Kind::Class;
  std::int32_t id = 0;
  const ClassMeta* meta = nullptr;  // Class
  std::vector<Value> values;        // Class: members; Array: elements
  std::string_view text;            // String: a view into the stream's bytes
  // Class: the object built from it (pass 2), so that every reference gets the same object.
  mutable std::size_t made = 0;  // 1 + its index among the objects built; 0: none yet
};

const char* KindText(Node::Kind kind) {
  switch (kind) {
    case Node::Kind::Class:
      return "an object";
    case Node::Kind::Array:
      return "an array";
    case Node::Kind::String:
      return "a string";
  }
  return "?";
}

// ---- pass 1: records to nodes ----

class Parser {
 public:
  // Both arguments are kept by view or reference, so the bytes and the options must outlive the
  // parser and whatever reads its nodes.
  Parser(std::span<const std::uint8_t> bytes, const ObjectStream::ReadOptions& options)
      : data_(bytes), options_(options) {}

  // Reads the header, then records until the end marker, and must find that marker on the last
  // byte. The root node may come at any position, so its presence is checked in pass 2. Call this
  // once, before Find or Library.
  void Run() {
    if (data_.size() > options_.maxBytes)
      Fail("the stream is longer than the limit of " + std::to_string(options_.maxBytes) +
           " bytes");
    if (U8() != kSerializedStreamHeader) Fail("the stream does not start with a header record");
    rootId_ = I32();
    I32();  // header id
    std::int32_t major = I32();
    std::int32_t minor = I32();
    if (major != 1 || minor != 0)
      Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    for (;;) {
      std::uint8_t record = U8();
      if (record == kMessageEnd) break;
      std::size_t nulls = 0;
      // Nulls, references and bare primitives come back with another tag, so they are refused
      // here: at the top level nothing could hold them. The null count is therefore of no use in
      // this loop.
      Value v = Record(record, 0, nulls);
      if (v.tag != Value::Tag::Inline) Fail("a top-level record is not an object " + Where());
    }
    if (pos_ != data_.size()) Fail("unexpected data after the end of the stream " + Where());
  }

  std::int32_t RootId() const { return rootId_; }
  const Node* Find(std::int32_t id) const {
    if (id > 0 && static_cast<std::size_t>(id) < denseIds_.size()) return denseIds_[id];
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
  }
  const std::string* Library(std::int32_t id) const {
    auto it = libraries_.find(id);
    return it == libraries_.end() ? nullptr : &it->second;
  }

 private:
  std::string Where() const { return "at offset " + std::to_string(pos_); }
  // `pos_` never passes the end of the data, because the reading methods check the space before
  // they advance. That keeps this subtraction from wrapping.
  std::size_t Remaining() const { return data_.size() - pos_; }
  void Need(std::size_t n) {
    if (Remaining() < n) Fail("the stream ends early " + Where());
  }
  std::uint8_t U8() {
    Need(1);
    return data_[pos_++];
  }
  // Copies with memcpy because values sit at any offset, aligned or not. The bytes are taken in
  // the host's own order, so this relies on a little-endian host.
  template <class T>
  T Little() {
    Need(sizeof(T));
    T v;
    std::memcpy(&v, data_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return v;
  }
  std::int32_t I32() { return Little<std::int32_t>(); }
  // Array lengths and member counts are signed in the stream. Refusing negative ones here lets the
  // callers cast to size_t without getting a huge number.
  std::int32_t Length(const char* what) {
    std::int32_t n = I32();
    if (n < 0) Fail(std::string("negative ") + what + " " + Where());
    return n;
  }
  std::string String() { return std::string(StringView()); }
  // A length-prefixed text, viewed in the stream's bytes.
  std::string_view StringView() {
    // The length comes in groups of seven bits, lowest first, and the high bit says another group
    // follows. The bytes AC 02 give 0x2C | (2 << 7) = 44 + 256 = 300.
    std::uint32_t n = 0;
    for (int shift = 0;; shift += 7) {
      // Shifts run 0, 7, 14, 21, 28, so a sixth group is refused before it could shift past 32
      // bits.
      if (shift > 28) Fail("a text length is malformed " + Where());
      std::uint8_t b = U8();
      // The fifth group holds the top bits of a 31-bit length: at most 7, and the last.
      if (shift == 28 && b > 0x07) Fail("a text length is malformed " + Where());
      n |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    // Compared with what is left rather than by adding to `pos_`, so a large length cannot
    // overflow the test.
    if (n > Remaining()) Fail("a text runs past the end of the stream " + Where());
    std::string_view s(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return s;
  }

  // Charged before the values are read, so an oversized count fails before its slots are filled.
  // `values_` stays at or below the limit, so the subtraction cannot wrap; writing it as `values_
  // + n` could overflow for a large n.
  void Budget(std::size_t n) {
    if (n > options_.maxValues - values_) Fail("the stream holds too many values");
    values_ += n;
  }

  Node* NewNode(Node::Kind kind, std::int32_t id) {
    if (id == 0) Fail("an object id of 0 " + Where());
    Node* raw = &nodes_.emplace_back();
    raw->kind = kind;
    raw->id = id;
    // Writers number records 1, 2, 3...: such ids index a table; others go to a map. Every
    // record takes at least five bytes, so the table never outgrows the stream.
    if (id > 0 && static_cast<std::size_t>(id) <= data_.size() / 4 + 16) {
      const auto index = static_cast<std::size_t>(id);
      if (index >= denseIds_.size()) denseIds_.resize(std::max(index + 1, denseIds_.size() * 2));
      if (denseIds_[index]) Fail("object id " + std::to_string(id) + " defined twice");
      denseIds_[index] = raw;
    } else if (!ids_.emplace(id, raw).second) {
      Fail("object id " + std::to_string(id) + " defined twice");
    }
    return raw;
  }

  // A primitive value written without a record header.
  Value PrimitiveValue(std::uint8_t p) {
    // Decoded bits are zero-extended whatever the type's sign: an Int16 of -2 is stored as 0xFFFE,
    // that is 65534. Signed meaning returns only when the Builder stores the value in its field.
    Value v;
    v.tag = Value::Tag::Primitive;
    v.primitive = p;
    switch (p) {
      case kBoolean:
      case kByte:
      case kSByte:
        v.bits = U8();
        break;
      case kInt16:
      case kUInt16:
        v.bits = Little<std::uint16_t>();
        break;
      case kInt32:
      case kUInt32:
      case kSingle:
        v.bits = Little<std::uint32_t>();
        break;
      case kInt64:
      case kUInt64:
      case kDouble:
      case kTimeSpan:
        v.bits = Little<std::uint64_t>();
        break;
      // The raw 64 bits are kept with the kind still in them; the ticks are split off only for the
      // range check.
      case kDateTime: {
        // The ticks in the low 62 bits, the kind (0 none, 1 UTC, 2 local) in the top two.
        v.bits = Little<std::uint64_t>();
        const std::uint64_t ticks = v.bits & 0x3FFF'FFFF'FFFF'FFFFull;
        if ((v.bits >> 62) == 3) Fail("a DateTime value has an invalid kind " + Where());
        if (ticks > static_cast<std::uint64_t>(DateTime::MaxTicks))
          Fail("a DateTime value is out of range " + Where());
        break;
      }
      case kChar: {
        // One UTF-8 sequence standing for a UTF-16 code unit.
        std::uint8_t b = U8();
        std::uint32_t c = 0;
        int more = 0;
        if (b < 0x80) {
          c = b;
        } else if ((b & 0xE0) == 0xC0) {
          c = b & 0x1F;
          more = 1;
        } else if ((b & 0xF0) == 0xE0) {
          c = b & 0x0F;
          more = 2;
        } else {
          Fail("a char value is not a UTF-16 unit in UTF-8 " + Where());
        }
        for (int i = 0; i < more; ++i) {
          std::uint8_t x = U8();
          if ((x & 0xC0) != 0x80) Fail("a char value is malformed UTF-8 " + Where());
          c = (c << 6) | (x & 0x3F);
        }
        // Overlong forms and surrogates are not UTF-8.
        if ((more == 1 && c < 0x80) || (more == 2 && c < 0x800))
          Fail("a char value is overlong UTF-8 " + Where());
        if (c >= 0xD800 && c <= 0xDFFF) Fail("a char value is a lone surrogate " + Where());
        v.bits = c;
        break;
      }
      case kDecimal:
        String();  // kept as text in the format; no field kind takes it
        break;
      default:
        Fail("invalid primitive type " + std::to_string(p) + " " + Where());
    }
    return v;
  }

  // Reads whatever follows the type byte, which differs per type. The class names must be consumed
  // to keep the position right but are dropped: the value's own record names its class, and the
  // Builder checks that against the declared field.
  MemberType ReadTypeInfo(std::uint8_t binary) {
    MemberType t;
    t.binary = binary;
    switch (binary) {
      case kPrimitive:
      case kPrimitiveArray:
        t.primitive = U8();
        if (!IsValuePrimitive(t.primitive))
          Fail("invalid primitive type " + std::to_string(t.primitive) + " " + Where());
        break;
      case kSystemClass:
        String();
        break;
      case kClass:
        String();
        I32();  // library id: the value's own record names its library
        break;
      case kString:
      case kObject:
      case kObjectArray:
      case kStringArray:
        break;
      default:
        Fail("invalid member type " + std::to_string(binary) + " " + Where());
    }
    return t;
  }

  // Reads `n` values of type `t` (members or elements) into `out`.
  void Values(std::vector<Value>& out, std::size_t n, const MemberType* types,
              const MemberType* single, std::size_t depth) {
    // Only a reservation, capped by the bytes left, because a run of nulls can make `n` far larger
    // than the data behind it. The vector still grows past the cap when needed.
    out.reserve(std::min(n, Remaining()));
    std::size_t nulls = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // Class members pass one type per value in `types`; arrays pass null there and one shared
      // type in `single`. A class without members may pass null for both, which is harmless
      // because the loop does not run.
      const MemberType& t = types ? types[i] : *single;
      if (nulls > 0) {
        --nulls;
        out.push_back(Value{});
        continue;
      }
      if (t.binary == kPrimitive) {
        out.push_back(PrimitiveValue(t.primitive));
        continue;
      }
      std::size_t run = 0;
      // A null record can stand for several slots. With five slots and a run of 3 at index 2, this
      // iteration stores one null and leaves `nulls` at 2, which indexes 3 and 4 consume without
      // reading a byte.
      Value v = Record(U8(), depth + 1, run);
      if (run > 0) nulls = run - 1;
      out.push_back(v);
    }
    // A run must end inside the object or array where it began; what is left over is not carried
    // into the enclosing one.
    if (nulls > 0) Fail("a run of nulls overruns its object " + Where());
  }

  const ClassMeta* ClassInfoRecord(bool system, bool withLibrary, std::int32_t& id) {
    auto meta = std::make_unique<ClassMeta>();
    // The parts must be read in this order: id, name, count, all member names, all type bytes,
    // then the extra type information, then the library id.
    id = I32();
    meta->name = String();
    meta->system = system;
    std::int32_t count = Length("member count");
    // A member takes at least two bytes, one for its name's length and one for its type, so a
    // count above the bytes left cannot be genuine. The test comes before the reservations, so a
    // false count does not allocate for itself.
    if (static_cast<std::size_t>(count) > Remaining())
      Fail("a member count is too large " + Where());
    meta->members.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) meta->members.push_back(String());
    std::vector<std::uint8_t> binaries(static_cast<std::size_t>(count));
    for (auto& b : binaries) b = U8();
    meta->types.reserve(binaries.size());
    // The type bytes stand together, ahead of the extra information, so they are collected first
    // and completed in this second loop. Reading both per member would take the next member's type
    // byte for this one's details.
    for (std::uint8_t b : binaries) meta->types.push_back(ReadTypeInfo(b));
    if (withLibrary) meta->libraryId = I32();
    metas_.push_back(std::move(meta));
    return metas_.back().get();
  }

  Node* ClassNode(const ClassMeta* meta, std::int32_t id, std::size_t depth) {
    // The node is registered and given its meta before its values are read, so a record nested
    // inside it can already reuse its class by id, as when an object holds another of its own
    // class.
    Node* node = NewNode(Node::Kind::Class, id);
    node->meta = meta;
    Budget(meta->members.size());
    Values(node->values, meta->members.size(), meta->types.data(), nullptr, depth);
    return node;
  }

  Node* ArrayNode(std::int32_t id, std::int32_t length, const MemberType& element,
                  std::size_t depth) {
    Node* node = NewNode(Node::Kind::Array, id);
    // Every element takes at least one byte, except in runs of nulls (at most 255 in 2 bytes).
    auto n = static_cast<std::size_t>(length);
    // Tested before the budget and the reading loop, so that a length out of proportion to the
    // bytes left is refused at once.
    if (n / 128 > Remaining()) Fail("an array length exceeds the stream " + Where());
    Budget(n);
    Values(node->values, n, nullptr, &element, depth);
    return node;
  }

  // Reads the body of a record whose type byte is already consumed. Objects, arrays and strings
  // become nodes and come back Inline; references, nulls and typed primitives return early with
  // their own tag. `nulls` receives the length of a null run and is otherwise untouched, so
  // callers set it to 0 first.
  Value Record(std::uint8_t record, std::size_t depth, std::size_t& nulls) {
    // Nested objects recurse through ClassNode or ArrayNode, Values and back to here with depth +
    // 1, so this limit bounds the call stack in pass 1.
    if (depth > options_.maxDepth)
      Fail("records nest deeper than " + std::to_string(options_.maxDepth));
    for (;;) {
      Value v;
      switch (record) {
        case kBinaryLibrary: {
          std::int32_t id = I32();
          std::string name = String();
          if (!libraries_.emplace(id, std::move(name)).second)
            Fail("library id " + std::to_string(id) + " defined twice");
          record = U8();  // a library record precedes the value it serves
          continue;
        }
        case kClassWithId: {
          std::int32_t id = I32();
          std::int32_t metaId = I32();
          // Find knows only nodes registered so far, so a class can be reused only after the
          // record that described it has begun. Member references have no such order. The source
          // may itself be a reuse, since its node carries the same meta.
          const Node* source = Find(metaId);
          if (!source || source->kind != Node::Kind::Class)
            Fail("a record reuses the class of unknown object " + std::to_string(metaId));
          v.node = ClassNode(source->meta, id, depth);
          break;
        }
        case kSystemClassWithMembersAndTypes:
        case kClassWithMembersAndTypes: {
          bool system = record == kSystemClassWithMembersAndTypes;
          std::int32_t id = 0;
          const ClassMeta* meta = ClassInfoRecord(system, !system, id);
          v.node = ClassNode(meta, id, depth);
          break;
        }
        case kBinaryObjectString: {
          std::int32_t id = I32();
          std::string_view text = StringView();
          Node* node = NewNode(Node::Kind::String, id);
          node->text = text;
          v.node = node;
          break;
        }
        case kBinaryArray: {
          std::int32_t id = I32();
          std::uint8_t shape = U8();
          std::int32_t rank = I32();
          // Checked before the length is read, because the rest of the record has one length per
          // dimension. With rank 1 there is exactly one, and one lower bound in the offset shapes.
          if (rank != 1) Fail("arrays of rank " + std::to_string(rank) + " are not supported");
          std::int32_t length = Length("array length");
          if (shape == kShapeSingleOffset || shape == kShapeJaggedOffset) {
            // Elements are stored from index 0, so an array that starts elsewhere would lose its
            // numbering.
            if (I32() != 0) Fail("arrays with a lower bound are not supported");
          } else if (shape != kShapeSingle && shape != kShapeJagged) {
            Fail("unsupported array shape " + std::to_string(shape));
          }
          MemberType element = ReadTypeInfo(U8());
          v.node = ArrayNode(id, length, element, depth);
          break;
        }
        case kArraySinglePrimitive: {
          std::int32_t id = I32();
          std::int32_t length = Length("array length");
          // `binary` keeps its default of kPrimitive, which makes Values read the elements bare
          // with no header byte each.
          MemberType element;
          element.primitive = U8();
          if (!IsValuePrimitive(element.primitive))
            Fail("invalid primitive type " + std::to_string(element.primitive) + " " + Where());
          v.node = ArrayNode(id, length, element, depth);
          break;
        }
        case kArraySingleObject:
        case kArraySingleString: {
          std::int32_t id = I32();
          std::int32_t length = Length("array length");
          MemberType element;
          // Both kinds make Values read a record per element and are treated alike in this pass.
          // Whether an element really is a string is checked in pass 2 against the declared type.
          element.binary = record == kArraySingleObject ? kObject : kString;
          v.node = ArrayNode(id, length, element, depth);
          break;
        }
        case kMemberPrimitiveTyped: {
          std::uint8_t p = U8();
          if (!IsValuePrimitive(p))
            Fail("invalid primitive type " + std::to_string(p) + " " + Where());
          return PrimitiveValue(p);
        }
        case kMemberReference:
          v.tag = Value::Tag::Reference;
          // Through uint32 so that a negative id is not sign-extended into the 64 bits; Resolve
          // casts back the same way, and -5 goes through 0xFFFFFFFB and returns as -5. The target
          // is not checked here, as it may come later.
          v.bits = static_cast<std::uint32_t>(I32());
          return v;
        case kObjectNull:
          nulls = 1;
          return v;
        case kObjectNullMultiple256:
          nulls = U8();
          if (nulls == 0) Fail("an empty run of nulls " + Where());
          return v;
        case kObjectNullMultiple: {
          std::int32_t n = I32();
          if (n <= 0) Fail("an empty run of nulls " + Where());
          nulls = static_cast<std::size_t>(n);
          return v;
        }
        default:
          Fail("unexpected record type " + std::to_string(record) + " " + Where());
      }
      v.tag = Value::Tag::Inline;
      return v;
    }
  }

  std::span<const std::uint8_t> data_;
  const ObjectStream::ReadOptions& options_;
  std::size_t pos_ = 0;
  std::size_t values_ = 0;
  std::int32_t rootId_ = 0;
  std::deque<Node> nodes_;  // addresses stay put as it grows
  // Held by pointer so a ClassMeta keeps its address as the vector grows. Values holds a pointer
  // into the meta's types while nested records add more metas.
  std::vector<std::unique_ptr<ClassMeta>> metas_;
  std::vector<Node*> denseIds_;
  std::unordered_map<std::int32_t, Node*> ids_;
  std::unordered_map<std::int32_t, std::string> libraries_;
};

// ---- pass 2: nodes to objects ----

// A type name without the module names of its generic arguments:
// "L`1[[A`1[[B, M]], M]]" -> "L`1[[A`1[[B]]]]". Generic arguments sit at even bracket depths, so a
// comma there starts the argument's module, which runs to the argument's closing bracket.
std::string WithoutModules(std::string_view name) {
  std::string out;
  int depth = 0;
  int skipping = 0;  // the depth of the argument whose module is being left out
  // Brackets are counted even while text is being left out, so the closing one is recognized by
  // its depth. A comma between two arguments, as in "[[A, M],[B, M]]", sits at depth 1 and is
  // kept.
  for (char c : name) {
    if (c == '[') {
      ++depth;
    } else if (c == ']') {
      if (depth == skipping) skipping = 0;
      --depth;
    } else if (c == ',' && !skipping && depth >= 2 && depth % 2 == 0) {
      skipping = depth;
      continue;
    }
    if (!skipping) out += c;
  }
  return out;
}

class Builder {
 public:
  // A Parser can serve one Builder only: `made` is stored in the parser's nodes but indexes this
  // Builder's `order_`, so a second Builder would look up objects it never made. The parser must
  // have finished Run.
  Builder(const Parser& parser, const ObjectStream::ReadOptions& options)
      : parser_(parser), options_(options) {}

  // Breaks the links between the objects made so far (cycles would otherwise keep them alive).
  ~Builder() {
    if (!done_)
      for (const AnyObject& object : order_) object.type->ResetFields(object.ptr.get());
  }

  AnyObject Run() {
    const Node& root = Root();
    if (root.meta->system && StartsWith(root.meta->name, kListClass))
      Fail("the root is a list, not an object");
    // Creates and queues the root without filling it. Its fields, and the objects they lead to,
    // are read in Finish.
    AnyObject result = ObjectFor(root, nullptr, "the root");
    // Checked before the graph counts as read, so that a refused graph is taken apart.
    if (options_.rootClass && !result.type->IsSubclassOf(*options_.rootClass))
      Fail("the root object is a " + result.type->FullName() + ", not a " +
           options_.rootClass->FullName());
    Finish();
    return result;
  }

  // Reads a root list into `out`, a value of the list type `d`.
  void RunList(const TypeDesc& d, void* out) {
    const Node& root = Root();
    // Compares the type's name before reading, while Read tests only the start of the name. The
    // element type would otherwise go unchecked, which for an empty list means not at all.
    CheckListClass(root.meta->name, d);
    Value v;
    v.tag = Value::Tag::Inline;
    v.node = &root;
    Read(v, d, out, "", nullptr, 0);
    Finish();
  }

 private:
  const Node& Root() const {
    const Node* root = parser_.Find(parser_.RootId());
    if (!root) Fail("the root object (id " + std::to_string(parser_.RootId()) + ") is missing");
    if (root->kind != Node::Kind::Class) Fail(std::string("the root is ") + KindText(root->kind));
    return *root;
  }

  // Fills the queued objects, then runs their after-read hooks.
  void Finish() {
    // Filling an object can queue more, so the loop runs until nothing new turns up. The entry is
    // copied out and popped first, because Fill may append to the queue. Each object starts again
    // at depth 0, so a chain of thousands stays within the depth limit.
    while (!queue_.empty()) {
      auto [node, object] = queue_.front();
      queue_.pop_front();
      Fill(*node, *object.type, object.ptr.get(), 0);
    }
    // The hooks wait until the queue is empty, so each can follow its object's pointers to filled
    // objects. They run in order of creation, the root first, if there is one.
    for (const AnyObject& object : order_) object.type->AfterDeserialize(object.ptr.get());
    // Set last, so that a hook that throws still has the destructor break up the objects.
    done_ = true;
  }

  // Checks that the class named `name` is the list type `d`, modules aside. An element class
  // of another name is accepted when the binder maps it onto the element class (or a subclass,
  // for objects), so renamed classes still read.
  void CheckListClass(const std::string& name, const TypeDesc& d) {
    bool system = true;
    const std::string expected = TypeName(d, kSystemModule, system);
    // Modules are dropped on both sides, so a list of "[[A, M1]]" matches one of "[[A, M2]]". The
    // binder is consulted only when the class names themselves differ.
    if (WithoutModules(name) == WithoutModules(expected)) return;
    const TypeDesc& e = d.element();
    const std::string prefix = std::string(kListClass) + "[[";
    if ((e.kind == TypeKind::Object || e.kind == TypeKind::Struct) &&
        StartsWith(name, prefix.c_str()) && name.size() > prefix.size() + 2 &&
        name.compare(name.size() - 2, 2, "]]") == 0) {
      std::string argument = name.substr(prefix.size(), name.size() - prefix.size() - 2);
      std::size_t comma = std::string::npos;
      int depth = 0;
      for (std::size_t i = 0; i < argument.size(); ++i) {
        depth += argument[i] == '[' ? 1 : argument[i] == ']' ? -1 : 0;
        if (depth == 0 && argument[i] == ',') comma = i;
      }
      if (comma != std::string::npos) {
        std::string className = argument.substr(0, comma);
        std::size_t m = argument.find_first_not_of(' ', comma + 1);
        std::string module = m == std::string::npos ? std::string() : argument.substr(m);
        const ClassInfo* bound = options_.binder ? options_.binder(module, className) : nullptr;
        const ClassInfo& declared = e.classInfo();
        // A list of objects holds pointers, so a subclass fits in it. Structs are stored by value
        // in the list's own slots, so they need exactly the declared class.
        if (bound &&
            (e.kind == TypeKind::Object ? bound->IsSubclassOf(declared) : bound == &declared))
          return;
      }
    }
    Fail("the root is a '" + name + "', not a '" + WithoutModules(expected) + "'");
  }

  // Returns null for nulls and primitives alike, so callers that treat null as valid have to rule
  // out primitives themselves. A reference to a missing id fails here rather than reading as null.
  const Node* Resolve(const Value& v) {
    if (v.tag == Value::Tag::Inline) return v.node;
    if (v.tag != Value::Tag::Reference) return nullptr;
    auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(v.bits));
    const Node* node = parser_.Find(id);
    if (!node) Fail("a reference to object id " + std::to_string(id) + " that the stream lacks");
    return node;
  }

  // Counts again although the parser had its own count, because references multiply work: a
  // 1000-element array named by 100 members is parsed once but copied into each, giving 100,000
  // element reads.
  void Budget() {
    if (++values_ > options_.maxValues) Fail("the stream builds too many values");
  }

  // Finds the registered class for a stream class. The result is cached per ClassMeta, so objects
  // that share a class record consult the binder once.
  const ClassInfo& Bind(const ClassMeta& meta) {
    auto it = bound_.find(&meta);
    if (it != bound_.end()) return *it->second;
    std::string module;
    if (meta.system) {
      module = kSystemModule;
    } else if (const std::string* library = parser_.Library(meta.libraryId)) {
      module = *library;
    } else {
      Fail("class '" + meta.name + "' names unknown library id " + std::to_string(meta.libraryId));
    }
    const ClassInfo* type = options_.binder ? options_.binder(module, meta.name) : nullptr;
    if (!type) Fail("unknown class '" + meta.name + "'");
    // Scene objects (nodes, components, scripts) only exist inside a scene; a stream builds
    // plain records only, whatever the binder maps a name to.
    if (type->IsSubclassOf(ClassOf<Object>()))
      Fail("class '" + type->FullName() + "' is an engine object and cannot be read from a stream");
    bound_.emplace(&meta, type);
    return *type;
  }

  AnyObject ObjectFor(const Node& node, const ClassInfo* declared, const std::string& where) {
    if (node.kind != Node::Kind::Class)
      Fail(where + " expects an object, the stream has " + KindText(node.kind));
    if (node.made != 0) {
      // The type is checked on each use, since the same object may be referenced from fields with
      // different declared classes.
      const AnyObject& made = order_[node.made - 1];
      if (declared && !made.type->IsSubclassOf(*declared))
        Fail("class '" + made.type->FullName() + "' is not a '" + declared->FullName() + "' (" +
             where + ")");
      return made;
    }
    const ClassInfo& type = Bind(*node.meta);
    if (declared && !type.IsSubclassOf(*declared))
      Fail("class '" + type.FullName() + "' is not a '" + declared->FullName() + "' (" + where +
           ")");
    AnyObject object = type.CreateBlank();
    if (!object) Fail("class '" + type.FullName() + "' cannot be built");
    // Recorded before any field is read, so an object that refers to itself or to its holder finds
    // the existing one and cycles end. `made` is the size after the push, 1 for the first object,
    // which leaves 0 free for "none yet"; an index also survives reallocation of `order_`.
    order_.push_back(object);
    node.made = order_.size();
    queue_.emplace_back(&node, object);
    return object;
  }

  // Maps the stream's members to fields in the same order, with null where the class has no match.
  // Fill holds the returned reference while nested structs add entries; that works because an
  // unordered_map keeps its elements in place when it grows.
  const std::vector<const FieldInfo*>& FieldsFor(const ClassMeta& meta, const ClassInfo& type) {
    auto key = std::make_pair(&meta, &type);
    auto it = fields_.find(key);
    if (it != fields_.end()) return it->second;
    std::vector<const FieldInfo*> fields;
    fields.reserve(meta.members.size());
    std::unordered_map<std::string_view, std::size_t> seen;
    for (const std::string& name : meta.members) {
      // Counts how often the name came before. If "x" appears twice, both go to RepeatedMember,
      // with 0 and then 1; a name that appears once takes the ordinary lookup.
      const std::size_t occurrence = seen[name]++;
      fields.push_back(occurrence == 0 &&
                               std::count(meta.members.begin(), meta.members.end(), name) == 1
                           ? FindSavedMember(type, name)
                           : RepeatedMember(type, name, occurrence));
    }
    return fields_.emplace(key, std::move(fields)).first->second;
  }

  // A plain name the stream repeats (a field hiding a public base field of the same name is
  // written twice under it, in member order): its `occurrence`-th field of that name, the most
  // derived class first.
  static const FieldInfo* RepeatedMember(const ClassInfo& type, std::string_view name,
                                         std::size_t occurrence) {
    if (name.find('+') != std::string_view::npos) return nullptr;  // a qualified name, twice
    for (const ClassInfo* c = &type; c; c = c->Base()) {
      for (const FieldInfo& f : c->OwnFields()) {
        // Private fields of base classes do not count, otherwise they would shift the numbering.
        // If D hides a public x of its base B, occurrence 0 yields "D+x" and occurrence 1 yields
        // "B+x".
        if (f.name != name || (c != &type && f.access == Access::Private)) continue;
        if (occurrence-- == 0)
          return FindSavedMember(type, std::string(c->FullName()) + "+" + f.name);
      }
    }
    return nullptr;
  }

  // Sets the fields of `self` (of class `type`) from a class node's members.
  void Fill(const Node& node, const ClassInfo& type, void* self, std::size_t depth) {
    const std::vector<const FieldInfo*>& fields = FieldsFor(*node.meta, type);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const FieldInfo* f = fields[i];
      // The value was parsed but is not built, and a reference in it is not even resolved. In the
      // other direction, a field the stream does not mention keeps what it had before Fill.
      if (!f) continue;  // a member this class no longer has
      // The address is taken relative to the class that declares the field, so the pointer is
      // first converted to that base, which may lie elsewhere in the object.
      void* dst = f->AddressIn(type.Upcast(self, *f->owner));
      Read(node.values[i], *f->type, dst, node.meta->members[i], &type, depth + 1);
    }
  }

  // Where a value sits, for messages: a member of an object, or an element of the root list.
  static std::string Site(const std::string& member, const ClassInfo* owner) {
    if (!owner) return "an element of the root list";
    return "member '" + member + "' of '" + owner->FullName() + "'";
  }

  [[noreturn]] void Mismatch(const Value& v, const TypeDesc& d, const std::string& member,
                             const ClassInfo* owner) {
    std::string has;
    if (v.tag == Value::Tag::Null) {
      has = "null";
    } else if (v.tag == Value::Tag::Primitive) {
      has = "a primitive of type " + std::to_string(v.primitive);
    } else {
      // Not null here: what is left is an Inline value or a Reference, and Resolve fails for a
      // reference without a target.
      const Node* node = Resolve(v);
      has = KindText(node->kind);
      if (node->kind == Node::Kind::Class) has += " of class '" + node->meta->name + "'";
    }
    Fail(Site(member, owner) + " is declared " + TypeKindName(d.kind) + ", the stream has " + has);
  }

  static bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
  }

  const Node& ClassNodeNamed(const Value& v, const TypeDesc& d, const char* prefix,
                             const std::string& member, const ClassInfo* owner) {
    const Node* node = Resolve(v);
    if (!node || node->kind != Node::Kind::Class || !StartsWith(node->meta->name, prefix))
      Mismatch(v, d, member, owner);
    return *node;
  }

  static const Value* MemberNamed(const Node& node, const char* name) {
    for (std::size_t i = 0; i < node.meta->members.size(); ++i)
      if (node.meta->members[i] == name) return &node.values[i];
    return nullptr;
  }

  // Reads one value of declared type `d` into `dst`.
  void Read(const Value& v, const TypeDesc& d, void* dst, const std::string& member,
            const ClassInfo* owner, std::size_t depth) {
    // Parsing limited the nesting of records, but references add more: a struct whose list refers
    // back to that same struct would recurse without end. Objects behind pointers do not recurse,
    // as they go through the queue.
    if (depth > options_.maxDepth)
      Fail("values nest deeper than " + std::to_string(options_.maxDepth));
    Budget();
    if (Primitive p = PrimitiveOf(d.kind); p != kNone) {
      // The stream's type must match the declared one exactly. An Int32 does not widen into an
      // Int64 field, and null does not become zero.
      if (v.tag != Value::Tag::Primitive || v.primitive != p) Mismatch(v, d, member, owner);
      switch (d.kind) {
        case TypeKind::Bool:
          *static_cast<bool*>(dst) = v.bits != 0;
          break;
        case TypeKind::Char:
          *static_cast<char16_t*>(dst) = static_cast<char16_t>(v.bits);
          break;
        case TypeKind::Single:
          *static_cast<float*>(dst) = std::bit_cast<float>(static_cast<std::uint32_t>(v.bits));
          break;
        case TypeKind::Double:
          *static_cast<double*>(dst) = std::bit_cast<double>(v.bits);
          break;
        default:
          d.setInt(dst, static_cast<std::int64_t>(v.bits));
          break;
      }
      return;
    }
    switch (d.kind) {
      case TypeKind::String: {
        if (v.tag == Value::Tag::Null) {
          d.reset(dst);
          return;
        }
        const Node* node = Resolve(v);
        if (!node || node->kind != Node::Kind::String) Mismatch(v, d, member, owner);
        *static_cast<std::string*>(dst) = node->text;
        return;
      }
      case TypeKind::Enum: {
        const Value* raw = &v;
        // An enum comes either as a bare integer or as an object with the single member "value__".
        // Any integer width is accepted and the enum's class name is not compared.
        if (v.tag != Value::Tag::Primitive) {
          const Node* node = Resolve(v);
          if (!node || node->kind != Node::Kind::Class || node->values.size() != 1 ||
              node->meta->members[0] != "value__")
            Mismatch(v, d, member, owner);
          raw = &node->values[0];
        }
        if (raw->tag != Value::Tag::Primitive || !IsIntegerPrimitive(raw->primitive))
          Mismatch(v, d, member, owner);
        d.setInt(dst, static_cast<std::int64_t>(raw->bits));
        return;
      }
      case TypeKind::Struct: {
        const Node* node = Resolve(v);
        if (!node || node->kind != Node::Kind::Class) Mismatch(v, d, member, owner);
        const ClassInfo& type = d.classInfo();
        const ClassInfo& named = Bind(*node->meta);
        // A struct is filled in place, so a subclass would not fit; its class must be exactly the
        // declared one. Null is already refused above, since a struct has no empty state to stand
        // for it.
        if (&named != &type)
          Fail(Site(member, owner) + " is a '" + type.FullName() + "', the stream has class '" +
               node->meta->name + "'");
        // Reset first so that fields the stream leaves out do not keep old contents.
        type.ResetFields(dst);
        Fill(*node, type, dst, depth);
        // Runs at once, unlike the hooks of objects, because the struct may be copied or used as a
        // key right after. Objects it points to may still be blank in the queue, so this hook
        // cannot rely on their contents.
        type.AfterDeserialize(dst);
        return;
      }
      case TypeKind::Object: {
        // Resolve gives null for a primitive too, so without this test a number in an object field
        // would quietly read as a null pointer.
        if (v.tag == Value::Tag::Primitive) Mismatch(v, d, member, owner);
        const Node* node = Resolve(v);
        AnyObject object;
        if (node) object = ObjectFor(*node, &d.classInfo(), Site(member, owner));
        if (!d.objectPtr->set(dst, object)) Mismatch(v, d, member, owner);
        return;
      }
      case TypeKind::List: {
        if (v.tag == Value::Tag::Null) {
          d.reset(dst);
          return;
        }
        const Node& list = ClassNodeNamed(v, d, kListClass, member, owner);
        const Value* size = MemberNamed(list, "_size");
        const Value* items = MemberNamed(list, "_items");
        if (!size || size->tag != Value::Tag::Primitive || size->primitive != kInt32)
          Fail("a list in " + Site(member, owner) + " has no _size");
        auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(size->bits));
        // An empty list is settled before `_items` is looked at, so it may lack its array.
        if (n == 0) {
          d.sequence->resize(dst, 0);
          return;
        }
        const Node* array = items ? Resolve(*items) : nullptr;
        // `_items` may be longer than the list, as its spare capacity is written too: with 4 items
        // and a `_size` of 3, the first three are read and the last is ignored. A `_size` above
        // the array's length fails.
        if (n < 0 || !array || array->kind != Node::Kind::Array ||
            static_cast<std::size_t>(n) > array->values.size())
          Fail("a list in " + Site(member, owner) + " has a bad _size or _items");
        Elements(*array, static_cast<std::size_t>(n), d, dst, member, owner, depth);
        return;
      }
      case TypeKind::Array: {
        if (v.tag == Value::Tag::Null) {
          d.reset(dst);
          return;
        }
        const Node* array = Resolve(v);
        if (!array || array->kind != Node::Kind::Array) Mismatch(v, d, member, owner);
        Elements(*array, array->values.size(), d, dst, member, owner, depth);
        return;
      }
      case TypeKind::Dictionary:
        Dictionary(v, d, dst, member, owner, depth);
        return;
      default:
        return;  // not streamed: left at zero
    }
  }

  void Elements(const Node& array, std::size_t n, const TypeDesc& d, void* dst,
                const std::string& member, const ClassInfo* owner, std::size_t depth) {
    // Tested before the resize, so a sequence over the limit fails without its memory being
    // allocated. The elements are charged one by one as Read handles them.
    if (n > options_.maxValues - values_) Fail("the stream builds too many values");
    const TypeDesc& e = d.element();
    d.sequence->resize(dst, n);
    for (std::size_t i = 0; i < n; ++i)
      Read(array.values[i], e, d.sequence->at(dst, i), member, owner, depth + 1);
  }

  void Dictionary(const Value& v, const TypeDesc& d, void* dst, const std::string& member,
                  const ClassInfo* owner, std::size_t depth) {
    d.dictionary->clear(dst);
    if (v.tag == Value::Tag::Null) return;
    const Node& dict = ClassNodeNamed(v, d, kDictionaryClass, member, owner);
    const Value* pairs = MemberNamed(dict, "KeyValuePairs");
    const Node* array = pairs ? Resolve(*pairs) : nullptr;
    // A missing or null array of entries means an empty dictionary, which the clear above has
    // already produced.
    if (!array) return;
    if (array->kind != Node::Kind::Array)
      Fail("a dictionary in " + Site(member, owner) + " has no array of entries");
    const TypeDesc& k = d.key();
    const TypeDesc& e = d.element();
    if (!k.make) Fail("the keys of " + Site(member, owner) + " cannot be built");
    for (const Value& entry : array->values) {
      const Node& pair = ClassNodeNamed(entry, d, kPairClass, member, owner);
      const Value* key = MemberNamed(pair, "key");
      const Value* value = MemberNamed(pair, "value");
      if (!key || !value || key->tag == Value::Tag::Null)
        Fail("a dictionary entry in " + Site(member, owner) + " lacks its key or value");
      // The key is read completely before the insert, because its value decides its place in the
      // dictionary and must not change afterwards.
      std::shared_ptr<void> keyValue = k.make();
      Read(*key, k, keyValue.get(), member, owner, depth + 1);
      // Gives the place for the value, or null when the key is already there. The value is read
      // into it before the next insert, so the slot need not stay valid beyond this round.
      void* slot = d.dictionary->insert(dst, keyValue.get());
      if (!slot) Fail("a dictionary in " + Site(member, owner) + " holds a key twice");
      Read(*value, e, slot, member, owner, depth + 1);
    }
  }

  const Parser& parser_;
  const ObjectStream::ReadOptions& options_;
  std::size_t values_ = 0;
  bool done_ = false;
  std::unordered_map<const ClassMeta*, const ClassInfo*> bound_;
  std::vector<AnyObject> order_;
  std::deque<std::pair<const Node*, AnyObject>> queue_;
  // The standard library has no hash for pairs. Shifting one half keeps equal hashes from
  // cancelling out and makes the order of the two count.
  struct PairHash {
    std::size_t operator()(const std::pair<const ClassMeta*, const ClassInfo*>& p) const {
      return std::hash<const void*>()(p.first) ^ (std::hash<const void*>()(p.second) << 1);
    }
  };
  std::unordered_map<std::pair<const ClassMeta*, const ClassInfo*>, std::vector<const FieldInfo*>,
                     PairHash>
      fields_;
};

}  // namespace

namespace {

// Runs `read` and turns every failure into its message (empty on success).
template <class F>
std::string Guarded(F&& read) {
  try {
    read();
    return {};
  } catch (const StreamError& e) {
    return e.message;
  } catch (const std::bad_alloc&) {
    return "out of memory while reading the stream";
  } catch (const std::exception& e) {
    return std::string("the stream holds a bad value: ") + e.what();
  }
}

}  // namespace

// Returns either the object or an error text. The parser and its nodes are gone on return; strings
// were copied into the fields, so the result does not depend on `bytes`.
ObjectStream::ReadResult ObjectStream::Read(std::span<const std::uint8_t> bytes,
                                            const ReadOptions& options) {
  ReadResult result;
  result.error = Guarded([&] {
    Parser parser(bytes, options);
    parser.Run();
    // Declared after the parser and therefore destroyed first, while the nodes its queue points to
    // still exist.
    Builder builder(parser, options);
    result.value = builder.Run();
  });
  if (!result.error.empty()) result.value = {};
  return result;
}

std::string ObjectStream::ReadValue(std::span<const std::uint8_t> bytes, void* out,
                                    const TypeDesc& type, const ReadOptions& options) {
  // The value is created by `make` and handed over by `copy`, so a type lacking either is refused
  // before anything is read.
  if (type.kind != TypeKind::List || !Streamable(type) || !type.make || !type.copy)
    return "a root value of type '" + std::string(type.cppName) +
           "' cannot be read; only lists can";
  std::shared_ptr<void> value;
  std::string error = Guarded([&] {
    value = type.make();  // read aside, so that `out` stays as it was on a failure
    Parser parser(bytes, options);
    parser.Run();
    Builder builder(parser, options);
    builder.RunList(type, value.get());
  });
  // Reached with a complete list only. The objects in it are held by the copied pointers, so they
  // outlive the temporary.
  if (error.empty()) type.copy(out, value.get());
  return error;
}

}  // namespace engine
