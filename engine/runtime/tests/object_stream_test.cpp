/*
 * Tests ObjectStream, which writes graphs of reflected objects to a binary record format and reads
 * them back. The types at the top describe their fields through Reflect and are registered by name
 * further down; those names appear in the streams. Any and As convert between typed pointers and
 * AnyObject, RoundTrip joins a write to a read, and StreamBuilder puts streams together byte by
 * byte. The tests then cover member layout, sharing and cycles, class versions, hooks, limits,
 * damaged input and root lists. Graphs with a cycle must be cut by hand before they can be freed.
 */
#include "engine/runtime/object_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/date_time.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/ordered_dictionary.h"
#include "engine/runtime/time_span.h"

namespace ostest {

// A sequence with the array layout in streams.
template <class T>
struct Arr {
  std::vector<T> items;
  bool operator==(const Arr&) const = default;
};

}  // namespace ostest

// This specialisation has to stand before the first use that would instantiate TypeTraits for an
// Arr. It gives the stream code untyped access to the vector inside: the length, a resize, and the
// address of an element for writing or reading.
template <class T>
struct engine::TypeTraits<ostest::Arr<T>> {
  static const TypeDesc& Desc() {
    using A = ostest::Arr<T>;
    // The descriptor below keeps the address of this object, so it must have static storage.
    static const SequenceOps ops{
        [](const void* s) { return static_cast<const A*>(s)->items.size(); },
        [](void* s, std::size_t n) { static_cast<A*>(s)->items.resize(n); },
        [](void* s, std::size_t i) -> void* { return &static_cast<A*>(s)->items[i]; },
        [](const void* s, std::size_t i) -> const void* {
          return &static_cast<const A*>(s)->items[i];
        }};
    static const TypeDesc d = [] {
      TypeDesc x = detail::MakeDesc<A>(TypeKind::Array);
      x.element = &TypeOf<T>;
      x.sequence = &ops;
      return x;
    }();
    return d;
  }
};

namespace ostest {

using engine::ClassBuilder;
using engine::OrderedDictionary;

enum class Color : std::int32_t { Red = 1, Green = 5, Blue = 9 };
enum class Size : std::uint8_t { Small = 3, Large = 200 };

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const Point&) const = default;
  static void Reflect(ClassBuilder<Point>& b) { b.Field<&Point::x>("x").Field<&Point::y>("y"); }
};

// The virtual destructor makes the type polymorphic, which lets a shared_ptr<Leaf> hold a SubLeaf
// and lets dynamic_pointer_cast find that out after reading.
struct Leaf {
  virtual ~Leaf() = default;
  std::int32_t id = 0;
  std::string label;
  static void Reflect(ClassBuilder<Leaf>& b) {
    b.Field<&Leaf::id>("id").Field<&Leaf::label>("label");
  }
};

struct SubLeaf : Leaf {
  double weight = 0;
  static void Reflect(ClassBuilder<SubLeaf>& b) { b.Field<&SubLeaf::weight>("weight"); }
};

// One object that brings together numbers, texts, times, enums, structs, references, lists,
// dictionaries and arrays. MakeEverything fills it, and a new member also needs a line in Reflect,
// a value there and a check in the round-trip test.
struct Everything {
  virtual ~Everything() = default;
  bool flag = false;
  char16_t letter = 0;
  char16_t wide = 0;
  std::int8_t i8 = 0;
  std::uint8_t u8 = 0;
  std::int16_t i16 = 0;
  std::uint16_t u16 = 0;
  std::int32_t i32 = 0;
  std::uint32_t u32 = 0;
  std::int64_t i64 = 0;
  std::uint64_t u64 = 0;
  float f = 0;
  double d = 0;
  std::string text;
  std::string sameText;
  engine::DateTime when;
  engine::TimeSpan span;
  Color color = Color::Red;
  Size size = Size::Small;
  Point point;
  std::shared_ptr<Leaf> leaf;
  std::shared_ptr<Leaf> sameLeaf;
  // Set to the object itself by MakeEverything. Reference counting alone cannot free such a
  // shared_ptr cycle, so tests that build or read one reset this member.
  std::shared_ptr<Everything> self;
  std::shared_ptr<Leaf> none;
  std::vector<std::int32_t> ints;
  std::vector<std::shared_ptr<Leaf>> leaves;
  std::vector<std::string> names;
  std::vector<Point> points;
  std::vector<Color> colors;
  std::vector<std::vector<std::int32_t>> nested;
  OrderedDictionary<std::string, std::int32_t> scores;
  OrderedDictionary<std::int32_t, std::shared_ptr<Leaf>> byId;
  OrderedDictionary<Color, std::vector<Point>> shapes;
  Arr<std::int32_t> intArray;
  Arr<std::string> textArray;
  Arr<Point> pointArray;
  Arr<std::shared_ptr<Leaf>> leafArray;
  // Registered as not serialized: it is 99 before writing and has its initial 0 after reading.
  std::int32_t transient = 0;

  // The texts given here are the member names that go into the stream, so a change to one changes
  // the format even if the C++ member keeps its name.
  static void Reflect(ClassBuilder<Everything>& b) {
    using E = Everything;
    b.Field<&E::flag>("flag")
        .Field<&E::letter>("letter")
        .Field<&E::wide>("wide")
        .Field<&E::i8>("i8")
        .Field<&E::u8>("u8")
        .Field<&E::i16>("i16")
        .Field<&E::u16>("u16")
        .Field<&E::i32>("i32")
        .Field<&E::u32>("u32")
        .Field<&E::i64>("i64")
        .Field<&E::u64>("u64")
        .Field<&E::f>("f")
        .Field<&E::d>("d")
        .Field<&E::text>("text")
        .Field<&E::sameText>("sameText")
        .Field<&E::when>("when")
        .Field<&E::span>("span")
        .Field<&E::color>("color")
        .Field<&E::size>("size")
        .Field<&E::point>("point")
        .Field<&E::leaf>("leaf")
        .Field<&E::sameLeaf>("sameLeaf")
        .Field<&E::self>("self")
        .Field<&E::none>("none")
        .Field<&E::ints>("ints")
        .Field<&E::leaves>("leaves")
        .Field<&E::names>("names")
        .Field<&E::points>("points")
        .Field<&E::colors>("colors")
        .Field<&E::nested>("nested")
        .Field<&E::scores>("scores")
        .Field<&E::byId>("byId")
        .Field<&E::shapes>("shapes")
        .Field<&E::intArray>("intArray")
        .Field<&E::textArray>("textArray")
        .Field<&E::pointArray>("pointArray")
        .Field<&E::leafArray>("leafArray")
        .Field<&E::transient>("transient", engine::kNonSerialized);
  }
};

// A small record: an int, a string, a bool, a double and a reference.
struct Sample {
  // The hand-built streams in SampleHead spell out these five members in the same order with the
  // same names, so the two have to change together.
  virtual ~Sample() = default;
  std::int32_t count = 0;
  std::string name;
  bool flag = false;
  double ratio = 0;
  std::shared_ptr<Leaf> link;
  static void Reflect(ClassBuilder<Sample>& b) {
    b.Field<&Sample::count>("count")
        .Field<&Sample::name>("name")
        .Field<&Sample::flag>("flag")
        .Field<&Sample::ratio>("ratio")
        .Field<&Sample::link>("link");
  }
};

// Inheritance: a private field at the root, a protected dictionary in the middle.
class Unique {
 public:
  virtual ~Unique() = default;
  std::string tag;
  const std::string& Guid() const { return guid; }
  void SetGuid(std::string g) { guid = std::move(g); }
  // Reflect is a member of the class, which is why it may take the address of the private guid.
  // Declaring it through Private decides under which name it is written: only as Unique+guid for a
  // derived object.
  static void Reflect(ClassBuilder<Unique>& b) {
    b.Field<&Unique::tag>("tag").Private<&Unique::guid>("guid");
  }

 private:
  std::string guid;
};

// Its protected members are written again for a derived object: under their plain names where
// nothing hides them, and then with the prefix Store+.
class Store : public Unique {
 public:
  OrderedDictionary<std::string, std::shared_ptr<Leaf>>& Records() { return records; }
  std::int32_t Hidden() const { return hidden; }
  void SetHidden(std::int32_t h) { hidden = h; }
  static void Reflect(ClassBuilder<Store>& b) {
    b.Protected<&Store::records>("records").Protected<&Store::hidden>("hidden");
  }

