// The engine's own asset fields (sprites, textures, meshes, materials, fonts, render textures)
// read by path from scene data, from the resources, a bundle or a model file's sub-assets, and
// shared, not copied, by a clone, so that the clone draws like its original.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content_folder.h"
#include "engine/assets/asset_loaders.h"
#include "engine/assets/scene_data.h"
#include "engine/audio/audio_source.h"
#include "engine/core/clone.h"
#include "engine/core/scene_node.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"

namespace {

using namespace engine;

// One triangle with its buffer inline (positions, then indices), in a red material.
std::string TriangleGltf() {
  // Nine floats take 36 bytes and four 16-bit indices take 8, which gives the 44 bytes stated in
  // the JSON. The fourth index is padding: the second buffer view covers only 6 bytes, the three
  // indices of the triangle.
  const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::uint16_t indices[] = {0, 1, 2, 0};
  // The arrays are copied in the byte order of the machine, which has to be little-endian, as glTF
  // buffers are.
  std::string bytes(sizeof positions + sizeof indices, '\0');
  std::memcpy(bytes.data(), positions, sizeof positions);
  std::memcpy(bytes.data() + sizeof positions, indices, sizeof indices);
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string base64;
  // Base64: three bytes form a 24-bit number that is written as four digits of six bits. The casts
  // to an unsigned byte matter, since 1.0f contains the byte 0x80, which as a signed char would
  // turn negative and set all the higher bits.
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<std::uint8_t>(bytes[i + 2]);
    base64 += kDigits[(n >> 18) & 63];
    base64 += kDigits[(n >> 12) & 63];
    // 44 bytes are 14 full groups and 2 bytes over, so the last group has three digits and one
    // '='.
    base64 += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    base64 += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  // Only the node has a name, Leaf; the mesh has none. A test below finds the mesh as "#Leaf"
  // through it, so renaming the node breaks that test.
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "Leaf", "mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
    "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
    "buffers": [{"uri": "data:application/octet-stream;base64,)" +
         base64 + R"(", "byteLength": 44}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                    {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                   "min": [0, 0, 0], "max": [1, 1, 0]},
                  {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
}

class EngineAssetFieldsTest : public assettest::ContentFolderTest {
 protected:
  // Lays out one file for each source of assets: a picture, a model with parts and a render
  // texture below Resources, and a bundle whose sprite gives a border but no rect.
  EngineAssetFieldsTest() {
    WritePng("Resources/UI/eco.png", 4, 4, {10, 20, 30, 255}, {255, 0, 0, 255});
    Write("Resources/Models/leaf.gltf", TriangleGltf());
    Write("Resources/RenderTextures/Map.json", R"({"width": 64, "height": 32})");
    WritePng("StreamingAssets/AssetBundles/icons/atlas.png", 8, 8, {0, 0, 255, 255},
             {0, 0, 255, 255});
    Write("StreamingAssets/AssetBundles/icons/manifest.json", R"({"assets": {
      "Panel": {"kind": "sprite", "file": "atlas.png", "border": [2, 2, 2, 2]}}})");
  }

  // Returns the first root, or null after recording a failure when the document does not parse, so
  // callers check for null before using it. The first error is read only if there is one, because
  // the list is empty otherwise.
  SceneNode* Build(const std::string& document) {
    SceneData data = SceneData::Parse(document);
    EXPECT_TRUE(data.Ok()) << (data.Ok() ? "" : data.Errors()[0]);
    if (!data.Ok()) return nullptr;
    return data.Instantiate().roots.at(0);
  }
};

TEST_F(EngineAssetFieldsTest, EveryAssetFieldReadsItsPathAndAClonesSharesTheAsset) {
  // Shows three forms of path: a resource without its extension, a model file with its extension
  // and a part after '#', and "bundle:" with a bundle and an asset name. Nothing opens the bundle
  // beforehand, so the field has to do it. "UI/eco" serves both a sprite field and a texture
  // field; the type of the field decides which asset it becomes.
  SceneNode* root = Build(R"({"nodes": [{"name": "Root", "children": [
    {"name": "Leaf", "components": [
      {"class": "MeshFilter", "fields": {"sharedMesh": "Models/leaf.gltf#Mesh0"}},
      {"class": "MeshRenderer", "fields": {"sharedMaterial": "Models/leaf.gltf#Material0",
                                           "sortingOrder": 3}}]},
    {"name": "Badge", "components": [
      {"class": "SpriteRenderer", "fields": {"sprite": "UI/eco", "color": [1, 0.5, 0.25, 1],
                                             "flipX": true}}]},
    {"name": "Eye", "components": [
      {"class": "Camera", "fields": {"targetTexture": "RenderTextures/Map"}},
      {"class": "Light", "fields": {"color": [1, 0.9, 0.8], "intensity": 2}}]},
    {"name": "Panel", "rectTransform": {}, "components": [
      {"class": "Engine.UI.Image", "fields": {"m_Sprite": "bundle:icons/Panel"}},
      {"class": "Engine.UI.Text", "enabled": false, "fields": {"m_Text": "Hi"}}]},
    {"name": "Picture", "rectTransform": {}, "components": [
      {"class": "Engine.UI.RawImage", "fields": {"m_Texture": "UI/eco"}}]}]}]})");
  ASSERT_NE(root, nullptr);
  // Cloned before any getter is called on the original, so the checks on the original cannot
  // prepare anything for the clone.
  SceneNode* copy = Instantiate(root);

  auto* filter = root->FindChild("Leaf")->GetComponent<MeshFilter>();
  auto* renderer = root->FindChild("Leaf")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(filter->SharedMesh());
  EXPECT_EQ(filter->SharedMesh()->Vertices().size(), 3u);
  ASSERT_TRUE(renderer->SharedMaterial());
  // The base colour factor of the material inside the model file.
  EXPECT_EQ(renderer->SharedMaterial()->Color(), glm::vec4(1, 0, 0, 1));
  auto* sprite = root->FindChild("Badge")->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(sprite->GetSprite());
  auto* camera = root->FindChild("Eye")->GetComponent<Camera>();
  ASSERT_TRUE(camera->TargetTexture());
  EXPECT_EQ(camera->TargetTexture()->Width(), 64);
  auto* image = root->FindChild("Panel")->GetComponent<Image>();
  ASSERT_TRUE(image->GetSprite());
  // The border comes from the bundle manifest, which shows that the sprite was built from its
  // entry and not from the bare picture.
  EXPECT_EQ(image->GetSprite()->Border(), glm::vec4(2, 2, 2, 2));
  ASSERT_TRUE(root->FindChild("Picture")->GetComponent<RawImage>()->GetTexture());

  // The clone holds the same assets and the same values.
  EXPECT_EQ(copy->FindChild("Leaf")->GetComponent<MeshFilter>()->SharedMesh(),
            filter->SharedMesh());
  // The assets are compared as pointers, so an equal copy would fail; plain values such as the
  // sorting order are compared with what the document says.
  auto* copiedRenderer = copy->FindChild("Leaf")->GetComponent<MeshRenderer>();
  EXPECT_EQ(copiedRenderer->SharedMaterial(), renderer->SharedMaterial());
  EXPECT_EQ(copiedRenderer->SortingOrder(), 3);
  auto* copiedSprite = copy->FindChild("Badge")->GetComponent<SpriteRenderer>();
  EXPECT_EQ(copiedSprite->GetSprite(), sprite->GetSprite());
  EXPECT_EQ(copiedSprite->Color(), glm::vec4(1, 0.5f, 0.25f, 1));
  EXPECT_TRUE(copiedSprite->FlipX());
  EXPECT_EQ(copy->FindChild("Eye")->GetComponent<Camera>()->TargetTexture(),
            camera->TargetTexture());
  auto* copiedLight = copy->FindChild("Eye")->GetComponent<Light>();
  EXPECT_EQ(copiedLight->Color(), glm::vec3(1, 0.9f, 0.8f));
  EXPECT_EQ(copiedLight->Intensity(), 2.0f);
  EXPECT_EQ(copy->FindChild("Panel")->GetComponent<Image>()->GetSprite(), image->GetSprite());
  EXPECT_EQ(copy->FindChild("Picture")->GetComponent<RawImage>()->GetTexture(),
            root->FindChild("Picture")->GetComponent<RawImage>()->GetTexture());
}

