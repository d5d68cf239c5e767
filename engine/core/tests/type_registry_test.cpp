/*
 * Checks the reflection registry: finding classes by name or C++ type, the order, access and kind
 * of their fields, the creation of blank objects, object pointers that know the class they point
 * to, and the check of registered bases. Each reflected type carries ORLIN_REFLECT in its body, is
 * registered under a name by a macro outside its namespace, and lists its fields in a Reflect
 * function or through a macro. The tests then query the resulting descriptions. One type is
 * registered with the wrong base on purpose, and two use short macros that take base and field
 * names from the class itself.
 */
#include "engine/core/type_registry.h"

#include <gtest/gtest.h>

namespace regtest {

// Neither named value is 0, so a blank object's colour can be told from both of them.
enum class Colour : std::int32_t { Red = 3, Blue = 7 };

// The virtual destructor makes the class polymorphic, which lets the registry find out that a
// Shape pointer really points to a Circle.
class Shape {
 public:
  virtual ~Shape() = default;
  // Not zero on purpose, like radius and colour below: the blank-object test can then see that
  // initialisers leave no trace.
  int id = 5;
  ORLIN_REFLECT(Shape);

 private:
  std::string secret = "s";
};

class Circle : public Shape {
 public:
  double radius = 1.5;
  Colour colour = Colour::Blue;
  std::vector<std::shared_ptr<Shape>> children;
  ORLIN_REFLECT(Circle);
};

// Has no virtual functions, unlike the classes above, and is expected to be described as a value
// type of kind Struct.
struct Point {
  float x = 1, y = 2;
  ORLIN_REFLECT(Point);
};

}  // namespace regtest

ORLIN_ENUM(regtest::Colour, "Test.Colour")
ORLIN_TYPE(regtest::Shape, engine::NoBase, "Test.Shape")
ORLIN_TYPE(regtest::Circle, regtest::Shape, "Test.Nested+Circle")
ORLIN_TYPE(regtest::Point, engine::NoBase, "Test.Point")

void regtest::Shape::Reflect(engine::ClassBuilder<Shape>& b) {
  // The order of these calls is the order in which the fields are listed. Reflect is a member of
  // the class, so it may name the private secret, which Private marks as such.
  b.Field<&Shape::id>("id").Private<&Shape::secret>("secret");
}
void regtest::Circle::Reflect(engine::ClassBuilder<Circle>& b) {
  b.Field<&Circle::radius>("radius").Field<&Circle::colour>("colour").Field<&Circle::children>(
      "children");
}
void regtest::Point::Reflect(engine::ClassBuilder<Point>& b) {
  b.Field<&Point::x>("x").Field<&Point::y>("y");
}

