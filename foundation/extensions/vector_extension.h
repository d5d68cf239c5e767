// Helpers on vectors and point lists: swizzles, component-wise operations, path length,
// clamping into a rectangle, and world-to-screen conversions through the camera of a layer.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/rect_transform.h"
#include "engine/render/camera.h"
#include "engine/render/geometry.h"

namespace Quarn {

class Vector3Extension {
 public:
  // (v.x, 0, v.y): the 2D vector laid onto the x-z plane.
  static glm::vec3 ToVector3(const glm::vec2& v) { return {v.x, 0.0f, v.y}; }
  static glm::vec3 ScaleBy(const glm::vec3& v, const glm::vec3& s) { return v * s; }
  static glm::vec3 ScaleBy(const glm::vec3& v, float x, float y, float z) {
    return v * glm::vec3(x, y, z);
  }
  static glm::vec3 Abs(const glm::vec3& v) { return glm::abs(v); }

  static glm::vec2 xy(const glm::vec3& v) { return {v.x, v.y}; }
  static glm::vec2 xz(const glm::vec3& v) { return {v.x, v.z}; }
  static glm::vec2 yz(const glm::vec3& v) { return {v.y, v.z}; }
  static glm::vec2 yx(const glm::vec3& v) { return {v.y, v.x}; }
  static glm::vec2 zx(const glm::vec3& v) { return {v.z, v.x}; }
  static glm::vec2 zy(const glm::vec3& v) { return {v.z, v.y}; }
  static glm::vec3 _yz(const glm::vec3& v) { return {0.0f, v.y, v.z}; }
  static glm::vec3 x_z(const glm::vec3& v) { return {v.x, 0.0f, v.z}; }
  static glm::vec3 xy_(const glm::vec3& v) { return {v.x, v.y, 0.0f}; }

  // A copy with every element mapped as a direction (no translation).
  static std::vector<glm::vec3> Transform(const std::vector<glm::vec3>& points,
                                          const glm::mat4& matrix);
  // Sum of the distances between consecutive points; 0 for fewer than two.
  static float GetLength(const std::vector<glm::vec3>& path);
  // x limited to xMax then to at least xMin, y likewise (an inverted rectangle's minimum wins).
  static glm::vec2 Clamp(const glm::vec2& v, const engine::Rect& rect);

  // Through CameraUtility::FindCameraForLayer(layer); (0, 0, 0), with an error logged, when no
  // camera renders it.
  static glm::vec3 WorldToScreenPoint(const glm::vec3& worldPosition, int layer);
  static glm::vec3 WorldToViewportPoint(const glm::vec3& worldPosition, int layer);
  static glm::vec3 WorldToPointOnRectTransform(const glm::vec3& worldPosition, int layer,
                                               const engine::RectTransform* rectTransform);
  // The screen point of the world position, turned into a point on the rectangle transform's
  // plane; the result takes the rectangle transform's own world z.
  static glm::vec3 WorldToPointOnRectTransform(const glm::vec3& worldPosition,
                                               const engine::Camera* camera,
                                               const engine::RectTransform* rectTransform);
};

}  // namespace Quarn