TEST_F(EngineAssetFieldsTest, PathsThatServeNothingAreErrorsOfTheDocument) {
  struct Case {
    const char* component;
    const char* field;
    const char* path;
  };
  // Each case spoils one part of a path that is otherwise well formed. The bundle paths lack the
  // asset, lack the bundle, and climb out of the bundle folder; the last two sprite paths ask for
  // a part of a picture and climb out of the resources.
  const Case cases[] = {
      {"MeshFilter", "sharedMesh", "Models/leaf.gltf#Mesh1"},        // no second mesh
      {"MeshFilter", "sharedMesh", "Models/leaf.gltf"},              // a file is not a mesh
      {"MeshRenderer", "sharedMaterial", "Models/leaf.gltf#Leaf0"},  // no such part
      {"SpriteRenderer", "sprite", "bundle:icons/None"},
      {"SpriteRenderer", "sprite", "bundle:none/Panel"},
      {"SpriteRenderer", "sprite", "bundle:../icons/Panel"},
      {"SpriteRenderer", "sprite", "UI/eco#Mesh0"},
      {"SpriteRenderer", "sprite", "../UI/eco"},
      {"Camera", "targetTexture", "UI/eco"},  // a picture is not a render texture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SceneData data = SceneData::Parse(std::string(R"({"nodes": [{"name": "N", "components": [
        {"class": ")") + c.component + R"(", "fields": {")" +
                                      c.field + R"(": ")" + c.path + R"("}}]}]})");
    // The failure has to come from Parse, so a document with a bad path never gets as far as
    // building nodes.
    ASSERT_FALSE(data.Ok());
    EXPECT_NE(data.Errors()[0].find("no asset"), std::string::npos) << data.Errors()[0];
  }
}