 protected:
  OrderedDictionary<std::string, std::shared_ptr<Leaf>> records;
  std::int32_t hidden = 0;
};

class LeafStore : public Store {
 public:
  std::int32_t dataVersion = 0;
  std::int32_t hidden = 0;  // hides Store's field of the same name
  static void Reflect(ClassBuilder<LeafStore>& b) {
    b.Field<&LeafStore::dataVersion>("dataVersion").Field<&LeafStore::hidden>("hidden");
  }
};

// Two bases sharing the short name "Node".
namespace a {
// Uses Protected, and b::Node uses Internal, although the fields are public in C++: the reflected
// access decides that a derived object writes them again under a base name.
struct Node {
  virtual ~Node() = default;
  std::int32_t first = 0;
  static void Reflect(ClassBuilder<Node>& b) { b.Protected<&Node::first>("first"); }
};
}  // namespace a
namespace b {
struct Node : a::Node {
  std::int32_t second = 0;
  static void Reflect(ClassBuilder<Node>& b) { b.Internal<&Node::second>("second"); }
};
}  // namespace b
// Because both bases are called Node, a short prefix such as Node+first would not say which one is
// meant; the stream uses Tests.B.Node+second and Tests.A.Node+first.
struct Leafy : b::Node {
  std::int32_t third = 0;
  static void Reflect(ClassBuilder<Leafy>& b) { b.Field<&Leafy::third>("third"); }
};

// Two versions of one record: the second gained fields.
struct VersionOne {
  // Registered under the name Tests.Stream.Versioned, which is what a binder sees when it maps
  // this record onto VersionTwo.
  virtual ~VersionOne() = default;
  std::int32_t a = 0;
  std::string gone;
  static void Reflect(ClassBuilder<VersionOne>& b) {
    b.Field<&VersionOne::a>("a").Field<&VersionOne::gone>("gone");
  }
};
struct VersionTwo {
  virtual ~VersionTwo() = default;
  std::int32_t a = 0;
  std::int32_t added = 42;  // the constructor's value must not appear on reading
  std::string addedText = "x";
  std::vector<std::int32_t> addedList{1, 2};
  static void Reflect(ClassBuilder<VersionTwo>& b) {
    b.Field<&VersionTwo::a>("a")
        .Field<&VersionTwo::added>("added")
        .Field<&VersionTwo::addedText>("addedText")
        .Field<&VersionTwo::addedList>("addedList");
  }
};

// Hooks: the after-read hook sees the whole graph, the before-write hook runs first.
struct Hooked {
  virtual ~Hooked() = default;
  std::int32_t source = 0;
  std::int32_t saved = 0;
  std::shared_ptr<Leaf> leaf;
  // Tells three outcomes apart: -1 means the hook did not run, -2 that it ran without a leaf, and
  // another value is the leaf's id at that moment.
  std::int32_t seenLeafId = -1;
  // Changes the object that is being written, so the source object holds the new saved value after
  // the write too.
  void OnBeforeSerialize() { saved = source * 2; }
  void OnAfterDeserialize() { seenLeafId = leaf ? leaf->id : -2; }
  static void Reflect(ClassBuilder<Hooked>& b) {
    b.Field<&Hooked::source>("source", engine::kNonSerialized)
        .Field<&Hooked::saved>("saved")
        .Field<&Hooked::leaf>("leaf")
        .Field<&Hooked::seenLeafId>("seenLeafId", engine::kNonSerialized);
  }
};

// A hook that writes a stream of its own while its owner is being written.
struct Nesting {
  virtual ~Nesting() = default;
  std::shared_ptr<Everything> inner;
  std::shared_ptr<Nesting> child;  // written after `inner`, its hook in the middle of the stream
  std::int32_t innerBytes = 0;
  // Defined after the registrations below, since its body asks for the type description of a
  // pointer to Everything.
  void OnBeforeSerialize();
  static void Reflect(ClassBuilder<Nesting>& b) {
    b.Field<&Nesting::inner>("inner").Field<&Nesting::child>("child").Field<&Nesting::innerBytes>(
        "innerBytes");
  }
};

// A chain of objects, for depth and cycles.
struct Link {
  // Each Link owns the next, so destroying the head of a long chain runs one destructor inside
  // another; the limits test takes its chain apart in a loop.
  virtual ~Link() = default;
  std::int32_t n = 0;
  std::shared_ptr<Link> next;
  static void Reflect(ClassBuilder<Link>& b) { b.Field<&Link::n>("n").Field<&Link::next>("next"); }
};

// One list member and one dictionary member, for checks on the bytes.
struct ListHolder {
  virtual ~ListHolder() = default;
  std::vector<std::int32_t> ints;
  static void Reflect(ClassBuilder<ListHolder>& b) { b.Field<&ListHolder::ints>("ints"); }
};
struct DictionaryHolder {
  virtual ~DictionaryHolder() = default;
  OrderedDictionary<std::string, std::int32_t> scores;
  static void Reflect(ClassBuilder<DictionaryHolder>& b) {
    b.Field<&DictionaryHolder::scores>("scores");
  }
};

// A public base field hidden by a field of the same name.
struct PublicBase {
  virtual ~PublicBase() = default;
  std::int32_t value = 0;
  static void Reflect(ClassBuilder<PublicBase>& b) { b.Field<&PublicBase::value>("value"); }
};
struct Hider : PublicBase {
  std::int32_t value = 0;
  static void Reflect(ClassBuilder<Hider>& b) { b.Field<&Hider::value>("value"); }
};

// Counts its live instances, to see that a refused graph with a cycle is freed.
struct Counted {
  // Copying is deleted, so this constructor is the only way to raise the count and it stays equal
  // to the number of live objects.
  Counted() { ++alive; }
  Counted(const Counted&) = delete;
  virtual ~Counted() { --alive; }
  static inline int alive = 0;
  std::shared_ptr<Counted> next;
  static void Reflect(ClassBuilder<Counted>& b) { b.Field<&Counted::next>("next"); }
};

}  // namespace ostest

// The text in each line is the name used in streams, in binders and in the expected error
// messages; it need not follow the C++ name, as Versioned for VersionOne shows. For a derived type
// the second argument is the base, whose fields are written along with its own.
ORLIN_ENUM(ostest::Color, "Tests.Stream.Color")
ORLIN_ENUM(ostest::Size, "Tests.Stream+Size")
ORLIN_TYPE(ostest::Point, engine::NoBase, "Tests.Stream.Point")
ORLIN_TYPE(ostest::Leaf, engine::NoBase, "Tests.Stream.Leaf")
ORLIN_TYPE(ostest::SubLeaf, ostest::Leaf, "Tests.Stream.SubLeaf")
ORLIN_TYPE(ostest::Everything, engine::NoBase, "Tests.Stream.Everything")
ORLIN_TYPE(ostest::Sample, engine::NoBase, "Tests.Stream.Sample")
ORLIN_TYPE(ostest::Unique, engine::NoBase, "Tests.Stream.Unique")
ORLIN_TYPE(ostest::Store, ostest::Unique, "Tests.Stream.Store")
ORLIN_TYPE(ostest::LeafStore, ostest::Store, "Tests.Stream.LeafStore")
ORLIN_TYPE(ostest::a::Node, engine::NoBase, "Tests.A.Node")
ORLIN_TYPE(ostest::b::Node, ostest::a::Node, "Tests.B.Node")
ORLIN_TYPE(ostest::Leafy, ostest::b::Node, "Tests.Stream.Leafy")
ORLIN_TYPE(ostest::VersionOne, engine::NoBase, "Tests.Stream.Versioned")
ORLIN_TYPE(ostest::VersionTwo, engine::NoBase, "Tests.Stream.VersionTwo")
ORLIN_TYPE(ostest::Hooked, engine::NoBase, "Tests.Stream.Hooked")
ORLIN_TYPE(ostest::Nesting, engine::NoBase, "Tests.Stream.Nesting")
ORLIN_TYPE(ostest::Link, engine::NoBase, "Tests.Stream.Link")
ORLIN_TYPE(ostest::ListHolder, engine::NoBase, "Tests.Stream.ListHolder")
ORLIN_TYPE(ostest::DictionaryHolder, engine::NoBase, "Tests.Stream.DictionaryHolder")
ORLIN_TYPE(ostest::PublicBase, engine::NoBase, "Tests.Stream.PublicBase")
ORLIN_TYPE(ostest::Hider, ostest::PublicBase, "Tests.Stream.Hider")
ORLIN_TYPE(ostest::Counted, engine::NoBase, "Tests.Stream.Counted")

