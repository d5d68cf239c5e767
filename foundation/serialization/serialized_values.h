// Serializable copies of the engine's colour, quaternion and vector values, for records that must
// keep such values in a saved stream. Converted at the edges (implicitly both ways).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/type_registry.h"

namespace Quarn::Serialization {

// A colour (the engine's colours are r, g, b, a vectors); saved alpha first.
class SerializedColor {
 public:
  ORLIN_REFLECT(SerializedColor);

  SerializedColor() = default;
  SerializedColor(float a, float r, float g, float b) : a(a), r(r), g(g), b(b) {}
  SerializedColor(const glm::vec4& color) { FromColor(color); }  // NOLINT: implicit

  glm::vec4 ToColor() const { return {r, g, b, a}; }
  void FromColor(const glm::vec4& other) {
    r = other.r;
    g = other.g;
    b = other.b;
    a = other.a;
  }
  operator glm::vec4() const { return ToColor(); }  // NOLINT: implicit

  friend bool operator==(const SerializedColor&, const SerializedColor&) = default;

 private:
  float a = 0, r = 0, g = 0, b = 0;
};

class SerializedQuaternion {
 public:
  ORLIN_REFLECT(SerializedQuaternion);

  SerializedQuaternion() = default;
  SerializedQuaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
  SerializedQuaternion(const glm::quat& q) { FromQuaternion(q); }  // NOLINT: implicit

  glm::quat ToQuaternion() const { return glm::quat(w, x, y, z); }
  void FromQuaternion(const glm::quat& q) {
    x = q.x;
    y = q.y;
    z = q.z;
    w = q.w;
  }
  operator glm::quat() const { return ToQuaternion(); }  // NOLINT: implicit

  friend bool operator==(const SerializedQuaternion&, const SerializedQuaternion&) = default;

 private:
  float x = 0, y = 0, z = 0, w = 0;
};

class SerializedVector3;

class SerializedVector2 {
 public:
  ORLIN_REFLECT(SerializedVector2);

  SerializedVector2() = default;
  SerializedVector2(float x, float y) : x(x), y(y) {}
  SerializedVector2(const glm::vec2& v) { FromVector2(v); }  // NOLINT: implicit
  // Drops z.
  SerializedVector2(const glm::vec3& v) { FromVector3(v); }  // NOLINT: implicit
  SerializedVector2(const SerializedVector3& v);             // NOLINT: implicit

  glm::vec2 ToVector2() const { return {x, y}; }
  glm::vec3 ToVector3() const { return {x, y, 0.f}; }
  void FromVector2(const glm::vec2& v) {
    x = v.x;
    y = v.y;
  }
  void FromVector3(const glm::vec3& v) {
    x = v.x;
    y = v.y;
  }
  operator glm::vec2() const { return ToVector2(); }  // NOLINT: implicit
  operator glm::vec3() const { return ToVector3(); }  // NOLINT: implicit

  friend bool operator==(const SerializedVector2&, const SerializedVector2&) = default;

 private:
  float x = 0, y = 0;
};

class SerializedVector3 {
 public:
  ORLIN_REFLECT(SerializedVector3);

  SerializedVector3() = default;
  SerializedVector3(float x, float y, float z) : x(x), y(y), z(z) {}
  SerializedVector3(const glm::vec3& v) { FromVector3(v); }  // NOLINT: implicit
  // z = 0.
  SerializedVector3(const glm::vec2& v) { FromVector2(v); }  // NOLINT: implicit
  SerializedVector3(const SerializedVector2& v) : SerializedVector3(v.ToVector3()) {}  // NOLINT

  glm::vec3 ToVector3() const { return {x, y, z}; }
  glm::vec2 ToVector2() const { return {x, y}; }
  void FromVector3(const glm::vec3& v) {
    x = v.x;
    y = v.y;
    z = v.z;
  }
  void FromVector2(const glm::vec2& v) {
    x = v.x;
    y = v.y;
    z = 0.f;
  }
  operator glm::vec3() const { return ToVector3(); }  // NOLINT: implicit
  operator glm::vec2() const { return ToVector2(); }  // NOLINT: implicit

  friend bool operator==(const SerializedVector3&, const SerializedVector3&) = default;

 private:
  float x = 0, y = 0, z = 0;
};

inline SerializedVector2::SerializedVector2(const SerializedVector3& v)
    : SerializedVector2(v.ToVector2()) {}

}  // namespace Quarn::Serialization

ORLIN_DECLARE_TYPE(Quarn::Serialization::SerializedColor)
ORLIN_DECLARE_TYPE(Quarn::Serialization::SerializedQuaternion)
ORLIN_DECLARE_TYPE(Quarn::Serialization::SerializedVector2)
ORLIN_DECLARE_TYPE(Quarn::Serialization::SerializedVector3)
