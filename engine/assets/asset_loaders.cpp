#include "engine/assets/asset_loaders.h"

#include <charconv>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_paths.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_materials.h"
#include "engine/render/model.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/runtime/registry_json_reader.h"
#include "engine/ui/text/font.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBundlePrefix = "bundle:";
constexpr std::string_view kBundleFolder = "AssetBundles/";

// What the loaders keep per path: files read once are shared by every reference.
struct Caches {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Model>, std::less<>> models;
  std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
  std::map<std::string, std::shared_ptr<RenderTexture>, std::less<>> renderTextures;
  // Assets read field by field from a JSON file, by class and path.
  std::map<std::string, std::shared_ptr<Object>, std::less<>> fieldAssets;
  void Clear() {
    std::lock_guard lock(mutex);
    models.clear();
    fonts.clear();
    renderTextures.clear();
    fieldAssets.clear();
  }
};
Caches& TheCaches() {
  static Caches* caches = new Caches;  // never destroyed
  return *caches;
}
[[maybe_unused]] const bool g_clearedOnReset = [] {
  Engine::AddResetHook([] { TheCaches().Clear(); });
  return true;
}();

// The file below Resources, or empty (with an error) when it does not stay inside.
fs::path ResourceFile(std::string_view name) {
  const fs::path folder = Resources::Folder();
  fs::path file = folder / std::string(name);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return {};
  if (!IsInsideFolder(file, folder)) {
    Debug::LogError("Asset file '" + std::string(name) + "' lies outside the resources.");
    return {};
  }
  return file;
}

template <class T>
std::shared_ptr<T> FromBundle(const AssetPath& path) {
  std::shared_ptr<AssetBundle> bundle =
      AssetBundle::LoadFromFile(std::string(kBundleFolder) + path.bundle);
  if (!bundle) return nullptr;
  return std::const_pointer_cast<T>(bundle->LoadAsset<std::remove_const_t<T>>(path.name));
}

// A plain resource or a bundle asset of a kind the resources know.
template <class T>
std::shared_ptr<T> LoadPlain(const AssetPath& path) {
  if (!path.sub.empty()) return nullptr;
  if (!path.bundle.empty()) return FromBundle<T>(path);
  return std::const_pointer_cast<T>(Resources::Load<std::remove_const_t<T>>(path.name));
}

std::shared_ptr<Model> LoadModel(const std::string& name) {
  Caches& c = TheCaches();
  {
    std::lock_guard lock(c.mutex);
    if (auto it = c.models.find(name); it != c.models.end()) return it->second;
  }
  // A missing or damaged model file is drawn as the placeholder (its load warns once, naming
  // the file), so a scene or archetype that uses it still loads; a name outside the resources
  // is refused.
  const fs::path folder = Resources::Folder();
  if (folder.empty()) return nullptr;
  const fs::path file = folder / name;
  if (!IsInsideFolder(file, folder)) {
    Debug::LogError("Asset file '" + name + "' lies outside the resources.");
    return nullptr;
  }
  std::shared_ptr<Model> model = Model::Load(file);
  std::lock_guard lock(c.mutex);
  return c.models.emplace(name, std::move(model)).first->second;
}

// The model part a sub-asset name picks: "<prefix><index>" or a part's own name.
const ModelPart* FindPart(const Model& model, std::string_view sub, std::string_view prefix) {
  const auto& parts = model.Parts();
  // The placeholder stands in for every part of the model it replaces.
  if (model.Placeholder()) return parts.empty() ? nullptr : &parts.front();
  if (sub.starts_with(prefix)) {
    std::size_t index = 0;
    const char* first = sub.data() + prefix.size();
    const char* last = sub.data() + sub.size();
    auto [end, ec] = std::from_chars(first, last, index);
    if (ec == std::errc() && end == last && first != last)
      return index < parts.size() ? &parts[index] : nullptr;
  }
  for (const ModelPart& part : parts)
    if (part.name == sub) return &part;
  return nullptr;
}