void ostest::Nesting::OnBeforeSerialize() {
  using engine::TypeOf;
  if (!inner) return;
  // Runs a complete write while the owner's write is under way, so the writer must not let the two
  // share state. The result goes into a member that the outer stream then writes, so it has to be
  // ready before the members are.
  innerBytes = static_cast<std::int32_t>(
      engine::ObjectStream::Write(TypeOf<std::shared_ptr<Everything>>().objectPtr->get(&inner))
          .size());
}

namespace engine {
namespace {

using namespace ostest;
using Bytes = std::vector<std::uint8_t>;

template <class T>
AnyObject Any(const std::shared_ptr<T>& p) {
  return TypeOf<std::shared_ptr<T>>().objectPtr->get(&p);
}

template <class T>
std::shared_ptr<T> As(const AnyObject& o) {
  // An empty object gives null without a failure, so callers look at the read error first.
  // Otherwise set reports whether this pointer type may hold the object, and a refusal fails the
  // test.
  std::shared_ptr<T> p;
  if (o) {
    EXPECT_TRUE(TypeOf<std::shared_ptr<T>>().objectPtr->set(&p, o));
  }
  return p;
}

template <class T>
std::shared_ptr<T> RoundTrip(const std::shared_ptr<T>& root,
                             const ObjectStream::ReadOptions& read = {}) {
  Bytes bytes = ObjectStream::Write(Any(root));
  ObjectStream::ReadResult r = ObjectStream::Read(bytes, read);
  EXPECT_EQ(r.error, "");
  return As<T>(r.value);
}

// A stream built by hand, record by record.
struct StreamBuilder {
  Bytes b;
  StreamBuilder& U8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  StreamBuilder& I32(std::int32_t v) {
    // Lowest byte first, whatever the machine's own order: 2 becomes 02 00 00 00, and -1 becomes
    // four FF bytes because the shift works on the unsigned value.
    for (int i = 0; i < 4; ++i)
      b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  StreamBuilder& F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
  }
  StreamBuilder& Str(const std::string& s) {  // LengthPrefixedString (short texts: one byte)
    // A single length byte holds 0 to 127, as its top bit announces another byte. The names used
    // with this builder are shorter, and a longer text would need the multi-byte form.
    b.push_back(static_cast<std::uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
};

// SerializationHeaderRecord, BinaryLibrary 2 "Game", and the class record (id 1) of
// Tests.Stream.Sample up to its member values.
StreamBuilder SampleHead(std::uint8_t countType = 0 /* Primitive */) {
  // The caller goes on with the five values in the declared order and then the end byte. Primitive
  // values carry no names or types of their own, so order and width must match what is declared
  // here.
  StreamBuilder s;
  // SerializationHeaderRecord: type 0, root id 1, header id -1, version 1.0.
  s.U8(0x00).I32(1).I32(-1).I32(1).I32(0);
  // BinaryLibrary: type 12, library id 2, name.
  s.U8(0x0C).I32(2).Str("Game");
  // ClassWithMembersAndTypes: type 5, object id 1, class name, 5 members.
  s.U8(0x05).I32(1).Str("Tests.Stream.Sample").I32(5);
  s.Str("count").Str("name").Str("flag").Str("ratio").Str("link");
  // BinaryTypeEnumeration per member: count as given, String, Primitive, Primitive, Class.
  s.U8(countType).U8(0x01).U8(0x00).U8(0x00).U8(0x04);
  // Additional type info: count Int32 (8) when primitive, Boolean (1), Double (6),
  // ClassTypeInfo of the link (name, library id 2).
  if (countType == 0) s.U8(0x08);
  // A member declared String takes no additional type info, so with countType 1 the list starts
  // directly with Boolean.
  s.U8(0x01).U8(0x06).Str("Tests.Stream.Leaf").I32(2);
  // The class's library id.
  s.I32(2);
  return s;
}

TEST(ObjectStreamTest, ReadsHandBuiltStream) {
  StreamBuilder s = SampleHead();
  s.I32(42);                       // count
  s.U8(0x06).I32(3).Str("hello");  // name: BinaryObjectString, id 3
  s.U8(0x01);                      // flag: true
  s.F64(2.5);                      // ratio
  s.U8(0x0A);                      // link: ObjectNull
  s.U8(0x0B);                      // MessageEnd
  ObjectStream::ReadResult r = ObjectStream::Read(s.b);
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.value.type, &ClassOf<Sample>());
  auto sample = As<Sample>(r.value);
  EXPECT_EQ(sample->count, 42);
  EXPECT_EQ(sample->name, "hello");
  EXPECT_TRUE(sample->flag);
  EXPECT_EQ(sample->ratio, 2.5);
  EXPECT_EQ(sample->link, nullptr);
}

TEST(ObjectStreamTest, HandBuiltForwardReferenceAndModuleIgnored) {
  StreamBuilder s = SampleHead();
  s.I32(7).U8(0x0A).U8(0x00).F64(0);
  // The reader cannot resolve id 5 yet. It has to remember the place and fill link when the record
  // turns up, or report the id as missing at the end.
  s.U8(0x09).I32(5);  // link: MemberReference to id 5, defined below
  // The Leaf, in a library of another name: ClassWithMembersAndTypes id 5, members id (Int32)
  // and label (String), library 4.
  s.U8(0x0C).I32(4).Str("Elsewhere");
  s.U8(0x05).I32(5).Str("Tests.Stream.Leaf").I32(2).Str("id").Str("label");
  s.U8(0x00).U8(0x01).U8(0x08).I32(4);
  s.I32(9).U8(0x06).I32(6).Str("leafy");
  s.U8(0x0B);
  std::string module;
  ObjectStream::ReadOptions options;
  // The binder takes over the lookup from library and class name to ClassInfo. This one notes the
  // library of the Leaf and then finds the class by name alone, so the differing library has no
  // effect.
  options.binder = [&](const std::string& m, const std::string& c) {
    if (c == "Tests.Stream.Leaf") module = m;
    return ClassInfo::Find(c);
  };
  ObjectStream::ReadResult r = ObjectStream::Read(s.b, options);
  ASSERT_EQ(r.error, "");
  auto sample = As<Sample>(r.value);
  EXPECT_EQ(sample->name, "");  // ObjectNull in a string member: empty
  ASSERT_NE(sample->link, nullptr);
  EXPECT_EQ(sample->link->id, 9);
  EXPECT_EQ(sample->link->label, "leafy");
  EXPECT_EQ(module, "Elsewhere");
}

TEST(ObjectStreamTest, HandBuiltFaultsGiveErrors) {
  struct Case {
    const char* what;
    StreamBuilder stream;
    const char* message;
  };
  std::vector<Case> cases;
  {
    // A string where the class declares an int.
    StreamBuilder s = SampleHead(0x01);
    // Here the stream is consistent in itself: count is declared String and holds one. The fault
    // shows only when it is compared with the C++ member, which is an int.
    s.U8(0x06).I32(3).Str("42").U8(0x06).I32(4).Str("n").U8(0x00).F64(0).U8(0x0A).U8(0x0B);
    cases.push_back(
        {"string for int", s, "member 'count' of 'Tests.Stream.Sample' is declared Int32"});
  }
  {
    StreamBuilder s = SampleHead();
    s.I32(1).U8(0x0A).U8(0x00).F64(0).U8(0x09).I32(99).U8(0x0B);
    cases.push_back({"dangling reference", s, "object id 99"});
  }
  {
    // The link refers to the root itself, a Sample and not a Leaf.
    StreamBuilder s = SampleHead();
    // Id 1 does exist, so the reference resolves; it is the class check on link that has to refuse
    // it. Without that check a Sample would be used as a Leaf.
    s.I32(1).U8(0x0A).U8(0x00).F64(0).U8(0x09).I32(1).U8(0x0B);
    cases.push_back({"wrong class", s, "class 'Tests.Stream.Sample' is not a 'Tests.Stream.Leaf'"});
  }
  {
    // The link holds a MemberPrimitiveTyped Int32.
    StreamBuilder s = SampleHead();
    s.I32(1).U8(0x0A).U8(0x00).F64(0).U8(0x08).U8(0x08).I32(5).U8(0x0B);
    cases.push_back(
        {"int for object", s, "member 'link' of 'Tests.Stream.Sample' is declared Object"});
  }
  {
    StreamBuilder s = SampleHead();
    s.I32(1).U8(0x0A).U8(0x00).F64(0).U8(0x0A);  // no MessageEnd
    cases.push_back({"no end", s, "ends early"});
  }
  {
    StreamBuilder s = SampleHead();
    s.I32(1).U8(0x0A).U8(0x00).F64(0).U8(0x0A).U8(0x0B).U8(0x00);
    cases.push_back({"trailing", s, "after the end"});
  }
  {
    StreamBuilder s = SampleHead();
    s.I32(1).U8(0x0A).U8(0x00).F64(0);
    // link: an array of two billion ints in a few bytes.
    s.U8(0x0F).I32(8).I32(0x7FFFFFFF).U8(0x08).U8(0x0B);
    // The length has to be refused before memory is taken for it: 2147483647 ints would need about
    // 8 GB, and a single byte follows.
    cases.push_back({"huge array", s, "array length"});
  }
  {
    StreamBuilder s;
    s.U8(0x00).I32(1).I32(-1).I32(2).I32(0).U8(0x0B);
    cases.push_back({"version", s, "version 2.0"});
  }
  {
    // Primitive values the format refuses, as the one Int-typed member of a Point record.
    struct Raw {
      const char* what;
      std::uint8_t primitive;
      Bytes value;
      const char* message;
    };
    // The byte strings are broken in one way each. ED A0 80 is the three-byte form of U+D800; C1
    // 81 spends two bytes on 0x41, which fits in one; C0 in the last byte sets both top bits,
    // which hold the kind; and the last value has kind 0 with all 62 tick bits set.
    const Raw raws[] = {
        {"lone surrogate", 0x03, {0xED, 0xA0, 0x80}, "lone surrogate"},
        {"overlong char", 0x03, {0xC1, 0x81}, "overlong"},
        {"date-time kind 3", 0x0D, {0, 0, 0, 0, 0, 0, 0, 0xC0}, "invalid kind"},
        {"date-time ticks", 0x0D, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F}, "out of range"},
    };
    for (const Raw& raw : raws) {
      StreamBuilder s;
      s.U8(0x00).I32(1).I32(-1).I32(1).I32(0).U8(0x0C).I32(2).Str("Game");
      // The member is declared with the primitive type under test although Point's x is an int.
      // The value itself is refused first, which is why the messages speak of the value and not of
      // the member's type.
      s.U8(0x05).I32(1).Str("Tests.Stream.Point").I32(1).Str("x").U8(0x00).U8(raw.primitive).I32(2);
      s.b.insert(s.b.end(), raw.value.begin(), raw.value.end());
      s.U8(0x0B);
      cases.push_back({raw.what, s, raw.message});
    }
  }
  {
    // A text length whose fifth 7-bit group is above 7.
    StreamBuilder s;
    s.U8(0x00).I32(1).I32(-1).I32(1).I32(0).U8(0x06).I32(1);
    // Each byte gives 7 bits, so the fifth group starts at bit 28. An 8 there would set bit 31,
    // which a signed 32-bit length cannot hold; the largest fifth byte is 7.
    s.U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x08).U8(0x0B);
    cases.push_back({"fifth length byte", s, "text length is malformed"});
  }
  {
    // An engine component named as a record.
    StreamBuilder s;
    s.U8(0x00).I32(1).I32(-1).I32(1).I32(0).U8(0x0C).I32(2).Str("Game");
    // The name refers to a class that the reader knows but must not create as a plain record.
    s.U8(0x05).I32(1).Str("Engine.Transform").I32(0).I32(2).U8(0x0B);
    cases.push_back({"component", s, "is an engine object"});
  }
  {
    StreamBuilder s;
    s.U8(0x00).I32(1).I32(-1).I32(1).I32(0).U8(0x0B);
    cases.push_back({"no root", s, "root object (id 1) is missing"});
  }
  {
    StreamBuilder s;
    s.U8(0x00).I32(1).I32(-1).I32(1).I32(0).U8(0x06).I32(1).Str("text").U8(0x0B);
    cases.push_back({"string root", s, "root is a string"});
  }
  for (const Case& c : cases) {
    // An error has to come with an empty value; a half-read object must not reach the caller.
    ObjectStream::ReadResult r = ObjectStream::Read(c.stream.b);
    EXPECT_FALSE(r.value) << c.what;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
  }
}

// Builds the graph that the larger tests share. The result refers to itself through self, so the
// caller has to reset that member or the graph is never freed.
std::shared_ptr<Everything> MakeEverything() {
  auto e = std::make_shared<Everything>();
  e->flag = true;
  e->letter = u'A';
  e->wide = u'\u20AC';
  // The signed values are well below zero and the unsigned ones above the signed maximum of their
  // width, for example 250 against 127, so a wrong sign or width changes the result.
  e->i8 = -100;
  e->u8 = 250;
  e->i16 = -30000;
  e->u16 = 60000;
  e->i32 = -2000000000;
  e->u32 = 4000000000u;
  e->i64 = -9000000000000000000LL;
  e->u64 = 18000000000000000000ULL;
  e->f = 1.25f;
  e->d = -3.5e300;
  e->text = "Grüße";
  e->sameText = "Grüße";
  e->when = DateTime(2024, 2, 29, 13, 14, 15, DateTimeKind::Utc);
  e->span = TimeSpan(1, 2, 3, 4, 5);
  e->color = Color::Blue;
  e->size = Size::Large;
  e->point = {3, -4};
  e->leaf = std::make_shared<Leaf>();
  e->leaf->id = 7;
  e->leaf->label = "seven";
  e->sameLeaf = e->leaf;
  e->self = e;  // a cycle
  e->ints = {1, -2, 3};
  auto sub = std::make_shared<SubLeaf>();
  sub->id = 8;
  sub->weight = 0.5;
  // The first element is the object that leaf already holds, the third has a derived class; sub is
  // used again in byId and leafArray. The list ends up with 3 + 300 + 1 = 304 elements.
  e->leaves = {e->leaf, nullptr, sub};
  // 300 is more than a count of one byte can hold, which ends at 255.
  for (int i = 0; i < 300; ++i) e->leaves.push_back(nullptr);  // a long run of nulls
  e->leaves.push_back(e->leaf);
  e->names = {"a", "", "Grüße"};
  e->points = {{1, 2}, {3, 4}};
  e->colors = {Color::Green, Color::Red};
  e->nested = {{1}, {}, {2, 3}};
  e->scores.Add("one", 1);
  e->scores.Add("two", 2);
  e->scores.Add("three", 3);
  e->scores.Remove("one");
  e->scores.Add("four", 4);  // takes the freed first slot: order four, two, three
  e->byId.Add(8, sub);
  e->byId.Add(7, e->leaf);
  e->shapes.Add(Color::Green, {{5, 6}});
  e->intArray.items = {10, 20};
  e->textArray.items = {"x", "y"};
  e->pointArray.items = {{7, 8}};
  e->leafArray.items = {nullptr, sub};
  e->transient = 99;
  return e;
}

// Copies the entries in iteration order, so a comparison covers the order as well as the content.
template <class K, class V>
std::vector<std::pair<K, V>> Entries(const OrderedDictionary<K, V>& d) {
  std::vector<std::pair<K, V>> out;
  for (const auto& [k, v] : d) out.emplace_back(k, v);
  return out;
}

TEST(ObjectStreamTest, RoundTripsEveryKindWithSharingAndCycles) {
  auto e = MakeEverything();
  auto r = RoundTrip(e);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->flag);
  EXPECT_EQ(r->letter, u'A');
  EXPECT_EQ(r->wide, u'\u20AC');
  EXPECT_EQ(r->i8, e->i8);
  EXPECT_EQ(r->u8, e->u8);
  EXPECT_EQ(r->i16, e->i16);
  EXPECT_EQ(r->u16, e->u16);
  EXPECT_EQ(r->i32, e->i32);
  EXPECT_EQ(r->u32, e->u32);
  EXPECT_EQ(r->i64, e->i64);
  EXPECT_EQ(r->u64, e->u64);
  EXPECT_EQ(r->f, e->f);
  EXPECT_EQ(r->d, e->d);
  EXPECT_EQ(r->text, "Grüße");
  EXPECT_EQ(r->sameText, "Grüße");
  EXPECT_EQ(r->when, e->when);
  EXPECT_EQ(r->when.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(r->span.Ticks(), e->span.Ticks());
  EXPECT_EQ(r->color, Color::Blue);
  EXPECT_EQ(r->size, Size::Large);
  EXPECT_EQ(r->point, (Point{3, -4}));
  ASSERT_NE(r->leaf, nullptr);
  EXPECT_EQ(r->leaf->id, 7);
  EXPECT_EQ(r->leaf->label, "seven");
  // Compares pointers: one object written through two members must come back as one object, not as
  // two equal copies.
  EXPECT_EQ(r->sameLeaf, r->leaf);
  EXPECT_EQ(r->self, r);
  EXPECT_EQ(r->none, nullptr);
  EXPECT_EQ(r->ints, e->ints);
  ASSERT_EQ(r->leaves.size(), e->leaves.size());
  EXPECT_EQ(r->leaves[0], r->leaf);
  EXPECT_EQ(r->leaves[1], nullptr);
  auto sub = std::dynamic_pointer_cast<SubLeaf>(r->leaves[2]);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->id, 8);
  EXPECT_EQ(sub->weight, 0.5);
  // Leaves out the three leading elements and the last one, which leaves the 300 nulls at indices
  // 3 to 302.
  EXPECT_TRUE(std::all_of(r->leaves.begin() + 3, r->leaves.end() - 1,
                          [](const auto& p) { return p == nullptr; }));
  EXPECT_EQ(r->leaves.back(), r->leaf);
  EXPECT_EQ(r->names, e->names);
  EXPECT_EQ(r->points, e->points);
  EXPECT_EQ(r->colors, e->colors);
  EXPECT_EQ(r->nested, e->nested);
  EXPECT_EQ(Entries(r->scores), (std::vector<std::pair<std::string, std::int32_t>>{
                                    {"four", 4}, {"two", 2}, {"three", 3}}));
  auto byId = Entries(r->byId);
  ASSERT_EQ(byId.size(), 2u);
  EXPECT_EQ(byId[0].first, 8);
  EXPECT_EQ(byId[0].second, sub);
  EXPECT_EQ(byId[1].first, 7);
  EXPECT_EQ(byId[1].second, r->leaf);
  ASSERT_EQ(r->shapes.Count(), 1u);
  EXPECT_EQ(r->shapes.At(Color::Green), (std::vector<Point>{{5, 6}}));
  EXPECT_EQ(r->intArray, e->intArray);
  EXPECT_EQ(r->textArray, e->textArray);
  EXPECT_EQ(r->pointArray, e->pointArray);
  ASSERT_EQ(r->leafArray.items.size(), 2u);
  EXPECT_EQ(r->leafArray.items[0], nullptr);
  EXPECT_EQ(r->leafArray.items[1], sub);
  EXPECT_EQ(r->transient, 0);  // not written
  // Original and copy each hold themselves, so both need cutting before the local pointers go.
  r->self.reset();
  e->self.reset();
}