// Content that a file lost or damaged on the device must not keep from loading: a model drawn
// as the placeholder, a sound left silent, each with a warning naming it.
TEST_F(EngineAssetFieldsTest, AMissingOrDamagedModelOrSoundWarnsAndStandsIn) {
  // The broken files exist with unreadable content, while the "none" paths below have no file at
  // all. Both must behave alike.
  Write("Resources/Models/broken.glb", "not a model");
  Write("Resources/Audio/broken.wav", "not a sound");
  // A lost or damaged model leaves the document valid, whereas asking a readable model for a part
  // it lacks is an error in the test above. Keep the two apart when changing how parts are
  // resolved.
  for (const char* model : {"Models/broken.glb", "Models/none.gltf"}) {
    SCOPED_TRACE(model);
    // Made anew for each path, so a warning from the previous model cannot satisfy the checks for
    // this one.
    LogCapture log;
    SceneNode* root = Build(std::string(R"({"nodes": [{"name": "Tree", "components": [
        {"class": "MeshFilter", "fields": {"sharedMesh": ")") +
                            model + R"(#Mesh0"}},
        {"class": "MeshRenderer", "fields": {"sharedMaterial": ")" +
                            model + R"(#Material0"}}]}]})");
    ASSERT_NE(root, nullptr);
    const auto& mesh = root->GetComponent<MeshFilter>()->SharedMesh();
    ASSERT_NE(mesh, nullptr);
    // Compares vertex counts, not pointers, so the placeholder may be the shared cube or a copy of
    // it.
    EXPECT_EQ(mesh->Vertices().size(), Model::CubeMesh()->Vertices().size());
    EXPECT_TRUE(log.Contains(LogType::Warning, std::string(model) + ": "));
    EXPECT_TRUE(log.Contains(LogType::Warning, "drawing a placeholder"));
  }
  // Sound paths leave out the extension, while the model paths above keep it.
  for (const char* sound : {"Audio/broken", "Audio/none"}) {
    SCOPED_TRACE(sound);
    LogCapture log;
    SceneNode* root = Build(std::string(R"({"nodes": [{"name": "Music", "components": [
        {"class": "Engine.AudioSource", "fields": {"clip": ")") +
                            sound + R"("}}]}]})");
    ASSERT_NE(root, nullptr);
    // A sound gets no placeholder: the component is built all the same, with a null clip.
    EXPECT_EQ(root->GetComponent<AudioSource>()->Clip(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Warning, std::string("the sound '") + sound + "'"));
  }
}

TEST_F(EngineAssetFieldsTest, AMeshIsFoundByItsPartNameAndTheModelIsReadOnce) {
  auto byIndex = AssetRef<Mesh>::Load("Models/leaf.gltf#Mesh0");
  auto byName = AssetRef<Mesh>::Load("Models/leaf.gltf#Leaf");
  ASSERT_TRUE(byIndex);
  // The check above makes sure that byIndex is set; without it two empty references would count as
  // equal.
  EXPECT_EQ(byIndex.Get(), byName.Get());
  // Both references hold one object, yet each keeps the path it was loaded with, so comparing
  // paths does not tell whether two references share an asset.
  EXPECT_EQ(byName.Path(), "Models/leaf.gltf#Leaf");
}

TEST_F(EngineAssetFieldsTest, AFontPathLoadsTheFontBelowTheResources) {
  const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // The test needs a real font file from the system, so it is skipped where that is not installed.
  if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "no DejaVu Sans on this machine";
  // copy_file does not create missing folders, so the target folder has to be made first.
  std::filesystem::create_directories(folder_ / "Resources/Fonts");
  std::filesystem::copy_file(dejavu, folder_ / "Resources/Fonts/Sans.ttf");
  SceneNode* root = Build(R"({"nodes": [{"name": "Label", "rectTransform": {}, "components": [
      {"class": "Engine.UI.Text", "fields": {"m_Font": "Fonts/Sans", "m_Text": "Hi"}}]}]})");
  ASSERT_NE(root, nullptr);
  auto* text = root->GetComponent<Text>();
  EXPECT_FALSE(text->GetFont()->IsStandIn());
  EXPECT_EQ(Instantiate(root)->GetComponent<Text>()->GetFont(), text->GetFont());
  // A font path without a file is an error of the document, unlike a lost model or sound, which
  // only warns.
  EXPECT_FALSE(SceneData::Parse(R"({"nodes": [{"name": "L", "rectTransform": {}, "components": [
      {"class": "Engine.UI.Text", "fields": {"m_Font": "Fonts/Serif"}}]}]})")
                   .Ok());
}

}  // namespace
