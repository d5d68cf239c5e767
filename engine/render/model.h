// Models read from glTF 2.0 files (.gltf with its buffers and images, or .glb): meshes with
// their materials (base colour factor and texture, alpha mode), placed by the node hierarchy of
// the file's default scene (baked into the vertices). glTF's right-handed space is mirrored
// along z into the engine's left-handed one, and its texture rows are turned bottom-up. A file that
// is missing or damaged gives one warning naming it and a placeholder instead: a unit cube with the
// magenta texture. A texture that cannot be read is drawn magenta, with a warning naming it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

class SceneNode;

struct ModelPart {
  std::string name;
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;  // vertices are placed in the model's root space
};

class Model {
 public:
  // Reads the file; never null. `Placeholder()` is true when the file could not be read.
  static std::shared_ptr<Model> Load(const std::filesystem::path& file);

  const std::vector<ModelPart>& Parts() const { return parts_; }
  bool Placeholder() const { return placeholder_; }

  // One child of `parent` (or a root node when null) per part, with a mesh filter and a mesh
  // renderer; returns the node that holds them.
  SceneNode* Instantiate(SceneNode* parent, const std::string& name) const;

  // A unit cube around the origin with flat faces (four vertices each, with UVs and normals),
  // its fronts outside: the placeholder's mesh.
  static std::shared_ptr<Mesh> CubeMesh();

  // The magenta texture missing textures are drawn with (shared, 2 x 2).
  static std::shared_ptr<Texture2D> MissingTexture();

 private:
  std::vector<ModelPart> parts_;
  bool placeholder_ = false;
};

}  // namespace engine