// Searches for the text with its length byte in front, so it must match a whole stored string:
// guid is looked for with a 4 before it, which the 11-character Unique+guid does not contain.
bool Contains(const Bytes& bytes, const std::string& lps) {
  Bytes needle{static_cast<std::uint8_t>(lps.size())};
  needle.insert(needle.end(), lps.begin(), lps.end());
  return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

// Gives the offset of the length byte of the first match, or bytes.size() if the text is absent.
std::ptrdiff_t Position(const Bytes& bytes, const std::string& lps) {
  Bytes needle{static_cast<std::uint8_t>(lps.size())};
  needle.insert(needle.end(), lps.begin(), lps.end());
  return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) - bytes.begin();
}

TEST(ObjectStreamTest, BaseFieldsAreWrittenUnderBaseNames) {
  auto store = std::make_shared<LeafStore>();
  store->tag = "t";
  store->SetGuid("g-1");
  store->dataVersion = 3;
  store->hidden = 10;
  // Sets Store's own hidden to 20, while the line before set the LeafStore member of the same name
  // to 10. Writing both under one name would lose one of them.
  store->SetHidden(20);
  auto leaf = std::make_shared<Leaf>();
  leaf->id = 1;
  store->Records().Add("g-1", leaf);
  Bytes bytes = ObjectStream::Write(Any(store));

  // Own and inherited non-private fields first, then the bases' non-public fields again.
  const std::vector<std::string> order{"dataVersion",   "hidden",       "records",    "tag",
                                       "Store+records", "Store+hidden", "Unique+guid"};
  for (std::size_t i = 0; i + 1 < order.size(); ++i)
    EXPECT_LT(Position(bytes, order[i]), Position(bytes, order[i + 1])) << order[i];
  // The two names stand directly next to each other: one length byte and the 13 characters of
  // Store+records, then the next length byte.
  EXPECT_EQ(Position(bytes, "Store+records") + 1 + 13, Position(bytes, "Store+hidden"));
  EXPECT_FALSE(Contains(bytes, "guid"));  // private to the root: only under its base name
  EXPECT_FALSE(Contains(bytes, "Unique+tag"));

  auto r = RoundTrip(store);
  EXPECT_EQ(r->Guid(), "g-1");
  EXPECT_EQ(r->tag, "t");
  EXPECT_EQ(r->dataVersion, 3);
  EXPECT_EQ(r->hidden, 10);
  EXPECT_EQ(r->Hidden(), 20);
  ASSERT_EQ(r->Records().Count(), 1u);
  EXPECT_EQ(r->Records().At("g-1")->id, 1);

  // Two bases with one short name are told apart by their full names.
  auto leafy = std::make_shared<Leafy>();
  leafy->first = 1;
  leafy->second = 2;
  leafy->third = 3;
  Bytes leafyBytes = ObjectStream::Write(Any(leafy));
  EXPECT_TRUE(Contains(leafyBytes, "Tests.B.Node+second"));
  EXPECT_TRUE(Contains(leafyBytes, "Tests.A.Node+first"));
  auto rl = RoundTrip(leafy);
  EXPECT_EQ(rl->first, 1);
  EXPECT_EQ(rl->second, 2);
  EXPECT_EQ(rl->third, 3);
}