namespace {

using engine::ClassInfo;
using engine::TypeKind;

TEST(TypeRegistry, FindsClassesByNameAndTypeWithTheirFieldsInOrder) {
  const ClassInfo* circle = ClassInfo::Find("Test.Nested+Circle");
  ASSERT_NE(circle, nullptr);
  // Both lookups give the same object, so class descriptions can be compared by address, as the
  // checks below do.
  EXPECT_EQ(circle, ClassInfo::Find(typeid(regtest::Circle)));
  // The short name is the part after the '+' that separates a nested type from its outer one.
  EXPECT_EQ(circle->ShortName(), "Circle");
  EXPECT_EQ(circle->Base(), &engine::ClassOf<regtest::Shape>());
  std::vector<std::string> names;
  for (const auto* f : circle->AllFields()) names.push_back(f->name);
  // Inherited fields come first: id and secret belong to Shape, the other three to Circle.
  EXPECT_EQ(names, (std::vector<std::string>{"id", "secret", "radius", "colour", "children"}));
  // Looking up a field on the derived class also finds a private one declared in its base.
  EXPECT_EQ(circle->FindField("secret")->access, engine::Access::Private);
  EXPECT_EQ(circle->FindField("colour")->type->kind, TypeKind::Enum);
  EXPECT_EQ(circle->FindField("colour")->type->enumName(), "Test.Colour");
  EXPECT_EQ(circle->FindField("children")->type->kind, TypeKind::List);
  EXPECT_EQ(circle->FindField("children")->type->element().kind, TypeKind::Object);
  EXPECT_EQ(ClassInfo::Find("Test.Missing"), nullptr);
  EXPECT_TRUE(engine::ClassOf<regtest::Point>().IsValueType());
  EXPECT_EQ(engine::TypeOf<regtest::Point>().kind, TypeKind::Struct);
}

TEST(TypeRegistry, BlankObjectsHaveEveryFieldAtZero) {
  engine::AnyObject obj = ClassInfo::Find("Test.Nested+Circle")->CreateBlank();
  ASSERT_TRUE(obj);
  auto* c = static_cast<regtest::Circle*>(obj.ptr.get());
  // The initialisers would give 5, 1.5 and Blue (7); a blank object shows 0 in all three.
  EXPECT_EQ(c->id, 0);
  EXPECT_EQ(c->radius, 0.0);
  EXPECT_EQ(static_cast<int>(c->colour), 0);
}

TEST(TypeRegistry, ObjectPointersKeepTheDynamicClassAndRejectUnrelatedClasses) {
  const engine::TypeDesc& ptrDesc = engine::TypeOf<std::shared_ptr<regtest::Shape>>();
  std::shared_ptr<regtest::Shape> field = std::make_shared<regtest::Circle>();
  // get takes the address of the pointer field, not of the object. It reports the class of the
  // object, Circle, although the field is declared as a pointer to Shape.
  engine::AnyObject got = ptrDesc.objectPtr->get(&field);
  EXPECT_EQ(got.type, &engine::ClassOf<regtest::Circle>());

  std::shared_ptr<regtest::Circle> circleField;
  const engine::TypeDesc& circleDesc = engine::TypeOf<std::shared_ptr<regtest::Circle>>();
  // Accepted because the object is a Circle, whatever field it was read from. The target then
  // points to the same object, not to a copy.
  EXPECT_TRUE(circleDesc.objectPtr->set(&circleField, got));
  EXPECT_EQ(circleField.get(), field.get());

  engine::AnyObject shape = engine::ClassOf<regtest::Shape>().Create();
  // A plain Shape is not a Circle, so set returns false and leaves the field on its earlier
  // object.
  EXPECT_FALSE(circleDesc.objectPtr->set(&circleField, shape));
  EXPECT_EQ(circleField.get(), field.get());
}

}  // namespace

namespace basecheck {
struct Root {
  virtual ~Root() = default;
  int rootValue = 0;
  ORLIN_REFLECT(Root);
};
struct Middle : Root {
  int middleValue = 0;
  ORLIN_REFLECT(Middle);
};
// Registered with Root as its base: Middle's fields would be dropped.
struct WrongBase : Middle {
  ORLIN_REFLECT(WrongBase);
};
// Has no registration of its own, so the nearest registered base of RightBase is Middle, and
// naming Middle there is correct.
struct Unregistered : Middle {};
struct RightBase : Unregistered {
  ORLIN_REFLECT(RightBase);
};
}  // namespace basecheck

// Naming Root for WrongBase compiles, since Root is a real base, just not the nearest, so the
// mistake shows up when CheckBases runs.
ORLIN_TYPE(basecheck::Root, engine::NoBase, "Test.BaseCheck.Root")
ORLIN_TYPE(basecheck::Middle, basecheck::Root, "Test.BaseCheck.Middle")
ORLIN_TYPE(basecheck::WrongBase, basecheck::Root, "Test.BaseCheck.WrongBase")
ORLIN_TYPE(basecheck::RightBase, basecheck::Middle, "Test.BaseCheck.RightBase")
void basecheck::Root::Reflect(engine::ClassBuilder<Root>& b) {
  b.Field<&Root::rootValue>("rootValue");
}
void basecheck::Middle::Reflect(engine::ClassBuilder<Middle>& b) {
  b.Field<&Middle::middleValue>("middleValue");
}
// Left empty because the check is about bases and does not need fields.
void basecheck::WrongBase::Reflect(engine::ClassBuilder<WrongBase>&) {}
void basecheck::RightBase::Reflect(engine::ClassBuilder<RightBase>&) {}

