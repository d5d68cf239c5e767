// The steps the two trail renderers share: sheet frames, the expiry of old samples, the strip's
// triangles, and the combination of every trail's strip into one mesh's buffers (which only
// grow, so a steady trail allocates nothing).
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/renderer.h"
#include "foundation/pools/object_pool_manager.h"

namespace Quarn::Rendering {

// The u and v offset of a sheet frame: ((f mod x) / x, (f div x) / y).
inline glm::vec2 SheetFrame(int currentFrame, int tileX, int tileY) {
  if (tileX <= 0 || tileY <= 0) return {0, 0};
  return {static_cast<float>(currentFrame % tileX) / static_cast<float>(tileX),
          static_cast<float>(currentFrame / tileX) / static_cast<float>(tileY)};
}

// The unit vector of `v`; `fallback` when `v` has no direction (a ribbon side parallel to the
// facing direction would otherwise give NaN vertices).
inline glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
  const float len = glm::length(v);
  return len > 1e-12f ? v / len : fallback;
}

// Drops the samples older than `lifetime`, from the last trail to the first, and gives back the
// retired trails left with at most one sample. `active` is cleared when its trail goes.
template <class Trail>
void ExpireTrails(std::vector<std::unique_ptr<Trail>>& trails, float now, float lifetime,
                  Trail*& active) {
  for (std::size_t t = trails.size(); t-- > 0;) {
    Trail& trail = *trails[t];
    std::size_t expired = 0;
    while (expired < trail.sections.size() && now >= trail.sections[expired]->time + lifetime) {
      trail.length -= trail.sections[expired]->distance;
      ObjectPoolManager::ReturnObject(std::move(trail.sections[expired]));
      ++expired;
    }
    trail.sections.erase(trail.sections.begin(),
                         trail.sections.begin() + static_cast<std::ptrdiff_t>(expired));
    if (trail.sections.size() <= 1 && !trail.active) {
      if (active == &trail) active = nullptr;
      ObjectPoolManager::ReturnObject(std::move(trails[t]));
      trails.erase(trails.begin() + static_cast<std::ptrdiff_t>(t));
    }
  }
}

// Quad j of n samples: (2j, 2j + 1, 2j + 2, 2j + 2, 2j + 1, 2j + 3).
template <class Trail>
void StripTriangles(Trail& trail, std::size_t n) {
  trail.triangles.resize(6 * (n - 1));
  for (std::size_t j = 0; j + 1 < n; ++j) {
    const int v = static_cast<int>(2 * j);
    const int q[6] = {v, v + 1, v + 2, v + 2, v + 1, v + 3};
    std::copy(q, q + 6, trail.triangles.begin() + static_cast<std::ptrdiff_t>(6 * j));
  }
  trail.numTriangles = static_cast<int>(n - 1);
}

// Every drawing trail's strip behind the previous one's: vertices, colours, texture coordinates
// (and normals when `normals` is given) into buffers grown to the total when smaller, indices
// offset by the vertices before them.
template <class Trail>
void CombineTrails(const std::vector<std::unique_ptr<Trail>>& trails,
                   std::vector<glm::vec3>& vertices, std::vector<glm::vec4>& colors,
                   std::vector<glm::vec2>& uv, std::vector<glm::vec3>* normals,
                   std::vector<int>& indices) {
  std::size_t vertexTotal = 0, indexTotal = 0;
  for (const auto& t : trails)
    if (t->numTriangles > 0) {
      vertexTotal += static_cast<std::size_t>(t->numVertices);
      indexTotal += static_cast<std::size_t>(t->numTriangles) * 6;
    }
  if (vertices.size() < vertexTotal) {
    vertices.resize(vertexTotal);
    colors.resize(vertexTotal);
    uv.resize(vertexTotal);
    if (normals) normals->resize(vertexTotal);
  }
  indices.resize(indexTotal);
  std::size_t v = 0, i = 0;
  for (const auto& t : trails) {
    if (t->numTriangles <= 0) continue;
    const auto nv = static_cast<std::size_t>(t->numVertices);
    const std::size_t ni = static_cast<std::size_t>(t->numTriangles) * 6;
    for (std::size_t k = 0; k < ni; ++k) indices[i + k] = t->triangles[k] + static_cast<int>(v);
    std::copy_n(t->vertices.begin(), nv, vertices.begin() + static_cast<std::ptrdiff_t>(v));
    std::copy_n(t->colors.begin(), nv, colors.begin() + static_cast<std::ptrdiff_t>(v));
    std::copy_n(t->uv.begin(), nv, uv.begin() + static_cast<std::ptrdiff_t>(v));
    if constexpr (requires { t->normals; })
      if (normals)
        std::copy_n(t->normals.begin(), nv, normals->begin() + static_cast<std::ptrdiff_t>(v));
    v += nv;
    i += ni;
  }
}

// Gives the mesh the whole buffers and the index array, copied into the mesh's own storage.
inline void UploadTrailMesh(engine::Mesh& mesh, const std::vector<glm::vec3>& vertices,
                            const std::vector<glm::vec4>& colors, const std::vector<glm::vec2>& uv,
                            const std::vector<glm::vec3>* normals,
                            const std::vector<int>& indices) {
  // The vertex buffers never shrink, so every index stays inside them.
  mesh.UpdateVertices(vertices);
  mesh.UpdateColors(colors);
  mesh.UpdateUV(uv);
  if (normals) mesh.UpdateNormals(*normals);
  mesh.UpdateTriangles(indices);
}

}  // namespace Quarn::Rendering