const char* const kIntList = "System.Collections.Generic.List`1[[System.Int32, mscorlib]]";

// Header (root 1), library 2 "Orlin", the ListHolder record (id 1) and its list's record (id 3)
// up to the list's _items value.
StreamBuilder ListHolderHead() {
  StreamBuilder s;
  s.U8(0x00).I32(1).I32(-1).I32(1).I32(0).U8(0x0C).I32(2).Str("Orlin");
  // ClassWithMembersAndTypes: member "ints", a SystemClass of the list's name, library 2.
  s.U8(0x05).I32(1).Str("Tests.Stream.ListHolder").I32(1).Str("ints").U8(0x03).Str(kIntList);
  s.I32(2);
  // SystemClassWithMembersAndTypes: _items (PrimitiveArray Int32), _size, _version (Int32).
  s.U8(0x04).I32(3).Str(kIntList).I32(3).Str("_items").Str("_size").Str("_version");
  // Three type tags come first and then their details: 7 with 8 for an Int32 array, and 0 with 8
  // twice for the two plain ints.
  s.U8(0x07).U8(0x00).U8(0x00).U8(0x08).U8(0x08).U8(0x08);
  return s;
}

TEST(ObjectStreamTest, ArraysAmongMemberValuesAreReferencedAndWrittenAsTopLevelRecords) {
  // _items holds a MemberReference to id 4; the array follows the list's other members as an
  // ArraySinglePrimitive record of its own.
  StreamBuilder expected = ListHolderHead();
  // The reference to id 4, then _size 1 and _version 0; only then does the next line append the
  // array with its single element 7 and the end byte.
  expected.U8(0x09).I32(4).I32(1).I32(0);
  expected.U8(0x0F).I32(4).I32(1).U8(0x08).I32(7).U8(0x0B);
  auto holder = std::make_shared<ListHolder>();
  holder->ints = {7};
  EXPECT_EQ(ObjectStream::Write(Any(holder)), expected.b);

  // Streams written before this layout hold the array inline: still read.
  StreamBuilder inlined = ListHolderHead();
  // The same list with the array record in the place of the reference: id 4, length 1, type Int32,
  // value 7, then _size and _version.
  inlined.U8(0x0F).I32(4).I32(1).U8(0x08).I32(7).I32(1).I32(0).U8(0x0B);
  for (const Bytes& bytes : {expected.b, inlined.b}) {
    ObjectStream::ReadResult r = ObjectStream::Read(bytes);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(As<ListHolder>(r.value)->ints, (std::vector<std::int32_t>{7}));
  }

  // A dictionary's KeyValuePairs: a reference to id 4, then the BinaryArray of id 4 (rank 1,
  // no entries, SystemClass elements of the pair's name).
  const std::string pair =
      "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib],[System.Int32, "
      "mscorlib]]";
  StreamBuilder tail;
  tail.I32(0).U8(0x0A).I32(0).U8(0x09).I32(4);
  tail.U8(0x07).I32(4).U8(0x00).I32(1).I32(0).U8(0x03).Str(pair).U8(0x0B);
  Bytes dictionary = ObjectStream::Write(Any(std::make_shared<DictionaryHolder>()));
  // Guards the iterator arithmetic below, which would step before the start of a shorter stream.
  // Only the end of the stream is compared, so the header and the type info are free to differ.
  ASSERT_GT(dictionary.size(), tail.b.size());
  EXPECT_EQ(Bytes(dictionary.end() - static_cast<std::ptrdiff_t>(tail.b.size()), dictionary.end()),
            tail.b);

  // Array fields, lists of lists and dictionaries of lists round-trip through the new layout.
  auto original = MakeEverything();
  auto e = RoundTrip(original);
  original->self.reset();  // the cycles
  ASSERT_NE(e, nullptr);
  e->self.reset();
  EXPECT_EQ(e->nested, (std::vector<std::vector<std::int32_t>>{{1}, {}, {2, 3}}));
  EXPECT_EQ(e->intArray.items, (std::vector<std::int32_t>{10, 20}));
  EXPECT_EQ(e->shapes.At(Color::Green), (std::vector<Point>{{5, 6}}));
}