namespace {

TEST(TypeRegistryBaseCheck, OnlyAClassThatSkipsItsNearestRegisteredBaseIsReported) {
  const std::vector<std::string> errors = engine::ClassInfo::CheckBases();
  // A count of exactly 1 also shows that RightBase is accepted. The message tests for an empty
  // list first, as the assertion can fail with no error to print.
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
  EXPECT_NE(errors[0].find("'Test.BaseCheck.WrongBase' is registered with the base "
                           "'Test.BaseCheck.Root', but its nearest registered C++ base is "
                           "'Test.BaseCheck.Middle'"),
            std::string::npos)
      << errors[0];
}

}  // namespace

namespace leanform {
struct Base {
  virtual ~Base() = default;
  int baseValue = 0;
  ORLIN_REFLECT(Base);
};
// Stands between Lean and Base without a registration, so the search for Lean's base has to step
// over it.
struct Unregistered : Base {};
// Declared with its name once; its base (Base, through an unregistered class) and its fields'
// names come from the class itself.
struct Lean : Unregistered {
  int count = 0;
  std::string label;
  ORLIN_REFLECT(Lean);

 private:
  double secret = 0;
};
struct Leaner : Lean {
  bool flag = false;
  ORLIN_REFLECT(Leaner);
};
}  // namespace leanform

// Base uses the long form, so the classes below show that the short form works on top of it.
ORLIN_TYPE(leanform::Base, engine::NoBase, "Test.Lean.Base")
void leanform::Base::Reflect(engine::ClassBuilder<Base>& b) {
  b.Field<&Base::baseValue>("baseValue");
}
// What a header declares, and the source registers:
ORLIN_DECLARE_TYPE(leanform::Lean)
ORLIN_DECLARE_TYPE(leanform::Leaner)
ORLIN_CLASS(leanform::Lean, "Test.Lean.Lean")
void leanform::Lean::Reflect(engine::ClassBuilder<Lean>& b){
    // The member names themselves become the registered field names, so renaming a member here
    // changes the name it is found under. Leaner needs no Reflect function: its macro names the
    // class, its registered name and its field together.
    ORLIN_FIELDS(b, count, label)
        ORLIN_PRIVATE_FIELDS(b, secret)} ORLIN_CLASS_FIELDS(leanform::Leaner, "Test.Lean.Leaner",
                                                            flag)

    namespace {
  TEST(TypeRegistryLeanForm, TheBaseAndTheFieldNamesComeFromTheClass) {
    const engine::ClassInfo& lean = engine::ClassOf<leanform::Lean>();
    EXPECT_EQ(lean.Base(), &engine::ClassOf<leanform::Base>());
    // Leaner derives directly from Lean, so here there is no unregistered class to step over.
    EXPECT_EQ(engine::ClassOf<leanform::Leaner>().Base(), &lean);
    std::vector<std::string> names;
    for (const engine::FieldInfo* f : engine::ClassOf<leanform::Leaner>().AllFields())
      names.push_back(f->name);
    // The order runs from the topmost base down. Within Lean the private secret follows count and
    // label because it is listed after them.
    EXPECT_EQ(names, (std::vector<std::string>{"baseValue", "count", "label", "secret", "flag"}));
    EXPECT_EQ(lean.FindField("secret")->access, engine::Access::Private);
    EXPECT_EQ(lean.FindField("label")->type->kind, engine::TypeKind::String);
    leanform::Lean object;
    object.count = 7;
    // AddressIn gives the address of the member inside this very object, so the 7 just stored is
    // read back through it.
    EXPECT_EQ(*static_cast<int*>(lean.FindField("count")->AddressIn(static_cast<void*>(&object))),
              7);
  }

}  // namespace
