/*
 * Turns a glTF file into a flat list of mesh and material pairs, and that list into scene nodes.
 * Loading parses the file, then checks its accessors and node tree before any geometry is read; if
 * either step fails, the model becomes a magenta cube. Images and materials are built before the
 * node tree is walked, because each part takes a pointer to its material. The walk bakes node
 * transforms into the vertices, so instantiated parts need none of their own.
 */
#include "engine/render/model.h"

#include <tiny_gltf.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_node.h"

namespace engine {

namespace {

// An accessor with its buffer view and the data of that view's buffer; all null when the
// accessor, its view or its buffer is missing.
struct Stored {
  const tinygltf::Accessor* accessor = nullptr;
  const tinygltf::BufferView* view = nullptr;
  const std::vector<unsigned char>* data = nullptr;
};

// Follows the chain from accessor to view to buffer, checking each index before it is used; a
// negative index means "none" in tinygltf. The result points into the model, so it must not
// outlive the model or a change to its arrays.
Stored Find(const tinygltf::Model& m, int accessorIndex) {
  if (accessorIndex < 0 || accessorIndex >= static_cast<int>(m.accessors.size())) return {};
  const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(accessorIndex)];
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return {};
  const tinygltf::BufferView& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return {};
  return {&a, &view, &m.buffers[static_cast<std::size_t>(view.buffer)].data};
}

// Whether `length` bytes from `offset` lie within `limit` bytes (no sum that could wrap).
bool Within(std::size_t offset, std::size_t length, std::size_t limit) {
  // The first test guards the subtraction, which would wrap for an offset past the limit. With a
  // limit of 100, offset 90 and length 20 fail, as 20 exceeds the 10 bytes left.
  return offset <= limit && length <= limit - offset;
}

// Whether the view lies in its buffer and the accessor's `count` elements of `elementSize`
// bytes, `byteStride` apart, lie in the view. Counts come from the file: nothing is multiplied
// before it is known to fit.
bool FitsInView(const tinygltf::Accessor& a, const tinygltf::BufferView& view,
                const std::vector<unsigned char>& data, std::size_t elementSize) {
  // Comes first because the later tests measure against the view alone and would mean nothing if
  // the view itself left the buffer.
  if (!Within(view.byteOffset, view.byteLength, data.size())) return false;
  // Handled apart because count - 1 below would wrap for an empty accessor.
  if (a.count == 0) return Within(a.byteOffset, 0, view.byteLength);
  // A stride of 0 means tightly packed elements.
  const std::size_t stride = view.byteStride ? view.byteStride : elementSize;
  if (elementSize == 0 || !Within(a.byteOffset, elementSize, view.byteLength)) return false;
  // For a view of 100 bytes, offset 4, elements of 12 and stride 16, the room is 84 and 84 / 16 =
  // 5, so up to 6 elements fit: the last starts at 84 and ends at 96.
  const std::size_t room = view.byteLength - a.byteOffset - elementSize;  // after the first
  return a.count - 1 <= room / stride;
}

// What is wrong with the file's accessors and node tree that the reading below must not meet:
// an accessor or a view outside its buffer, a node reached twice (a cycle, or a second parent);
// none when it is sound.
std::optional<std::string> Problem(const tinygltf::Model& m) {
  for (std::size_t i = 0; i < m.accessors.size(); ++i) {
    const tinygltf::Accessor& a = m.accessors[i];
    if (a.bufferView < 0) continue;  // all zeros: nothing is read
    const Stored stored = Find(m, static_cast<int>(i));
    const int componentSize =
        tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    // The sizes are tested before they are cast and multiplied: the helpers answer -1 for an
    // unknown type, which would become a huge unsigned number.
    if (!stored.accessor || componentSize <= 0 || components <= 0 ||
        !FitsInView(a, *stored.view, *stored.data,
                    static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(components)))
      return "accessor " + std::to_string(i) + " reads outside its buffer";
  }
  std::vector<bool> reached(m.nodes.size(), false);
  // Roots (a node may be a root of several scenes), then their trees.
  std::vector<bool> isRoot(m.nodes.size(), false);
  for (const tinygltf::Scene& scene : m.scenes)
    for (int root : scene.nodes)
      if (root >= 0 && root < static_cast<int>(m.nodes.size()))
        isRoot[static_cast<std::size_t>(root)] = true;
  std::vector<int> pending;
  // Pushing from the flags queues a root once even if two scenes list it; pushed twice, it would
  // be reported below as having two parents.
  for (std::size_t i = 0; i < m.nodes.size(); ++i)
    if (isRoot[i]) pending.push_back(static_cast<int>(i));
  // An explicit stack, so a deep tree does not use up the call stack. A node's children are pushed
  // at most once, so the loop ends even on a cycle. A cycle that no root leads to is not reported,
  // but the walk in Load starts from scene roots and does not enter it.
  while (!pending.empty()) {
    const int index = pending.back();
    pending.pop_back();
    // A child index out of range is passed over here and in the walk, so it costs that child and
    // not the whole model.
    if (index < 0 || index >= static_cast<int>(m.nodes.size())) continue;
    // If nodes 1 and 2 both list node 3 as a child, the second pop of 3 ends up here.
    if (reached[static_cast<std::size_t>(index)])
      return "node " + std::to_string(index) + " is its own ancestor or has two parents";
    reached[static_cast<std::size_t>(index)] = true;
    const std::vector<int>& children = m.nodes[static_cast<std::size_t>(index)].children;
    pending.insert(pending.end(), children.begin(), children.end());
  }
  return std::nullopt;
}

// Decodes an image with tinygltf's own decoder once its bytes are known to lie in the file: an
// image in a buffer view is checked against its buffer first (the decoder is handed the view's
// bytes unchecked). `user` is the model being read, whose buffers are read before its images.
bool LoadCheckedImage(tinygltf::Image* image, const int index, std::string* error,
                      std::string* warning, int width, int height, const unsigned char* bytes,
                      int size, void* user) {
  // A negative view index means the image does not come from a buffer view, and its bytes go
  // straight to the decoder.
  if (image->bufferView >= 0) {
    const auto* m = static_cast<const tinygltf::Model*>(user);
    const auto viewIndex = static_cast<std::size_t>(image->bufferView);
    const tinygltf::BufferView* view =
        viewIndex < m->bufferViews.size() ? &m->bufferViews[viewIndex] : nullptr;
    // Evaluated left to right: the view must exist before its buffer index is read, and that index
    // must be in range before the buffer's size is.
    const bool inside = view && view->buffer >= 0 &&
                        static_cast<std::size_t>(view->buffer) < m->buffers.size() &&
                        Within(view->byteOffset, view->byteLength,
                               m->buffers[static_cast<std::size_t>(view->buffer)].data.size());
    if (!inside) {
      if (error) *error += "image " + std::to_string(index) + " lies outside its buffer";
      return false;
    }
  }
  // The stock decoder takes its user pointer for decoding options, so the model must not be passed
  // on; null selects the defaults.
  return tinygltf::LoadImageData(image, index, error, warning, width, height, bytes, size, nullptr);
}

// The elements of one accessor as floats, `components` per element; empty when it is not a
// float (or normalised integer) accessor of that width or its data leaves the buffer.
std::vector<float> ReadFloats(const tinygltf::Model& m, int accessorIndex, int components) {
  const Stored stored = Find(m, accessorIndex);
  // The width must match exactly: a three-component accessor asked for as four yields an empty
  // result.
  if (!stored.accessor || tinygltf::GetNumComponentsInType(
                              static_cast<std::uint32_t>(stored.accessor->type)) != components)
    return {};
  const tinygltf::Accessor& a = *stored.accessor;
  const tinygltf::BufferView& view = *stored.view;
  const std::vector<unsigned char>& data = *stored.data;
  const int componentSize =
      tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  if (componentSize <= 0) return {};
  const std::size_t elementSize = static_cast<std::size_t>(componentSize) * components;
  // Lets attributes share a view. With positions of 12 bytes interleaved at a stride of 24,
  // element 2 starts 48 bytes after the first.
  const std::size_t stride = view.byteStride ? view.byteStride : elementSize;
  if (!FitsInView(a, view, data, elementSize)) return {};
  const std::size_t start = view.byteOffset + a.byteOffset;
  std::vector<float> out;
  // Reserved after the fit check, which has bounded the count by the size of the view; a wrong
  // count in the file cannot ask for a huge allocation here.
  out.reserve(a.count * static_cast<std::size_t>(components));
  for (std::size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = data.data() + start + stride * i;
    for (int c = 0; c < components; ++c) {
      const unsigned char* q = p + static_cast<std::size_t>(c) * componentSize;
      float v = 0;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
          // Copied bytewise because file data need not be aligned for a float.
          std::memcpy(&v, q, sizeof v);
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          // Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2; the 16-bit case does the same with
          // 65535.
          v = static_cast<float>(*q) / 255.0f;
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          std::uint16_t s = 0;
          std::memcpy(&s, q, sizeof s);
          v = static_cast<float>(s) / 65535.0f;
          break;
        }
        default:
          return {};
      }
      out.push_back(v);
    }
  }
  return out;
}

