/*
 * Tests the verifiers in two ways: directly, on values wrapped with FieldValue::Of, and through
 * annotations found on a registered class. The direct tests go through Check, which also asserts
 * that a message appears exactly when the value fails, so they can read messages[0] after a
 * failure. Number messages depend on the current culture, which the limit test therefore sets
 * itself.
 */
#include "foundation/annotations/field_verifiers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/system_info.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/culture.h"
#include "engine/testing/headless_app.h"
#include "foundation/annotations/field_annotations.h"
#include "foundation/annotations/tests/verifier_check.h"

namespace Tests::Annotations {

// A sample class with one annotated field and one plain field, for the registration test and as
// the target of an empty pointer.
class Marked {
 public:
  int count = 0;
  std::string label;
  ORLIN_REFLECT(Marked) {
    // The order of the Annotate calls matters: the registration test expects the verifier at index
    // 0 and the clamp at index 1.
    builder.Field<&Marked::count>("count")
        .Annotate(std::make_shared<Quarn::VerifyGreaterAttribute>(0.0f))
        .Annotate(std::make_shared<Quarn::ClampAttribute>(0.0, 10.0))
        .Field<&Marked::label>("label");
  }
};

}  // namespace Tests::Annotations

ORLIN_TYPE(Tests::Annotations::Marked, engine::NoBase, "Tests.Annotations.Marked")

namespace Quarn {
namespace {

using Message = AbstractVerifyFieldAttribute::Message;

using testing_verifiers::Check;
using testing_verifiers::Outcome;

TEST(FieldVerifiers, NumberLimits) {
  // The expected texts contain formatted limits, so the culture is fixed before the first one is
  // compared.
  engine::CultureInfo::SetCurrentCulture("en-US");
  const VerifyGreaterAttribute greaterThanZero(0.0f);
  const int zero = 0;
  const float half = 0.5f;
  const double five = 5.0;
  Outcome o = Check(greaterThanZero, FieldValue::Of(zero));
  // Zero equals the limit, and the comparison is strict.
  ASSERT_FALSE(o.passed);
  EXPECT_EQ(o.messages[0].message, "The number value can not be less or equal than 0");
  EXPECT_EQ(o.messages[0].severity, MessageSeverity::Error);
  EXPECT_TRUE(Check(greaterThanZero, FieldValue::Of(half)).passed);
  EXPECT_FALSE(Check(greaterThanZero, FieldValue::Of(five)).passed)
      << "a 64-bit float is no number here";
  // None has no type, so it never counts as a number and fails whatever the limit is.
  EXPECT_FALSE(Check(greaterThanZero, FieldValue::None()).passed);

  const VerifyLessOrEqualAttribute atMostTen(10.0f);
  const int ten = 10, three = 3, eleven = 11;
  EXPECT_TRUE(Check(atMostTen, FieldValue::Of(ten)).passed);
  EXPECT_TRUE(Check(atMostTen, FieldValue::Of(three)).passed);
  EXPECT_EQ(Check(atMostTen, FieldValue::Of(eleven)).messages[0].message,
            "The number value can not be greater than 10");

  // German formatting uses a decimal comma, which shows that the limit follows the culture set at
  // the time of the check: 3 < 2.5 fails and reports "2,5".
  engine::CultureInfo::SetCurrentCulture("de-DE");
  EXPECT_EQ(Check(VerifyLessAttribute(2.5f), FieldValue::Of(three)).messages[0].message,
            "The number value can not be greater or equal than 2,5");
  EXPECT_EQ(Check(VerifyGreaterOrEqualAttribute(4.0f), FieldValue::Of(three)).messages[0].message,
            "The number value can not be less than 4");
  // Leaves en-US set, so that the German format does not carry over into later tests.
  engine::CultureInfo::SetCurrentCulture("en-US");
}

TEST(FieldVerifiers, EmptinessAndNulls) {
  engine::HeadlessApp app;
  const std::vector<int> one{1};
  const std::string empty;
  const int number = 4;
  Outcome o = Check(VerifyNotEmptyAttribute(), FieldValue::Of(one));
  EXPECT_TRUE(o.passed);
  o = Check(VerifyNotEmptyAttribute(), FieldValue::Of(empty));
  EXPECT_EQ(o.messages[0].message, "The field value can not be empty.");
  // An int is neither text nor a collection, so the complaint is about the use of the attribute
  // and comes as Internal instead of Error.
  o = Check(VerifyNotEmptyAttribute(), FieldValue::Of(number));
  EXPECT_EQ(o.messages[0].severity, MessageSeverity::Internal);

  // The pointer variable has a type and an address; IsNone has to look inside it to find that it
  // holds nothing.
  const std::shared_ptr<Tests::Annotations::Marked> none;
  EXPECT_EQ(Check(VerifyNotNullAttribute(), FieldValue::Of(none)).messages[0].message,
            "The field value can not be null.");
  EXPECT_FALSE(Check(VerifyNotNullOrEmpty(), FieldValue::Of(empty)).passed);
  // Only text is tested for emptiness, so a plain number passes.
  EXPECT_TRUE(Check(VerifyNotNullOrEmpty(), FieldValue::Of(number)).passed);

  // A list whose second element is a destroyed engine object.
  engine::SceneNode* alive = engine::SceneNode::Create("alive");
  engine::SceneNode* gone = engine::SceneNode::Create("gone");
  const std::vector<engine::Ref<engine::SceneNode>> nodes{engine::Ref<engine::SceneNode>(alive),
                                                          engine::Ref<engine::SceneNode>(gone)};
  // Passing with both nodes alive shows that the later failure comes from the destruction alone.
  EXPECT_TRUE(Check(VerifyContiguousAttribute(), FieldValue::Of(nodes)).passed);
  // The list still has two entries afterwards, but the second reference now resolves to null,
  // which IsNone treats as none.
  engine::Object::DestroyImmediate(gone);
  o = Check(VerifyContiguousAttribute(), FieldValue::Of(nodes));
  EXPECT_EQ(o.messages[0].message, "The list can not contain null elements.");
  EXPECT_EQ(Check(VerifyContiguousAttribute(), FieldValue::Of(number)).messages[0].message,
            "VerifyContiguousAttribute can only be applied to enumerable types.");
}

TEST(FieldAnnotations, StayWithTheRegisteredFieldAndVerifyItsValue) {
  const engine::ClassInfo& info = engine::ClassOf<Tests::Annotations::Marked>();
  const engine::FieldInfo* count = info.FindField("count");
  ASSERT_NE(count, nullptr);
  ASSERT_EQ(count->annotations.size(), 2u);
  // Annotations belong to the field they were chained after, so label gets none of those given to
  // count.
  EXPECT_TRUE(info.FindField("label")->annotations.empty());
  const auto* clamp = dynamic_cast<const ClampAttribute*>(count->annotations[1].get());
  ASSERT_NE(clamp, nullptr);
  EXPECT_EQ(clamp->max, 10.0);

  Tests::Annotations::Marked object;
  const auto* verifier =
      dynamic_cast<const AbstractVerifyFieldAttribute*>(count->annotations[0].get());
  ASSERT_NE(verifier, nullptr);
  std::vector<Message> messages;
  // The count starts at 0, and 0 > 0 is false.
  EXPECT_FALSE(verifier->Verify(FieldValue::In(*count, &object), messages));
  object.count = 3;
  // FieldValue::In holds an address inside the object, so the check reads the new value: 3 > 0
  // passes.
  EXPECT_TRUE(verifier->Verify(FieldValue::In(*count, &object), messages));
}

}  // namespace
}  // namespace Quarn
