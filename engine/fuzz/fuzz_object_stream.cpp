// Feeds arbitrary bytes to the object stream's reader. Every input must give either an error or a
// whole graph; a graph read must write and read back again. The classes below cover primitives,
// strings, an enumeration, structs, lists, dictionaries, inheritance and shared references. Every
// input is also read as a stream whose root is a list of nodes.
//
// Seeds: run with OBJECT_STREAM_SEEDS=<dir> to write the seed streams into <dir> and exit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/fuzz/fuzz_seeds.h"
#include "engine/runtime/date_time.h"
#include "engine/runtime/object_stream.h"
#include "engine/runtime/ordered_dictionary.h"
#include "engine/runtime/time_span.h"

namespace fuzz {

using engine::ClassBuilder;

enum class Kind : std::int16_t { None = 0, Some = 3, Many = 700 };

struct Point {
  std::int32_t x = 0;
  float y = 0;
  static void Reflect(ClassBuilder<Point>& b) { b.Field<&Point::x>("x").Field<&Point::y>("y"); }
};

struct Leaf {
  virtual ~Leaf() = default;
  std::int32_t id = 0;
  std::string text;
  Kind kind = Kind::None;
  double value = 0;
  engine::DateTime when;
  engine::TimeSpan span;
  char16_t letter = 0;
  bool flag = false;
  std::uint64_t big = 0;
  static void Reflect(ClassBuilder<Leaf>& b) {
    b.Field<&Leaf::id>("id")
        .Field<&Leaf::text>("text")
        .Field<&Leaf::kind>("kind")
        .Field<&Leaf::value>("value")
        .Field<&Leaf::when>("when")
        .Field<&Leaf::span>("span")
        .Field<&Leaf::letter>("letter")
        .Field<&Leaf::flag>("flag")
        .Field<&Leaf::big>("big");
  }
};

struct Node {
  virtual ~Node() = default;
  std::string name;
  std::shared_ptr<Node> next;
  std::shared_ptr<Leaf> leaf;
  std::vector<std::shared_ptr<Node>> children;
  std::vector<std::int32_t> ints;
  std::vector<Point> points;
  std::vector<std::string> texts;
  engine::OrderedDictionary<std::string, std::shared_ptr<Node>> map;
  engine::OrderedDictionary<std::int32_t, Point> byId;
  std::int32_t secret = 0;
  static void Reflect(ClassBuilder<Node>& b) {
    b.Field<&Node::name>("name")
        .Field<&Node::next>("next")
        .Field<&Node::leaf>("leaf")
        .Field<&Node::children>("children")
        .Field<&Node::ints>("ints")
        .Field<&Node::points>("points")
        .Field<&Node::texts>("texts")
        .Field<&Node::map>("map")
        .Field<&Node::byId>("byId")
        .Protected<&Node::secret>("secret");
  }
};

struct SubNode : Node {
  std::int32_t extra = 0;
  std::vector<Kind> kinds;
  static void Reflect(ClassBuilder<SubNode>& b) {
    b.Field<&SubNode::extra>("extra").Field<&SubNode::kinds>("kinds");
  }
};

}  // namespace fuzz

ORLIN_ENUM(fuzz::Kind, "Fuzz.Kind")
ORLIN_TYPE(fuzz::Point, engine::NoBase, "Fuzz.Point")
ORLIN_TYPE(fuzz::Leaf, engine::NoBase, "Fuzz.Leaf")
ORLIN_TYPE(fuzz::Node, engine::NoBase, "Fuzz.Node")
ORLIN_TYPE(fuzz::SubNode, fuzz::Node, "Fuzz.SubNode")

