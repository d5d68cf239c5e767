/*
 * Checks the model loader against a one-triangle glTF written to a temporary folder.
 * TriangleBuffer supplies the binary data and TriangleGltf the JSON that describes it; Edited
 * derives variants by replacing text. The fixture writes tri.bin up front and the tests add their
 * own model files beside it. Good input is compared with hand-worked engine values, and bad input
 * must end in a placeholder and one warning.
 */
#include "engine/render/model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/testing/headless_app.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// One triangle: positions (float), texture coordinates (float), indices (unsigned short).
std::vector<char> TriangleBuffer() {
  // The blocks lie back to back: 9 floats take 36 bytes, 6 floats 24 and 3 indices 6. These give
  // the offsets 0, 36 and 60 and the total of 66 that the JSON states, so a change here needs the
  // same change there.
  const float positions[] = {0, 0, 1, 1, 0, 1, 0, 2, 1};
  const float uv[] = {0, 0, 1, 0, 0, 0.25f};
  const std::uint16_t indices[] = {0, 1, 2};
  std::vector<char> b(sizeof positions + sizeof uv + sizeof indices);
  std::memcpy(b.data(), positions, sizeof positions);
  std::memcpy(b.data() + sizeof positions, uv, sizeof uv);
  std::memcpy(b.data() + sizeof positions + sizeof uv, indices, sizeof indices);
  return b;
}

// The triangle's glTF, its node moved by (0, 0, 2); `image` is the texture's file name.
std::string TriangleGltf(const std::string& image) {
  // The raw string is split once, to insert the image name. Other tests find and replace exact
  // pieces of this text, spacing included, so rewording it can break them.
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "Tri", "mesh": 0, "translation": [0, 0, 2]}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1},
                                "indices": 2, "material": 0}]}],
    "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.25, 1, 1],
                                            "baseColorTexture": {"index": 0}}}],
    "textures": [{"source": 0}], "images": [{"uri": ")" +
         image + R"("}],
    "buffers": [{"uri": "tri.bin", "byteLength": 66}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                    {"buffer": 0, "byteOffset": 36, "byteLength": 24},
                    {"buffer": 0, "byteOffset": 60, "byteLength": 6}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                   "min": [0, 0, 1], "max": [1, 2, 1]},
                  {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC2"},
                  {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
}

// The triangle's glTF with texts replaced, in pairs of what and by what.
template <class... Texts>
std::string Edited(const Texts&... pairs) {
  std::string s = TriangleGltf("x.png");
  const std::string texts[] = {pairs...};
  // Replaces the first match only, and later pairs see the result of earlier ones. A text that is
  // not found fails the test, since otherwise the unedited model would be loaded and the case
  // would check nothing.
  for (std::size_t i = 0; i + 1 < sizeof...(pairs); i += 2) {
    const std::size_t at = s.find(texts[i]);
    if (at == std::string::npos)
      ADD_FAILURE() << "no " << texts[i];
    else
      s.replace(at, texts[i].size(), texts[i + 1]);
  }
  return s;
}

class ModelTest : public ::testing::Test {
 protected:
  // A folder of its own per process: each test runs in its own process, and they run at once.
  ModelTest()
      : dir_(fs::temp_directory_path() / ("orlin_model_test-" + std::to_string(::getpid()))) {
    // Process ids are reused, so a folder left by an earlier run is removed first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::vector<char> b = TriangleBuffer();
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test loads it.
    std::ofstream(dir_ / "tri.bin", std::ios::binary).write(b.data(), static_cast<long>(b.size()));
  }
  ~ModelTest() override { fs::remove_all(dir_); }
  // Returns the path so a call can be passed straight to Model::Load.
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }
  HeadlessApp app_;
  fs::path dir_;
};

