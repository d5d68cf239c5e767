/*
 * Registers the four value classes by type name and lists their private floats for the reflection
 * layer, which can then save and rebuild them field by field. The conversions to and from the glm
 * types are in the header and play no part here.
 */
#include "foundation/serialization/serialized_values.h"

ORLIN_DEFINE_TYPE(Quarn::Serialization::SerializedColor, engine::NoBase,
                  "Quarn.Serialization.SerializedColor")
ORLIN_DEFINE_TYPE(Quarn::Serialization::SerializedQuaternion, engine::NoBase,
                  "Quarn.Serialization.SerializedQuaternion")
ORLIN_DEFINE_TYPE(Quarn::Serialization::SerializedVector2, engine::NoBase,
                  "Quarn.Serialization.SerializedVector2")
ORLIN_DEFINE_TYPE(Quarn::Serialization::SerializedVector3, engine::NoBase,
                  "Quarn.Serialization.SerializedVector3")

namespace Quarn::Serialization {

// Alpha comes first, as in the four-float constructor; a glm::vec4 runs r, g, b, a instead, so
// ToColor reorders.
void SerializedColor::Reflect(engine::ClassBuilder<SerializedColor>& builder) {
  builder.Private<&SerializedColor::a>("a")
      .Private<&SerializedColor::r>("r")
      .Private<&SerializedColor::g>("g")
      .Private<&SerializedColor::b>("b");
}

// Here w is last, while the glm::quat constructor takes it first; ToQuaternion does the swap.
void SerializedQuaternion::Reflect(engine::ClassBuilder<SerializedQuaternion>& builder) {
  builder.Private<&SerializedQuaternion::x>("x")
      .Private<&SerializedQuaternion::y>("y")
      .Private<&SerializedQuaternion::z>("z")
      .Private<&SerializedQuaternion::w>("w");
}

void SerializedVector2::Reflect(engine::ClassBuilder<SerializedVector2>& builder) {
  builder.Private<&SerializedVector2::x>("x").Private<&SerializedVector2::y>("y");
}

void SerializedVector3::Reflect(engine::ClassBuilder<SerializedVector3>& builder) {
  builder.Private<&SerializedVector3::x>("x")
      .Private<&SerializedVector3::y>("y")
      .Private<&SerializedVector3::z>("z");
}

}  // namespace Quarn::Serialization