namespace {

const engine::ObjectStream::ReadOptions& Options() {
  static const engine::ObjectStream::ReadOptions options = [] {
    engine::ObjectStream::ReadOptions o;
    // Only the classes above: nothing else of the engine is built from fuzzed bytes.
    o.binder = [](const std::string&, const std::string& name) -> const engine::ClassInfo* {
      if (name.rfind("Fuzz.", 0) != 0) return nullptr;
      return engine::ClassInfo::Find(name);
    };
    o.maxDepth = 64;
    o.maxValues = 1 << 16;
    return o;
  }();
  return options;
}

std::shared_ptr<fuzz::Node> AsNode(const engine::AnyObject& o) {
  std::shared_ptr<fuzz::Node> node;
  engine::TypeOf<std::shared_ptr<fuzz::Node>>().objectPtr->set(&node, o);
  return node;
}

// Clears every link between the nodes of a graph, so that cycles free.
void BreakCycles(const std::shared_ptr<fuzz::Node>& root) {
  std::vector<std::shared_ptr<fuzz::Node>> all;
  std::unordered_set<const fuzz::Node*> seen;
  std::vector<std::shared_ptr<fuzz::Node>> stack{root};
  while (!stack.empty()) {
    std::shared_ptr<fuzz::Node> n = std::move(stack.back());
    stack.pop_back();
    if (!n || !seen.insert(n.get()).second) continue;
    stack.push_back(n->next);
    for (const auto& c : n->children) stack.push_back(c);
    for (const auto& [key, value] : n->map) stack.push_back(value);
    all.push_back(std::move(n));
  }
  for (const auto& n : all) {
    n->next.reset();
    n->children.clear();
    n->map.Clear();
  }
}

void Release(const engine::AnyObject& value) {
  if (auto node = AsNode(value)) BreakCycles(node);
}

using NodeList = std::vector<std::shared_ptr<fuzz::Node>>;

void Release(const NodeList& list) {
  for (const auto& node : list) BreakCycles(node);
}

// The same bytes read as a list root: an error leaves the list alone, a list read writes and
// reads back.
void FuzzListRoot(std::span<const std::uint8_t> bytes,
                  const engine::ObjectStream::ReadOptions& relaxed) {
  NodeList list;
  if (!engine::ObjectStream::ReadList(bytes, list, Options()).empty()) {
    if (!list.empty()) __builtin_trap();
    return;
  }
  NodeList back;
  if (!engine::ObjectStream::ReadList(engine::ObjectStream::WriteList(list), back, relaxed).empty())
    __builtin_trap();
  if (back.size() != list.size()) __builtin_trap();
  Release(back);
  Release(list);
}

std::vector<std::vector<std::uint8_t>> Seeds() {
  auto leaf = std::make_shared<fuzz::Leaf>();
  leaf->id = 7;
  leaf->text = "leaf";
  leaf->kind = fuzz::Kind::Many;
  leaf->value = 1.5;
  leaf->when = engine::DateTime(2020, 5, 6, 7, 8, 9, engine::DateTimeKind::Utc);
  leaf->span = engine::TimeSpan(1, 2, 3);
  leaf->letter = u'\u00E9';
  leaf->flag = true;
  leaf->big = 1ULL << 40;

  auto root = std::make_shared<fuzz::SubNode>();
  root->name = "root";
  root->leaf = leaf;
  root->ints = {1, 2, 3};
  root->points = {{1, 2.5f}, {3, 4.5f}};
  root->texts = {"a", "root"};
  root->extra = 9;
  root->kinds = {fuzz::Kind::Some, fuzz::Kind::None};
  auto child = std::make_shared<fuzz::Node>();
  child->name = "child";
  child->leaf = leaf;
  child->next = root;  // a cycle
  root->children = {child, nullptr, child};
  root->map.Add("child", child);
  root->map.Add("self", root);
  root->byId.Add(4, {5, 6.0f});

  std::vector<std::vector<std::uint8_t>> seeds;
  seeds.push_back(engine::ObjectStream::Write(
      engine::TypeOf<std::shared_ptr<fuzz::Leaf>>().objectPtr->get(&leaf)));
  seeds.push_back(engine::ObjectStream::Write(
      engine::TypeOf<std::shared_ptr<fuzz::Node>>().objectPtr->get(&child)));
  auto empty = std::make_shared<fuzz::Node>();
  seeds.push_back(engine::ObjectStream::Write(
      engine::TypeOf<std::shared_ptr<fuzz::Node>>().objectPtr->get(&empty)));
  seeds.push_back(engine::ObjectStream::WriteList(NodeList{child, nullptr, root, child}));
  BreakCycles(root);
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::WriteSeedsIfAsked("OBJECT_STREAM_SEEDS", ".nrbf", [] { return Seeds(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  engine::ObjectStream::ReadOptions relaxed = Options();
  relaxed.maxValues = std::size_t{1} << 20;
  relaxed.maxDepth = 256;  // references may come back as nested records
  FuzzListRoot(bytes, relaxed);
  engine::ObjectStream::ReadResult r = engine::ObjectStream::Read(bytes, Options());
  if (r.error.empty() != static_cast<bool>(r.value)) __builtin_trap();  // error xor object
  if (!r.value) return 0;
  // What was read writes and reads back.
  std::vector<std::uint8_t> again = engine::ObjectStream::Write(r.value);
  engine::ObjectStream::ReadResult back = engine::ObjectStream::Read(again, relaxed);
  if (!back.error.empty()) __builtin_trap();
  Release(back.value);
  Release(r.value);
  return 0;
}