template <class T, std::shared_ptr<T> ModelPart::*Member>
std::shared_ptr<T> LoadModelPart(const AssetPath& path, std::string_view prefix) {
  if (path.sub.empty() || !path.bundle.empty()) return nullptr;
  std::shared_ptr<Model> model = LoadModel(path.name);
  if (!model) return nullptr;
  const ModelPart* part = FindPart(*model, path.sub, prefix);
  return part ? part->*Member : nullptr;
}

std::shared_ptr<Mesh> LoadMesh(const AssetPath& path) {
  return LoadModelPart<Mesh, &ModelPart::mesh>(path, "Mesh");
}
std::shared_ptr<Material> LoadMaterial(const AssetPath& path) {
  return LoadModelPart<Material, &ModelPart::material>(path, "Material");
}

std::shared_ptr<Font> LoadFont(const AssetPath& path) {
  if (!path.bundle.empty() || !path.sub.empty()) return nullptr;
  Caches& c = TheCaches();
  {
    std::lock_guard lock(c.mutex);
    if (auto it = c.fonts.find(path.name); it != c.fonts.end()) return it->second;
  }
  for (const char* suffix : {".ttf", ".otf"}) {
    const fs::path file = ResourceFile(path.name + suffix);
    if (file.empty()) continue;
    std::string error;
    std::shared_ptr<Font> font = Font::Load(file.string(), error);
    if (!font) {
      Debug::LogError("Font '" + path.name + "' not loaded: " + error);
      return nullptr;
    }
    std::lock_guard lock(c.mutex);
    return c.fonts.emplace(path.name, std::move(font)).first->second;
  }
  return nullptr;
}

std::shared_ptr<RenderTexture> LoadRenderTexture(const AssetPath& path) {
  if (!path.bundle.empty() || !path.sub.empty()) return nullptr;
  Caches& c = TheCaches();
  {
    std::lock_guard lock(c.mutex);
    if (auto it = c.renderTextures.find(path.name); it != c.renderTextures.end()) return it->second;
  }
  std::shared_ptr<JsonAsset> json = Resources::Load<JsonAsset>(path.name);
  if (!json) return nullptr;
  const nlohmann::json& size = json->Json();
  auto side = [&](const char* key) -> int {
    auto it = size.find(key);
    return it != size.end() && it->is_number_integer() ? it->get<int>() : 0;
  };
  if (!size.is_object() || side("width") <= 0 || side("height") <= 0) {
    Debug::LogError("Render texture '" + path.name +
                    "' needs positive integers \"width\" and \"height\".");
    return nullptr;
  }
  auto texture = std::make_shared<RenderTexture>(side("width"), side("height"));
  texture->SetName(path.name);
  std::lock_guard lock(c.mutex);
  return c.renderTextures.emplace(path.name, std::move(texture)).first->second;
}

// A mixer group is a sub-asset of its mixer ("Audio/Mix#Sfx", also in bundles); the reference
// keeps the mixer alive.
std::shared_ptr<AudioMixerGroup> LoadMixerGroup(const AssetPath& path) {
  if (path.sub.empty()) return nullptr;
  AssetPath mixerPath = path;
  mixerPath.sub.clear();
  std::shared_ptr<AudioMixer> mixer = LoadPlain<AudioMixer>(mixerPath);
  AudioMixerGroup* group = mixer ? mixer->FindGroup(path.sub) : nullptr;
  return group ? std::shared_ptr<AudioMixerGroup>(mixer, group) : nullptr;
}

// Reads an asset file's keys as the fields of its class, strictly: a key that names no field or
// a value of the wrong kind is an error of the file.
class AssetFieldReader final : public RegistryJsonReader {
 public:
  AssetFieldReader() : RegistryJsonReader(JsonReadPolicy{}) {}
  std::string errors;

 protected:
  bool Fail(const std::string& path, JsonReadFault, const std::string& message) override {
    errors += "\n  field '" + path + "': " + message;
    return false;
  }
  const char* DocumentKind() const override { return "an asset file"; }
};