TEST(ObjectStreamTest, RepeatedPlainMemberNamesAreReadByPosition) {
  // Other writers put a hidden public base field under its plain name too, after the own one.
  StreamBuilder s;
  s.U8(0x00).I32(1).I32(-1).I32(1).I32(0).U8(0x0C).I32(2).Str("Game");
  // Two members with one name cannot be matched by name alone. The first goes to the most derived
  // class, Hider, and the second to the base, so 1 and 2 end up in different fields.
  s.U8(0x05).I32(1).Str("Tests.Stream.Hider").I32(2).Str("value").Str("value");
  s.U8(0x00).U8(0x00).U8(0x08).U8(0x08).I32(2);
  s.I32(1).I32(2).U8(0x0B);
  ObjectStream::ReadResult r = ObjectStream::Read(s.b);
  ASSERT_EQ(r.error, "");
  auto hider = As<Hider>(r.value);
  EXPECT_EQ(hider->value, 1);
  EXPECT_EQ(static_cast<PublicBase&>(*hider).value, 2);

  // Our own writer's names still read back.
  auto mine = std::make_shared<Hider>();
  mine->value = 3;
  static_cast<PublicBase&>(*mine).value = 4;
  auto back = RoundTrip(mine);
  EXPECT_EQ(back->value, 3);
  EXPECT_EQ(static_cast<PublicBase&>(*back).value, 4);
}

TEST(ObjectStreamTest, RefusedGraphWithACycleIsFreed) {
  {
    auto a = std::make_shared<Counted>();
    a->next = std::make_shared<Counted>();
    a->next->next = a;
    Bytes bytes = ObjectStream::Write(Any(a));
    a->next->next.reset();
    a.reset();
    ASSERT_EQ(Counted::alive, 0);

    ObjectStream::ReadOptions wrongRoot;
    // Asks for a Leaf while the stream holds Counted objects that refer to each other. If the
    // reader gave up with the links in place, they would keep each other alive.
    wrongRoot.rootClass = &ClassOf<Leaf>();
    ObjectStream::ReadResult r = ObjectStream::Read(bytes, wrongRoot);
    EXPECT_NE(r.error.find("not a Tests.Stream.Leaf"), std::string::npos) << r.error;
    EXPECT_FALSE(r.value);
    EXPECT_EQ(Counted::alive, 0);

    wrongRoot.rootClass = &ClassOf<Counted>();
    r = ObjectStream::Read(bytes, wrongRoot);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(Counted::alive, 2);
    // The accepted graph is the caller's, cycle included, so it is cut here. The enclosing block
    // ends before the last check, so that r has let go of the first object by then.
    As<Counted>(r.value)->next->next.reset();
  }
  EXPECT_EQ(Counted::alive, 0);
}

TEST(ObjectStreamTest, ClassVersionsAndUnknownClasses) {
  // Written with one version, read as the other through the binder.
  auto one = std::make_shared<VersionOne>();
  one->a = 5;
  one->gone = "dropped";
  ObjectStream::ReadOptions asTwo;
  // Maps the stored name onto another class and leaves the other names to the normal lookup. The
  // fields are then matched by name: a is found, gone has no counterpart, and the three added ones
  // get zero or empty values.
  asTwo.binder = [](const std::string&, const std::string& c) -> const ClassInfo* {
    return c == "Tests.Stream.Versioned" ? &ClassOf<VersionTwo>() : ClassInfo::Find(c);
  };
  ObjectStream::ReadResult r = ObjectStream::Read(ObjectStream::Write(Any(one)), asTwo);
  ASSERT_EQ(r.error, "");
  auto two = As<VersionTwo>(r.value);
  EXPECT_EQ(two->a, 5);
  EXPECT_EQ(two->added, 0);
  EXPECT_EQ(two->addedText, "");
  EXPECT_TRUE(two->addedList.empty());

  // A member the class no longer has is skipped.
  auto written = std::make_shared<VersionTwo>();
  written->a = 6;
  ObjectStream::ReadOptions asOne;
  asOne.binder = [](const std::string&, const std::string& c) -> const ClassInfo* {
    return c == "Tests.Stream.VersionTwo" ? &ClassOf<VersionOne>() : nullptr;
  };
  r = ObjectStream::Read(ObjectStream::Write(Any(written)), asOne);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(As<VersionOne>(r.value)->a, 6);

  // An unknown class anywhere in the graph: a clear error and no object (and, for the cycle
  // built before the failure, no leak).
  auto e = MakeEverything();
  ObjectStream::ReadOptions noSub;
  // Null from a binder means that the class is unknown, and the reader does not fall back to its
  // own lookup.
  noSub.binder = [](const std::string&, const std::string& c) -> const ClassInfo* {
    return c == "Tests.Stream.SubLeaf" ? nullptr : ClassInfo::Find(c);
  };
  r = ObjectStream::Read(ObjectStream::Write(Any(e)), noSub);
  EXPECT_FALSE(r.value);
  EXPECT_EQ(r.error, "unknown class 'Tests.Stream.SubLeaf'");
  e->self.reset();
}

TEST(ObjectStreamTest, HooksRunBeforeWritingAndAfterTheWholeGraph) {
  auto h = std::make_shared<Hooked>();
  // saved becomes 42 in the before-write hook and is written; source itself is not, so the copy
  // has 0 there.
  h->source = 21;
  h->leaf = std::make_shared<Leaf>();
  h->leaf->id = 5;
  auto r = RoundTrip(h);
  EXPECT_EQ(h->saved, 42);
  EXPECT_EQ(r->saved, 42);
  EXPECT_EQ(r->source, 0);
  EXPECT_EQ(r->seenLeafId, 5);  // the leaf, read after its owner, was complete
}

