/*
 * Implements the point-list maths and the world-to-screen conversions. Conversions that take a
 * layer look up its camera through CameraForLayer, which logs a failure, and a null camera ends in
 * the zero vector. The layer form of WorldToPointOnRectTransform passes its camera on, null or
 * not, and leaves that check to the camera form.
 */
#include "foundation/extensions/vector_extension.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "foundation/extensions/rect_transform_extension.h"
#include "foundation/utilities/camera_utility.h"

namespace Quarn {

std::vector<glm::vec3> Vector3Extension::Transform(const std::vector<glm::vec3>& points,
                                                   const glm::mat4& matrix) {
  std::vector<glm::vec3> out;
  out.reserve(points.size());
  // w = 0 cancels the matrix's translation column; storing the result as a vec3 drops w, with no
  // perspective divide.
  for (const glm::vec3& p : points) out.emplace_back(matrix * glm::vec4(p, 0.0f));
  return out;
}

float Vector3Extension::GetLength(const std::vector<glm::vec3>& path) {
  float length = 0.0f;
  // Starting at 1 lets an empty or single-point path skip the loop. Points (0, 0, 0), (3, 4, 0),
  // (3, 4, 2) give 5 + 2 = 7.
  for (std::size_t i = 1; i < path.size(); ++i) length += glm::distance(path[i - 1], path[i]);
  return length;
}

// The order of min and max decides the inverted case: with xMin 5 and xMax 3, x = 4 is first cut
// to 3, then raised to 5.
glm::vec2 Vector3Extension::Clamp(const glm::vec2& v, const engine::Rect& rect) {
  return {std::max(std::min(v.x, rect.xMax()), rect.xMin()),
          std::max(std::min(v.y, rect.yMax()), rect.yMin())};
}

namespace {
// The camera that renders `layer`; none (logged as an error naming the conversion) when there is
// none, and the conversion then gives (0, 0, 0).
const engine::Camera* CameraForLayer(int layer, const char* conversion) {
  const engine::Camera* camera = CameraUtility::FindCameraForLayer(layer);
  if (!camera)
    engine::Debug::LogError(std::string(conversion) + ": no camera renders layer " +
                            std::to_string(layer));
  return camera;
}
}  // namespace

glm::vec3 Vector3Extension::WorldToScreenPoint(const glm::vec3& worldPosition, int layer) {
  const engine::Camera* camera = CameraForLayer(layer, "WorldToScreenPoint");
  return camera ? camera->WorldToScreenPoint(worldPosition) : glm::vec3(0.0f);
}

glm::vec3 Vector3Extension::WorldToViewportPoint(const glm::vec3& worldPosition, int layer) {
  const engine::Camera* camera = CameraForLayer(layer, "WorldToViewportPoint");
  return camera ? camera->WorldToViewportPoint(worldPosition) : glm::vec3(0.0f);
}

glm::vec3 Vector3Extension::WorldToPointOnRectTransform(
    const glm::vec3& worldPosition, int layer, const engine::RectTransform* rectTransform) {
  return WorldToPointOnRectTransform(
      worldPosition, CameraForLayer(layer, "WorldToPointOnRectTransform"), rectTransform);
}

glm::vec3 Vector3Extension::WorldToPointOnRectTransform(
    const glm::vec3& worldPosition, const engine::Camera* camera,
    const engine::RectTransform* rectTransform) {
  // A null camera passed in directly gives zero without a log entry. rectTransform is dereferenced
  // below, so it must not be null once there is a camera.
  if (!camera) return glm::vec3(0.0f);
  const glm::vec3 screen = camera->WorldToScreenPoint(worldPosition);
  glm::vec3 p = RectTransformExtension::ScreenPointToWorldPoint(rectTransform, glm::vec2(screen));
  return {p.x, p.y, rectTransform->Position().z};
}

}  // namespace Quarn