// Triangle indices; empty when the accessor is unusable.
std::vector<int> ReadIndices(const tinygltf::Model& m, int accessorIndex, std::size_t vertexCount) {
  // Without an index accessor the vertices are used in order, each three in a row forming a
  // triangle.
  if (accessorIndex < 0) {
    std::vector<int> all(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i) all[i] = static_cast<int>(i);
    return all;
  }
  const Stored stored = Find(m, accessorIndex);
  if (!stored.accessor || stored.accessor->type != TINYGLTF_TYPE_SCALAR) return {};
  const tinygltf::Accessor& a = *stored.accessor;
  const tinygltf::BufferView& view = *stored.view;
  const std::vector<unsigned char>& data = *stored.data;
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  // Sizes above 4 must be refused, since the copy below writes that many bytes into a 32-bit
  // value.
  if (size != 1 && size != 2 && size != 4) return {};
  const std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(size);
  if (!FitsInView(a, view, data, static_cast<std::size_t>(size))) return {};
  const std::size_t start = view.byteOffset + a.byteOffset;
  std::vector<int> out(a.count);
  for (std::size_t i = 0; i < a.count; ++i) {
    // Zeroed for each index because a narrow one fills just the low bytes on a little-endian
    // machine: the bytes 34 12 (hex) give 0x1234.
    std::uint32_t v = 0;
    std::memcpy(&v, data.data() + start + stride * i, static_cast<std::size_t>(size));
    // One index past the vertices rejects the whole list, and the caller then skips the primitive.
    if (v >= vertexCount) return {};
    out[i] = static_cast<int>(v);
  }
  return out;
}