TEST(ObjectStreamTest, LimitsAreEnforced) {
  // A chain of 1000 objects reads (objects do not nest), a struct nesting beyond the limit not.
  auto head = std::make_shared<Link>();
  Link* tail = head.get();
  for (int i = 1; i < 1000; ++i) {
    tail->next = std::make_shared<Link>();
    tail = tail->next.get();
    tail->n = i;
  }
  Bytes chain = ObjectStream::Write(Any(head));
  ObjectStream::ReadResult r = ObjectStream::Read(chain);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(As<Link>(r.value)->next->next->n, 2);

  auto e = MakeEverything();
  Bytes bytes = ObjectStream::Write(Any(e));
  e->self.reset();
  ObjectStream::ReadOptions options;
  // The graph has lists of lists and a dictionary of struct lists, which nest by value and go
  // deeper than 2.
  options.maxDepth = 2;
  r = ObjectStream::Read(bytes, options);
  EXPECT_FALSE(r.value);
  EXPECT_NE(r.error.find("deeper than 2"), std::string::npos) << r.error;

  options = {};
  options.maxBytes = bytes.size() - 1;
  r = ObjectStream::Read(bytes, options);
  EXPECT_NE(r.error.find("longer than the limit"), std::string::npos) << r.error;

  options = {};
  options.maxValues = 100;
  r = ObjectStream::Read(bytes, options);
  EXPECT_NE(r.error.find("too many values"), std::string::npos) << r.error;

  // The chain is freed: break nothing, it has no cycle. Destroy it iteratively.
  std::shared_ptr<Link> p = As<Link>(ObjectStream::Read(chain).value);
  while (p) p = std::exchange(p->next, nullptr);
  // exchange empties next before p moves on, so the node let go of has no successor and its
  // destructor does not recurse. head keeps the first node, which by then stands alone.
  p = head;
  while (p) p = std::exchange(p->next, nullptr);
}

TEST(ObjectStreamTest, DamagedStreamsGiveErrors) {
  auto s = std::make_shared<Sample>();
  s->count = 3;
  s->name = "name";
  s->flag = true;
  s->ratio = 0.25;
  s->link = std::make_shared<SubLeaf>();
  s->link->label = "l";
  Bytes bytes = ObjectStream::Write(Any(s));
  ASSERT_EQ(ObjectStream::Read(bytes).error, "");

  // Cuts the stream at each length from 0 to one byte short. The end byte is the last one, so no
  // proper prefix is complete.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    ObjectStream::ReadResult r = ObjectStream::Read(std::span<const std::uint8_t>(bytes.data(), n));
    EXPECT_FALSE(r.value) << n;
    EXPECT_FALSE(r.error.empty()) << n;
  }
  // Every single bit flip either gives an error or a whole object, never a crash.
  int errors = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes damaged = bytes;
      damaged[i] ^= static_cast<std::uint8_t>(1u << bit);
      ObjectStream::ReadResult r = ObjectStream::Read(damaged);
      // Exactly one of the two must hold: no error with a value, or an error without one. A flip
      // in a number such as count may well go unnoticed, so an error is not demanded here.
      EXPECT_NE(r.error.empty(), !r.value) << i << ":" << bit;
      if (!r.error.empty()) ++errors;
    }
  }
  // There are eight flips per byte; more errors than bytes means that on average more than one of
  // the eight is caught.
  EXPECT_GT(errors, static_cast<int>(bytes.size()));
  // Flips in the record structure are caught.
  for (std::size_t at :
       {std::size_t{0}, std::size_t{1}, std::size_t{9}, std::size_t{17}, bytes.size() - 1}) {
    // The offsets follow from the header: byte 0 is the record type, 1 the start of the root id, 9
    // the major version after two four-byte ids, 17 the type of the next record, and the last byte
    // is the end mark.
    Bytes damaged = bytes;
    damaged[at] ^= 0x40;
    EXPECT_FALSE(ObjectStream::Read(damaged).error.empty()) << at;
  }
}

TEST(ObjectStreamTest, WritingAnUnwritableGraphThrows) {
  EXPECT_THROW(ObjectStream::Write(AnyObject{}), SerializationException);
  auto surrogate = std::make_shared<Everything>();
  surrogate->wide = u'\xD800';  // no UTF-8 form
  EXPECT_THROW(ObjectStream::Write(Any(surrogate)), SerializationException);
  auto unregistered = std::make_shared<int>(1);
  EXPECT_THROW(ObjectStream::Write(AnyObject{unregistered, nullptr}), SerializationException);
}

std::vector<std::shared_ptr<Sample>> ThreeSamples() {
  // Samples 0 and 2 get this same Leaf, so a test can see sharing between elements; sample 1 gets
  // a SubLeaf of its own.
  auto shared = std::make_shared<Leaf>();
  shared->id = 77;
  shared->label = "shared";
  std::vector<std::shared_ptr<Sample>> list;
  for (int i = 0; i < 3; ++i) {
    auto s = std::make_shared<Sample>();
    s->count = 10 + i;
    s->name = "sample " + std::to_string(i);
    s->flag = i == 1;
    s->ratio = i * 0.5;
    list.push_back(s);
  }
  list[0]->link = shared;
  list[2]->link = shared;
  list[1]->link = std::make_shared<SubLeaf>();
  list[1]->link->id = 5;
  return list;
}

TEST(ObjectStreamTest, RootListOfObjectsRoundTripsWithSharing) {
  std::vector<std::shared_ptr<Sample>> list = ThreeSamples();
  Bytes bytes = ObjectStream::WriteList(list);

  // The root is the list's class record in the list layout, the records follow it.
  const std::string listName = "System.Collections.Generic.List`1[[Tests.Stream.Sample, Orlin]]";
  ASSERT_TRUE(Contains(bytes, listName));
  // Byte 0 is the header's record type and the id follows lowest byte first, so byte 1 holds the
  // whole id as long as it is below 256.
  EXPECT_EQ(bytes[1], 1);  // root id: the list record's
  EXPECT_LT(Position(bytes, listName), Position(bytes, "_items"));
  EXPECT_LT(Position(bytes, "_items"), Position(bytes, "_size"));
  EXPECT_LT(Position(bytes, "_size"), Position(bytes, "_version"));
  // Position needs a matching length byte in front, so the class name inside the longer list name
  // is not taken for the record's.
  EXPECT_LT(Position(bytes, "_version"), Position(bytes, "Tests.Stream.Sample"));

  std::vector<std::shared_ptr<Sample>> read;
  ASSERT_EQ(ObjectStream::ReadList(bytes, read), "");
  ASSERT_EQ(read.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_NE(read[i], nullptr);
    EXPECT_EQ(read[i]->count, list[i]->count) << i;
    EXPECT_EQ(read[i]->name, list[i]->name) << i;
    EXPECT_EQ(read[i]->flag, list[i]->flag) << i;
    EXPECT_EQ(read[i]->ratio, list[i]->ratio) << i;
  }
  ASSERT_NE(read[0]->link, nullptr);
  EXPECT_EQ(read[0]->link, read[2]->link);
  EXPECT_EQ(read[0]->link->label, "shared");
  EXPECT_NE(read[0]->link, list[0]->link);
  EXPECT_NE(std::dynamic_pointer_cast<SubLeaf>(read[1]->link), nullptr);

  // The same object twice in the list stays one object; after-read hooks run on the elements.
  auto hooked = std::make_shared<Hooked>();
  hooked->leaf = std::make_shared<Leaf>();
  hooked->leaf->id = 3;
  std::vector<std::shared_ptr<Hooked>> twice{hooked, nullptr, hooked};
  std::vector<std::shared_ptr<Hooked>> readTwice;
  ASSERT_EQ(ObjectStream::ReadList(ObjectStream::WriteList(twice), readTwice), "");
  ASSERT_EQ(readTwice.size(), 3u);
  EXPECT_EQ(readTwice[0], readTwice[2]);
  EXPECT_EQ(readTwice[1], nullptr);
  EXPECT_EQ(readTwice[0]->seenLeafId, 3);
}

template <class T>
void ExpectListRoundTrip(const std::vector<T>& list) {
  // Starts with one default element, so a reader that appended would give a list one too long.
  std::vector<T> read(1);  // replaced entirely
  ASSERT_EQ(ObjectStream::ReadList(ObjectStream::WriteList(list), read), "")
      << TypeOf<std::vector<T>>().cppName;
  // For shared pointers this compares addresses, so pointer lists can be used here only if they
  // are empty or hold nulls.
  EXPECT_EQ(read, list) << TypeOf<std::vector<T>>().cppName;
}