TEST_F(ModelTest, ReadsMeshesMaterialsAndPlacementIntoTheEngineSpace) {
  // The image is deliberately absent: the model itself must still load, with only its texture
  // replaced.
  auto model = Model::Load(Write("tri.gltf", TriangleGltf("missing.png")));
  ASSERT_FALSE(model->Placeholder());
  ASSERT_EQ(model->Parts().size(), 1u);
  const ModelPart& part = model->Parts()[0];
  EXPECT_EQ(part.name, "Tri");
  // Moved to z = 3, then mirrored along z.
  const std::vector<glm::vec3> expected = {{0, 0, -3}, {1, 0, -3}, {0, 2, -3}};
  // The node's translation is already applied to the vertices: z 1 + 2 = 3, then -3 after
  // mirroring. The indices keep the file's order.
  EXPECT_EQ(part.mesh->Vertices(), expected);
  EXPECT_EQ(part.mesh->Triangles(), (std::vector<int>{0, 1, 2}));
  // Texture rows turned bottom-up.
  EXPECT_EQ(part.mesh->UV()[2], glm::vec2(0, 0.75f));
  // The file has no normals, so the loader has to supply one per vertex.
  ASSERT_EQ(part.mesh->Normals().size(), 3u);
  EXPECT_EQ(part.material->Color(), glm::vec4(0.5f, 0.25f, 1, 1));
  EXPECT_TRUE(part.material->IsLit());
  // The texture file is missing: magenta, with one warning naming it.
  EXPECT_EQ(part.material->MainTexture(), Model::MissingTexture());
  // The count shows that the missing image is the only thing warned about.
  EXPECT_EQ(app_.Log().Count(LogType::Warning), 1u);
  EXPECT_TRUE(app_.Log().Contains(LogType::Warning, "missing.png"));

  SceneNode* root = model->Instantiate(nullptr, "Model");
  // The single part becomes a child of the new root, and that child carries the renderer.
  ASSERT_EQ(root->GetTransform()->ChildCount(), 1u);
  EXPECT_NE(root->GetTransform()->GetChild(0)->Node()->GetComponent<MeshRenderer>(), nullptr);
}

// A material with the unlit extension draws its colours as they are; the others are lit.
TEST_F(ModelTest, AnUnlitMaterialIsNotLit) {
  // The edit puts the extension at the front of the existing material, so its base colour is still
  // there to be checked.
  auto model = Model::Load(
      Write("unlit.gltf", Edited(R"("materials": [{)",
                                 R"("materials": [{"extensions": {"KHR_materials_unlit": {}}, )")));
  ASSERT_FALSE(model->Placeholder());
  const Material& material = *model->Parts()[0].material;
  EXPECT_FALSE(material.IsLit());
  EXPECT_EQ(material.Color(), glm::vec4(0.5f, 0.25f, 1, 1));
}

TEST_F(ModelTest, MissingOrDamagedFilesGiveOneWarningAndAPlaceholder) {
  // The files are written while this table is built, before the loop starts. In the wrapping case
  // the count is 2^62 + 1; at 12 bytes per position the size is 3 * 2^64 + 12, which wraps to 12
  // in 64 bits and would seem to fit the 36-byte view. In the image case the added view begins at
  // byte 1000000 of a 66-byte buffer. The cyclic node lists index 0, itself, as its child.
  const std::pair<const char*, fs::path> cases[] = {
      {"missing", dir_ / "nothing.gltf"},
      {"not JSON", Write("broken.gltf", "{\"asset\": ")},
      {"a buffer that is not there", Write("nobuffer.gltf",
                                           [] {
                                             std::string s = TriangleGltf("x.png");
                                             // The two names have the same length, so the JSON
                                             // stays valid and just points to a file that was
                                             // never written.
                                             return s.replace(s.find("tri.bin"), 7, "gone.bin");
                                           }())},
      {"a damaged binary", Write("damaged.glb", "glTF\x02garbage")},
      // Hostile counts and references: bounded by the buffer, checked before any use.
      {"a count that wraps the bounds",
       Write("hugecount.gltf", Edited("\"count\": 3, \"type\": \"VEC3\"",
                                      "\"count\": 4611686018427387905, \"type\": \"VEC3\""))},
      {"an image outside its buffer",
       Write("imageview.gltf", Edited(R"("images": [{"uri": "x.png"}])",
                                      R"("images": [{"bufferView": 3, "mimeType": "image/png"}])",
                                      R"({"buffer": 0, "byteOffset": 60, "byteLength": 6}])",
                                      R"({"buffer": 0, "byteOffset": 60, "byteLength": 6},
                       {"buffer": 0, "byteOffset": 1000000, "byteLength": 4096}])"))},
      {"a node that is its own child",
       Write("cycle.gltf", Edited(R"("translation": [0, 0, 2]})",
                                  R"("translation": [0, 0, 2], "children": [0]})"))},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    // Cleared for each case, so the count below covers a single load.
    app_.Log().Clear();
    auto model = Model::Load(file);
    EXPECT_TRUE(model->Placeholder());
    // Stops the test here if there is no part, because the next lines index the first one.
    ASSERT_EQ(model->Parts().size(), 1u);
    EXPECT_EQ(model->Parts()[0].material->MainTexture(), Model::MissingTexture());
    // The placeholder has geometry, so a model that failed to load can still be seen.
    EXPECT_FALSE(model->Parts()[0].mesh->Vertices().empty());
    EXPECT_EQ(app_.Log().Count(LogType::Warning), 1u);
    EXPECT_TRUE(app_.Log().Contains(LogType::Warning, file.filename().string()));
  }
}

}  // namespace
}  // namespace engine