glm::mat4 NodeMatrix(const tinygltf::Node& n) {
  // A full matrix takes precedence over separate translation, rotation and scale. Both glTF and
  // glm store it column by column, so element 12 lands in m[3][0], the x translation.
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i)
      m[i / 4][i % 4] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
    return m;
  }
  glm::mat4 t(1.0f), r(1.0f), s(1.0f);
  if (n.translation.size() == 3)
    t = glm::translate(glm::mat4(1.0f),
                       glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first.
  if (n.rotation.size() == 4)
    r = glm::mat4_cast(
        glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                  static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  if (n.scale.size() == 3)
    s = glm::scale(glm::mat4(1.0f), glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  // Applied right to left: scaled by 2 and moved by 5, a point at x = 1 ends at 7. A component the
  // node lacks stays the identity.
  return t * r * s;
}

}  // namespace

std::shared_ptr<Mesh> Model::CubeMesh() {
  std::vector<glm::vec3> v;
  std::vector<glm::vec2> uv;
  std::vector<int> t;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Each of the six faces gets four corners of its own, 24 in all, so that neighbouring faces
  // share neither normals nor texture coordinates.
  for (int a = 0; a < 3; ++a) {
    for (float sign : {-1.0f, 1.0f}) {
      // u and w are the next two axes in cyclic order, halved: for z (a = 2) they are x and y. The
      // cube thus spans -0.5 to 0.5 on each axis.
      const glm::vec3 n = axes[a] * sign, u = axes[(a + 1) % 3] * 0.5f,
                      w = axes[(a + 2) % 3] * 0.5f;
      // Taken before the insertion, so it is the index of the face's first corner.
      const int b = static_cast<int>(v.size());
      v.insert(v.end(), {n * 0.5f - u - w, n * 0.5f + u - w, n * 0.5f + u + w, n * 0.5f - u + w});
      uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
      // The corners run the same way along u and w on both sides, so the negative face needs the
      // reverse triangle order to face outwards too.
      if (sign > 0)
        t.insert(t.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
      else
        t.insert(t.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(v));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(t));
  mesh->RecalculateNormals();
  return mesh;
}

std::shared_ptr<Texture2D> Model::MissingTexture() {
  // One texture shared by all who ask: changing it would change it everywhere it is used.
  static const std::shared_ptr<Texture2D> texture =
      std::make_shared<Texture2D>(2, 2, glm::u8vec4(255, 0, 255, 255));
  return texture;
}

std::shared_ptr<Model> Model::Load(const std::filesystem::path& file) {
  auto model = std::make_shared<Model>();
  tinygltf::TinyGLTF loader;
  tinygltf::Model gltf;
  // Must be set before loading, because images are decoded during the parse. The loader hands the
  // address of gltf to the callback.
  loader.SetImageLoader(&LoadCheckedImage, &gltf);
  std::string error, warning;
  const std::string path = file.string();
  const bool binary = file.extension() == ".glb";
  std::error_code ec;
  // The overload with an error code reports a failed lookup as false instead of throwing. The
  // parser is then not run and the error stays empty, which the warning below words as "no such
  // file".
  bool ok = std::filesystem::is_regular_file(file, ec) &&
            (binary ? loader.LoadBinaryFromFile(&gltf, &error, &warning, path)
                    : loader.LoadASCIIFromFile(&gltf, &error, &warning, path));
  if (ok) {
    if (const std::optional<std::string> problem = Problem(gltf)) {
      error = *problem;
      ok = false;
    }
  }
  // Callers get a model to draw in this case too, not null; the placeholder flag tells it from a
  // loaded one.
  if (!ok) {
    Debug::LogWarning("Could not read the model " + path +
                      (error.empty() ? std::string(": no such file") : ": " + error) +
                      "; drawing a placeholder");
    auto material = std::make_shared<Material>("Unlit/Texture");
    material->SetMainTexture(MissingTexture());
    model->parts_.push_back({"Placeholder", CubeMesh(), material});
    model->placeholder_ = true;
    return model;
  }

  // Materials: base colour and texture; images that could not be read are drawn magenta.
  std::vector<std::shared_ptr<Texture2D>> images(gltf.images.size());
  // One slot per glTF image, in file order, so texture sources can index it directly. No slot is
  // left null after the loop.
  for (std::size_t i = 0; i < gltf.images.size(); ++i) {
    const tinygltf::Image& img = gltf.images[i];
    // Other layouts, such as 16 bits per channel, leave the slot null and so fall through to the
    // magenta texture.
    if (img.component == 4 && img.bits == 8)
      images[i] = Texture2D::FromRgba(img.width, img.height, img.image);
    if (!images[i]) {
      Debug::LogWarning("Could not read the texture " + (img.uri.empty() ? img.name : img.uri) +
                        " of the model " + path + "; drawing it magenta");
      images[i] = MissingTexture();
    }
  }
  std::vector<std::shared_ptr<Material>> materials;
  for (const tinygltf::Material& gm : gltf.materials) {
    const auto& pbr = gm.pbrMetallicRoughness;
    // A material marked unlit (KHR_materials_unlit: a sky, a backdrop) keeps its colours.
    const bool unlit = gm.extensions.count("KHR_materials_unlit") > 0;
    auto material = std::make_shared<Material>(unlit ? "Unlit/Texture" : "Standard");
    if (pbr.baseColorFactor.size() == 4)
      material->SetColor(glm::vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1],
                                   pbr.baseColorFactor[2], pbr.baseColorFactor[3]));
    const int tex = pbr.baseColorTexture.index;
    // A material that names no texture keeps a null one and shows its plain colour; one whose
    // texture has no usable image gets magenta.
    if (tex >= 0 && tex < static_cast<int>(gltf.textures.size())) {
      const int source = gltf.textures[static_cast<std::size_t>(tex)].source;
      material->SetMainTexture(source >= 0 && source < static_cast<int>(images.size())
                                   ? images[static_cast<std::size_t>(source)]
                                   : MissingTexture());
    }
    // Other alpha modes, "MASK" among them, stay in the opaque queue.
    if (gm.alphaMode == "BLEND") material->SetRenderQueue(Material::kTransparentQueue);
    materials.push_back(std::move(material));
  }
  // Shared by the parts of this model whose primitive names no valid material.
  const auto defaultMaterial = std::make_shared<Material>("Standard");

  // glTF's right-handed space mirrored along z: the mirror keeps counter-clockwise-in-glTF
  // faces front-facing as the engine's clockwise ones.
  const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
  bool skipped = false;
  // A std::function because the lambda has to call itself by name.
  std::function<void(int, const glm::mat4&, int)> visit = [&](int index, const glm::mat4& parent,
                                                              int depth) {
    // Roots have depth 0, so nodes down to depth 64 are visited; a deeper one is left out with its
    // subtree, which bounds the recursion.
    if (index < 0 || index >= static_cast<int>(gltf.nodes.size()) || depth > 64) return;
    const tinygltf::Node& node = gltf.nodes[static_cast<std::size_t>(index)];
    const glm::mat4 world = parent * NodeMatrix(node);
    if (node.mesh >= 0 && node.mesh < static_cast<int>(gltf.meshes.size())) {
      const glm::mat4 place = mirror * world;
      // The inverse transpose keeps normals perpendicular under uneven scaling. Stretching x by 2
      // takes the surface direction (1, -1, 0) to (2, -1, 0) and the normal (1, 1, 0) to (0.5, 1,
      // 0), whose dot product is still 0.
      const glm::mat3 normalPlace = glm::transpose(glm::inverse(glm::mat3(place)));
      for (const tinygltf::Primitive& prim :
           gltf.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
        // A mode of -1 means none was given, which glTF defines as triangles.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
          skipped = true;
          continue;
        }
        auto find = [&](const char* name) {
          auto it = prim.attributes.find(name);
          // ReadFloats answers -1 with an empty list, so a missing attribute and an unreadable one
          // are treated alike.
          return it == prim.attributes.end() ? -1 : it->second;
        };
        const std::vector<float> pos = ReadFloats(gltf, find("POSITION"), 3);
        const std::size_t n = pos.size() / 3;
        // Needs the vertex count, so positions are read first; indices are checked against it.
        const std::vector<int> indices = ReadIndices(gltf, prim.indices, n);
        if (n == 0 || indices.size() < 3) {
          skipped = true;
          continue;
        }
        const std::vector<float> nor = ReadFloats(gltf, find("NORMAL"), 3);
        const std::vector<float> tex = ReadFloats(gltf, find("TEXCOORD_0"), 2);
        std::vector<float> col = ReadFloats(gltf, find("COLOR_0"), 4);
        std::vector<glm::vec3> v(n), normals;
        std::vector<glm::vec2> uv;
        std::vector<glm::vec4> colours;
        for (std::size_t i = 0; i < n; ++i)
          v[i] = glm::vec3(place * glm::vec4(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2], 1.0f));
        // Normals, texture coordinates and colours are optional and taken when there is exactly
        // one per vertex; otherwise their list stays empty.
        if (nor.size() == n * 3)
          for (std::size_t i = 0; i < n; ++i)
            normals.push_back(glm::normalize(
                normalPlace * glm::vec3(nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2])));
        // glTF measures v from the top of the image, so it is flipped: 0.25 becomes 0.75.
        if (tex.size() == n * 2)
          for (std::size_t i = 0; i < n; ++i) uv.emplace_back(tex[i * 2], 1.0f - tex[i * 2 + 1]);
        if (col.size() == n * 4)
          for (std::size_t i = 0; i < n; ++i)
            colours.emplace_back(col[i * 4], col[i * 4 + 1], col[i * 4 + 2], col[i * 4 + 3]);
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices(std::move(v));
        mesh->SetUV(std::move(uv));
        mesh->SetColors(std::move(colours));
        // Rounds down to whole triangles: of 8 indices, 8 / 3 * 3 = 6 are kept.
        mesh->SetTriangles(
            std::vector<int>(indices.begin(), indices.begin() + (indices.size() / 3) * 3));
        if (normals.empty())
          mesh->RecalculateNormals();
        else
          mesh->SetNormals(std::move(normals));
        const bool hasMaterial =
            prim.material >= 0 && prim.material < static_cast<int>(materials.size());
        // A mesh used by two nodes is converted for each, since its vertices carry the node's
        // placement.
        model->parts_.push_back(
            {node.name, std::move(mesh),
             hasMaterial ? materials[static_cast<std::size_t>(prim.material)] : defaultMaterial});
      }
    }
    // Children get the unmirrored matrix; passing on the mirrored one would flip z again at each
    // level.
    for (int child : node.children) visit(child, world, depth + 1);
  };
  // Falls back to the first scene when the file names no default. A file without scenes gives a
  // model with no parts, which is not marked as a placeholder.
  const int sceneIndex = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
  if (sceneIndex < static_cast<int>(gltf.scenes.size()))
    for (int root : gltf.scenes[static_cast<std::size_t>(sceneIndex)].nodes)
      visit(root, glm::mat4(1.0f), 0);
  if (skipped) Debug::LogWarning("The model " + path + " has primitives that are not drawn");
  return model;
}

SceneNode* Model::Instantiate(SceneNode* parent, const std::string& name) const {
  SceneNode* root = SceneNode::Create(name, parent);
  // Parts become direct children of the root whatever the file's hierarchy was. Instances are
  // given the model's own mesh and material pointers, not copies, so editing a shared material
  // affects them all.
  for (const ModelPart& part : parts_) {
    SceneNode* node = SceneNode::Create(part.name.empty() ? "Part" : part.name, root);
    node->AddComponent<MeshFilter>()->SetSharedMesh(part.mesh);
    node->AddComponent<MeshRenderer>()->SetSharedMaterial(part.material);
  }
  return root;
}

}  // namespace engine
