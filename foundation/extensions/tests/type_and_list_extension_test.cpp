/*
 * Checks the type and list helpers with gtest. Four small classes form two inheritance chains, and
 * their Reflect functions register fields with a name and an access level. The type tests read
 * those back through engine::ClassOf and compare lists of names, so both the selection and its
 * order are fixed. The list tests run on int vectors; the shuffle is first driven by a recording
 * source with a predictable result, then by the default one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "foundation/extensions/list_extension.h"
#include "foundation/extensions/type_extension.h"

namespace ReflectTest {

class Wrapper {
 public:
  ORLIN_REFLECT(Wrapper);
  virtual ~Wrapper() = default;
  int value = 0;
};

class FloatWrapper : public Wrapper {
 public:
  ORLIN_REFLECT(FloatWrapper);
};

// The C++ members are all public; the access the look-ups see is the one given in Reflect, which
// registers one field at each of three levels.
class BaseAction {
 public:
  ORLIN_REFLECT(BaseAction);
  virtual ~BaseAction() = default;
  std::shared_ptr<Wrapper> basePublic;
  std::shared_ptr<FloatWrapper> basePrivate;
  int count = 0;
};

class Action : public BaseAction {
 public:
  ORLIN_REFLECT(Action);
  FloatWrapper own;
  std::shared_ptr<Wrapper> ownPrivate;
  std::string label;
};

}  // namespace ReflectTest

ORLIN_TYPE(ReflectTest::Wrapper, engine::NoBase, "ReflectTest.Wrapper")
ORLIN_TYPE(ReflectTest::FloatWrapper, ReflectTest::Wrapper, "ReflectTest.FloatWrapper")
ORLIN_TYPE(ReflectTest::BaseAction, engine::NoBase, "ReflectTest.BaseAction")
ORLIN_TYPE(ReflectTest::Action, ReflectTest::BaseAction, "ReflectTest.Action")

void ReflectTest::Wrapper::Reflect(engine::ClassBuilder<Wrapper>& b) {
  b.Field<&Wrapper::value>("value");
}
void ReflectTest::FloatWrapper::Reflect(engine::ClassBuilder<FloatWrapper>&) {}
void ReflectTest::BaseAction::Reflect(engine::ClassBuilder<BaseAction>& b) {
  b.Field<&BaseAction::basePublic>("basePublic")
      .Private<&BaseAction::basePrivate>("basePrivate")
      .Protected<&BaseAction::count>("count");
}
void ReflectTest::Action::Reflect(engine::ClassBuilder<Action>& b) {
  b.Field<&Action::own>("own")
      .Private<&Action::ownPrivate>("ownPrivate")
      .Field<&Action::label>("label");
}

namespace {

using Quarn::ListExtension;
using Quarn::TypeExtension;
using namespace ReflectTest;

std::vector<std::string> Names(const std::vector<const engine::FieldInfo*>& fields) {
  std::vector<std::string> out;
  for (const auto* f : fields) out.push_back(f->name);
  return out;
}

TEST(TypeExtension, FieldLookupsFollowTheBindingFlags) {
  const engine::ClassInfo& action = engine::ClassOf<Action>();
  using V = std::vector<std::string>;
  // Public instance by default; inherited private fields never show without a declared-only walk.
  EXPECT_EQ(Names(TypeExtension::GetFields(action)), (V{"own", "label", "basePublic"}));
  // kDefaultFlags adds NonPublic, which brings in ownPrivate and the inherited protected count,
  // while basePrivate stays out because it is private to a base.
  EXPECT_EQ(Names(TypeExtension::GetFields(action, TypeExtension::kDefaultFlags)),
            (V{"own", "ownPrivate", "label", "basePublic", "count"}));
  EXPECT_EQ(Names(TypeExtension::GetFields(
                action, Quarn::Instance | Quarn::NonPublic | Quarn::DeclaredOnly)),
            (V{"ownPrivate"}));
  EXPECT_TRUE(TypeExtension::GetFields(action, Quarn::Public).empty());  // no Instance
  EXPECT_EQ(TypeExtension::GetField(action, "LABEL", Quarn::Instance | Quarn::Public), nullptr);
  ASSERT_NE(
      TypeExtension::GetField(action, "LABEL", Quarn::Instance | Quarn::Public | Quarn::IgnoreCase),
      nullptr);
}

TEST(TypeExtension, GetAllFieldsWalksTheClassChainByFieldType) {
  const engine::ClassInfo& action = engine::ClassOf<Action>();
  using V = std::vector<std::string>;
  // Held by value or by pointer, a class derived from the wrapper counts; the base's private
  // field is found.
  EXPECT_EQ(Names(TypeExtension::GetAllFields<Wrapper>(action)),
            (V{"own", "ownPrivate", "basePublic", "basePrivate"}));
  // ownPrivate and basePublic drop out because their declared type is Wrapper, and a base does not
  // convert to the derived FloatWrapper.
  EXPECT_EQ(Names(TypeExtension::GetAllFields<FloatWrapper>(action)), (V{"own", "basePrivate"}));
  EXPECT_EQ(Names(TypeExtension::GetAllFields<int>(action)), (V{"count"}));
  EXPECT_EQ(
      Names(TypeExtension::GetAllFields<FloatWrapper>(action, Quarn::Instance | Quarn::Public)),
      (V{"own"}));
  // The default flags are those of GetAllFields, but this walk skips private fields of bases, so
  // basePrivate is missing.
  EXPECT_EQ(Names(TypeExtension::GetFields<Wrapper>(action)),
            (V{"own", "ownPrivate", "basePublic"}));
}

TEST(TypeExtension, ClassRelations) {
  const auto& wrapper = engine::ClassOf<Wrapper>();
  const auto& floatWrapper = engine::ClassOf<FloatWrapper>();
  EXPECT_TRUE(TypeExtension::IsSubclassOf(floatWrapper, wrapper));
  EXPECT_FALSE(TypeExtension::IsSubclassOf(wrapper, wrapper));
  EXPECT_TRUE(TypeExtension::IsAssignableFrom(wrapper, wrapper));
  EXPECT_TRUE(TypeExtension::IsAssignableFrom(wrapper, floatWrapper));
  EXPECT_FALSE(TypeExtension::IsAssignableFrom(floatWrapper, wrapper));
  EXPECT_EQ(TypeExtension::GetBaseType(floatWrapper), &wrapper);
}

TEST(ListExtension, LookupsAndContainment) {
  std::vector<int> list{4, 8, 15, 16, 23, 42};
  EXPECT_TRUE(ListExtension::ContainsAll(list, std::vector<int>{}));
  EXPECT_TRUE(ListExtension::ContainsAll(list, std::vector<int>{42, 4}));
  EXPECT_FALSE(ListExtension::ContainsAll(list, std::vector<int>{4, 5}));
  auto even = [](int v) { return v % 2 == 0; };
  EXPECT_EQ(ListExtension::FindFirstOrDefault(list, even), 4);
  EXPECT_EQ(ListExtension::FindLastOrDefault(list, even), 42);
  // No element passes 100, so the result is an empty optional rather than a plain 0, which could
  // be mistaken for an element.
  EXPECT_EQ(ListExtension::FindFirstOrDefault(list, [](int v) { return v > 100; }), std::nullopt);
}

TEST(ListExtension, ShuffleAndRandomElementDrawFromTheRange) {
  std::vector<std::pair<int, int>> draws;
  auto recording = [&](int lo, int hi) {
    draws.emplace_back(lo, hi);
    return lo;  // always the first candidate
  };
  // With zero or one element there is nothing to swap, so the source must not be called at all.
  for (std::vector<int> tiny : {std::vector<int>{}, std::vector<int>{7}}) {
    ListExtension::Shuffle(tiny, recording);
    EXPECT_TRUE(draws.empty());
  }
  std::vector<int> list{1, 2, 3, 4};
  ListExtension::Shuffle(list, recording);
  // k = 0 each time: swap(0,3), swap(0,2), swap(0,1).
  EXPECT_EQ(draws, (std::vector<std::pair<int, int>>{{0, 4}, {0, 3}, {0, 2}}));
  // Traced from {1, 2, 3, 4}: {4, 2, 3, 1}, then {3, 2, 4, 1}, then {2, 3, 4, 1}. The upper bound
  // drawn is exclusive and shrinks from 4 to 2.
  EXPECT_EQ(list, (std::vector<int>{2, 3, 4, 1}));
  // hi is 4 here, so hi - 1 picks index 3, which holds 1 after the shuffle above.
  EXPECT_EQ(ListExtension::RandomElement(list, [](int, int hi) { return hi - 1; }), 1);

  // The default source yields every permutation of three elements.
  std::set<std::vector<int>> seen;
  // Three elements have 3! = 6 orders. The loop stops once all have been seen; the cap of 300
  // keeps a source that misses one from looping forever.
  for (int i = 0; i < 300 && seen.size() < 6; ++i) {
    std::vector<int> v{1, 2, 3};
    ListExtension::Shuffle(v);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);
}

}  // namespace