TEST(ObjectStreamTest, RootListsOfEveryElementKindRoundTrip) {
  ExpectListRoundTrip(std::vector<std::int32_t>{3, -1, 2000000000});
  ExpectListRoundTrip(std::vector<double>{0.25, -1e300});
  ExpectListRoundTrip(std::vector<std::string>{"a", "", "Grüße", "a"});
  ExpectListRoundTrip(std::vector<Point>{{1, 2}, {-3, 4}});
  ExpectListRoundTrip(std::vector<Color>{Color::Blue, Color::Red});
  ExpectListRoundTrip(std::vector<std::vector<std::int32_t>>{{1}, {}, {2, 3}});
  ExpectListRoundTrip(std::vector<std::int32_t>{});
  ExpectListRoundTrip(std::vector<std::string>{});
  ExpectListRoundTrip(std::vector<std::shared_ptr<Sample>>{});
  ExpectListRoundTrip(std::vector<std::shared_ptr<Sample>>{nullptr, nullptr});
}

TEST(ObjectStreamTest, RootListModulesAndRenamedClasses) {
  // The module a stream names is ignored, also for the list's element.
  ObjectStream::WriteOptions elsewhere;
  elsewhere.moduleName = "Elsewhere";
  std::vector<std::shared_ptr<Sample>> read;
  ASSERT_EQ(ObjectStream::ReadList(ObjectStream::WriteList(ThreeSamples(), elsewhere), read), "");
  EXPECT_EQ(read.size(), 3u);

  // An element class the binder maps onto the asked one reads, empty or not.
  ObjectStream::ReadOptions asTwo;
  asTwo.binder = [](const std::string&, const std::string& c) -> const ClassInfo* {
    return c == "Tests.Stream.Versioned" ? &ClassOf<VersionTwo>() : ClassInfo::Find(c);
  };
  auto one = std::make_shared<VersionOne>();
  one->a = 4;
  // The empty list has no element record to bind, so there the mapping has to be applied to the
  // class name inside the list's name.
  for (const auto& list : {std::vector<std::shared_ptr<VersionOne>>{one},
                           std::vector<std::shared_ptr<VersionOne>>{}}) {
    std::vector<std::shared_ptr<VersionTwo>> two;
    ASSERT_EQ(ObjectStream::ReadList(ObjectStream::WriteList(list), two, asTwo), "");
    ASSERT_EQ(two.size(), list.size());
    if (!two.empty()) {
      EXPECT_EQ(two[0]->a, 4);
    }
  }
}

TEST(ObjectStreamTest, RootOfAnotherKindGivesAnError) {
  auto sample = std::make_shared<Sample>();
  sample->link = std::make_shared<Leaf>();
  const Bytes samples = ObjectStream::WriteList(ThreeSamples());
  struct Case {
    const char* what;
    Bytes stream;
    const char* message;
  };
  // The truncated case is also a list of the wrong class, yet the message is about the end: the
  // stream is read through before its root is compared with the wanted type.
  const std::vector<Case> cases{
      {"object root", ObjectStream::Write(Any(sample)), "the root is a 'Tests.Stream.Sample'"},
      {"other element class", samples,
       "not a 'System.Collections.Generic.List`1[[Tests.Stream.Leaf"},
      {"other element class, empty",
       ObjectStream::WriteList(std::vector<std::shared_ptr<Sample>>{}), "not a"},
      {"other primitive", ObjectStream::WriteList(std::vector<std::int64_t>{}), "not a"},
      {"truncated", Bytes(samples.begin(), samples.end() - 1), "ends early"},
  };
  for (const Case& c : cases) {
    std::vector<std::shared_ptr<Leaf>> out{std::make_shared<Leaf>()};
    // The address shows whether the old element survived; a list with a new Leaf in its place
    // would have the same size.
    Leaf* before = out[0].get();
    std::string error = ObjectStream::ReadList(c.stream, out);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    ASSERT_EQ(out.size(), 1u) << c.what;  // left as it was
    EXPECT_EQ(out[0].get(), before) << c.what;
  }

  // A list of strings read as a list of ints, and a list root read as an object.
  std::vector<std::int32_t> ints{9};
  EXPECT_NE(ObjectStream::ReadList(ObjectStream::WriteList(std::vector<std::string>{"1"}), ints),
            "");
  EXPECT_EQ(ints, std::vector<std::int32_t>{9});
  ObjectStream::ReadResult r = ObjectStream::Read(samples);
  EXPECT_FALSE(r.value);
  EXPECT_EQ(r.error, "the root is a list, not an object");

  // Only lists are accepted as root values.
  std::int32_t number = 1;
  EXPECT_THROW(ObjectStream::WriteValue(&number, TypeOf<std::int32_t>()), SerializationException);
  EXPECT_NE(ObjectStream::ReadValue(samples, &number, TypeOf<std::int32_t>()), "");
}

TEST(ObjectStreamTest, DamagedRootListsGiveErrorsAndLeaveTheListAlone) {
  const Bytes bytes = ObjectStream::WriteList(ThreeSamples());
  int errors = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes damaged = bytes;
      damaged[i] ^= static_cast<std::uint8_t>(1u << bit);
      std::vector<std::shared_ptr<Sample>> out{nullptr};
      // Some flips only alter a value and the list is read in full; those are skipped, since only
      // a failed read must leave out unchanged.
      if (ObjectStream::ReadList(damaged, out).empty()) continue;
      ++errors;
      EXPECT_EQ(out, std::vector<std::shared_ptr<Sample>>{nullptr}) << i << ":" << bit;
    }
  }
  EXPECT_GT(errors, static_cast<int>(bytes.size()));
}

// Writes keep their layouts and tables for the next write on the thread: a stream written after
// other writes, after one that threw half-way and from inside another write's hook has the bytes
// of the same stream written first on a fresh thread.
TEST(ObjectStreamTest, WritesShareNothingWithEarlierOrEnclosingWrites) {
  auto e = MakeEverything();
  auto nesting = std::make_shared<Nesting>();
  nesting->inner = MakeEverything();
  nesting->child = std::make_shared<Nesting>();
  nesting->child->inner = MakeEverything();
  Bytes fresh, freshNesting;
  // A new thread has no tables from earlier writes. It is joined at once, so both results are
  // complete when they are used below.
  std::thread([&] {
    fresh = ObjectStream::Write(Any(e));
    freshNesting = ObjectStream::Write(Any(nesting));
  }).join();

  auto surrogate = MakeEverything();
  // wide comes after flag and letter, so this write fails when part of the object has been dealt
  // with.
  surrogate->wide = u'\xD800';
  EXPECT_THROW(ObjectStream::Write(Any(surrogate)), SerializationException);
  (void)ObjectStream::Write(Any(std::make_shared<DictionaryHolder>()));
  (void)ObjectStream::WriteList(ThreeSamples());
  EXPECT_EQ(ObjectStream::Write(Any(e)), fresh);
  EXPECT_EQ(ObjectStream::Write(Any(e)), fresh);

  // The child's hook runs while the outer stream is half written, and its own write must neither
  // disturb that stream nor pick up ids from it.
  const Bytes nested = ObjectStream::Write(Any(nesting));
  EXPECT_EQ(nested, freshNesting);
  // The inner graphs are made as `e` is: their streams have the same bytes.
  EXPECT_EQ(nesting->innerBytes, static_cast<std::int32_t>(fresh.size()));
  EXPECT_EQ(nesting->child->innerBytes, static_cast<std::int32_t>(fresh.size()));
  ObjectStream::ReadResult r = ObjectStream::Read(nested);
  ASSERT_EQ(r.error, "");
  auto read = As<Nesting>(r.value);
  ASSERT_TRUE(read && read->inner && read->child && read->child->inner);
  EXPECT_EQ(read->child->inner->text, "Grüße");
  EXPECT_EQ(read->child->inner->leaves.size(), e->leaves.size());

  // The out-parameter form reuses the caller's storage and gives the same bytes.
  Bytes into(3, 0xFF);
  ObjectStream::Write(Any(e), into);
  EXPECT_EQ(into, fresh);
  // These six graphs came from MakeEverything or were read from the stream of one, so each holds
  // itself.
  for (auto* p : {e.get(), nesting->inner.get(), nesting->child->inner.get(), read->inner.get(),
                  read->child->inner.get(), surrogate.get()})
    p->self.reset();
}

}  // namespace
}  // namespace engine