// An asset whose file (a JSON resource or bundle asset) is an object of its fields: physics
// materials. One object per path, shared by every reference.
template <class T>
std::shared_ptr<T> LoadFieldAsset(const AssetPath& path) {
  if (!path.sub.empty()) return nullptr;
  const ClassInfo& cls = ClassOf<T>();
  const std::string key = cls.FullName() + "|" + path.bundle + "|" + path.name;
  Caches& c = TheCaches();
  {
    std::lock_guard lock(c.mutex);
    if (auto it = c.fieldAssets.find(key); it != c.fieldAssets.end())
      return std::static_pointer_cast<T>(it->second);
  }
  std::shared_ptr<JsonAsset> file = LoadPlain<JsonAsset>(path);
  if (!file) return nullptr;
  AssetFieldReader reader;
  auto asset = std::make_shared<T>();
  if (!file->Json().is_object()) {
    reader.errors = "\n  expected an object of its fields";
  } else {
    reader.ReadClassFields(cls, file->Json(), asset.get(), "");
  }
  if (!reader.errors.empty()) {
    Debug::LogError("Asset '" + path.name + "' is not a " + cls.ShortName() + ":" + reader.errors);
    return nullptr;
  }
  asset->SetName(path.name);
  std::lock_guard lock(c.mutex);
  return std::static_pointer_cast<T>(c.fieldAssets.emplace(key, std::move(asset)).first->second);
}

// A shader is one of the renderer's, by name.
std::shared_ptr<Shader> LoadShader(const AssetPath& path) {
  return path.bundle.empty() && path.sub.empty() ? Shader::Find(path.name) : nullptr;
}

// A texture field takes a picture (Texture2D) or a render texture.
std::shared_ptr<Texture> LoadTexture(const AssetPath& path) {
  if (std::shared_ptr<Texture2D> picture = LoadPlain<Texture2D>(path)) return picture;
  return LoadRenderTexture(path);
}

}  // namespace

std::optional<AssetPath> AssetLoaders::Split(std::string_view text) {
  AssetPath path;
  if (text.starts_with(kBundlePrefix)) {
    text.remove_prefix(kBundlePrefix.size());
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    path.bundle = std::string(text.substr(0, slash));
    text.remove_prefix(slash + 1);
    if (!IsPlainRelativeName(path.bundle)) return std::nullopt;
  }
  if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
    path.sub = std::string(text.substr(hash + 1));
    text = text.substr(0, hash);
    if (path.sub.empty()) return std::nullopt;
  }
  path.name = std::string(text);
  if (!IsPlainRelativeName(path.name)) return std::nullopt;
  return path;
}

void AssetLoaders::RegisterEngineLoaders() {
  Register<Sprite>(&LoadPlain<Sprite>);
  Register<Texture2D>(&LoadPlain<Texture2D>);
  Register<Texture>(&LoadTexture);
  Register<RenderTexture>(&LoadRenderTexture);
  Register<const Archetype>(&LoadPlain<const Archetype>);
  Register<TextAsset>(&LoadPlain<TextAsset>);
  Register<JsonAsset>(&LoadPlain<JsonAsset>);
  Register<const AnimatorController>(&LoadPlain<const AnimatorController>);
  Register<const AnimationClipAsset>(&LoadPlain<const AnimationClipAsset>);
  Register<Mesh>(&LoadMesh);
  Register<Material>(&LoadMaterial);
  Register<Font>(&LoadFont);
  Register<AudioClip>(&LoadPlain<AudioClip>);
  Register<AudioMixer>(&LoadPlain<AudioMixer>);
  Register<AudioMixerGroup>(&LoadMixerGroup);
  Register<PhysicMaterial>(&LoadFieldAsset<PhysicMaterial>);
  Register<PhysicsMaterial2D>(&LoadFieldAsset<PhysicsMaterial2D>);
  Register<Shader>(&LoadShader);
}

namespace {
[[maybe_unused]] const bool g_registered = [] {
  AssetLoaders::RegisterEngineLoaders();
  return true;
}();
}  // namespace

}  // namespace engine
