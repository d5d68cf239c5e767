/*
 * Turns one file into an asset of the requested kind. ReadAssetFile hands over to
 * ReadAssetFileUnguarded and turns a standard exception from it into error text. Pictures and
 * sounds go to their loaders by path; the other kinds are read whole by ReadWholeFile and then
 * parsed from memory. A stored data asset takes one more step, in which ReadDataAsset checks the
 * document, creates the registered class and fills its fields. Callers tell success by whether the
 * returned asset is empty and find the reason in the error string.
 */
#include "engine/assets/asset_reader.h"

#include <array>
#include <fstream>

#include "engine/assets/scene_value_reader.h"
#include "engine/core/log.h"
#include "engine/runtime/registry_json_reader.h"

ORLIN_DEFINE_TYPE(engine::TextAsset, engine::Object, "Engine.TextAsset")
ORLIN_DEFINE_TYPE(engine::JsonAsset, engine::Object, "Engine.JsonAsset")
ORLIN_DEFINE_TYPE(engine::SceneAsset, engine::Object, "Engine.SceneAsset")
ORLIN_DEFINE_TYPE(engine::DataAsset, engine::Object, "Engine.DataAsset")

namespace engine {

// These classes reflect no fields of their own, so a walk over registered fields finds nothing to
// read or copy at this level.
void TextAsset::Reflect(ClassBuilder<TextAsset>&) {}
void JsonAsset::Reflect(ClassBuilder<JsonAsset>&) {}
void SceneAsset::Reflect(ClassBuilder<SceneAsset>&) {}
void DataAsset::Reflect(ClassBuilder<DataAsset>&) {}

namespace {

// Indexed by the numeric value of AssetKind, so the order must be that of the enumerators;
// AssetKindFromName casts a position here straight back to a kind.
constexpr std::array<std::string_view, 11> kKindNames = {
    "text", "json",       "texture", "sprite", "archetype", "scene",
    "data", "controller", "clip",    "audio",  "mixer"};

std::string JoinErrors(const std::string& head, const std::vector<std::string>& errors) {
  std::string text = head;
  for (const std::string& e : errors) text += "\n  " + e;
  return text;
}

}  // namespace

std::string_view AssetKindName(AssetKind kind) {
  return kKindNames[static_cast<std::size_t>(kind)];
}

std::optional<AssetKind> AssetKindFromName(std::string_view name) {
  for (std::size_t i = 0; i < kKindNames.size(); ++i)
    if (kKindNames[i] == name) return static_cast<AssetKind>(i);
  return std::nullopt;
}

namespace detail {

void LogReadFailure(AssetKind kind, const std::string& error) {
  if (kind == AssetKind::Audio)
    Debug::LogWarning(error);
  else
    Debug::LogError(error);
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::error_code ec;
  // The size is checked before the buffer is allocated, so an oversized file costs no memory.
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = file.string() + ": cannot read the file (" + ec.message() + ")";
    return false;
  }
  if (size > kMaxAssetFileSize) {
    error =
        file.string() + ": the file is larger than " + std::to_string(kMaxAssetFileSize) + " bytes";
    return false;
  }
  // Binary mode keeps the bytes read equal to the size on disk; text mode would translate line
  // ends on some platforms.
  std::ifstream in(file, std::ios::binary);
  text.assign(static_cast<std::size_t>(size), '\0');
  // An empty file skips the read and succeeds with empty text. A file that has shrunk since its
  // size was taken ends the read early, which sets the stream's fail state and gives an error.
  if (!in || (size > 0 && !in.read(text.data(), static_cast<std::streamsize>(size)))) {
    error = file.string() + ": cannot read the file";
    return false;
  }
  return true;
}

// `errors` must be empty on entry: the check after the shape tests returns null for any text in
// it, including one the caller left there.
std::shared_ptr<DataAsset> ReadDataAsset(const nlohmann::json& document, const std::string& label,
                                         std::vector<std::string>& errors) {
  if (!document.is_object()) {
    errors.push_back(label + ": a data asset is an object with \"class\" and \"fields\"");
    return nullptr;
  }
  // Unknown keys, a bad class and bad fields are collected before returning, so one load reports
  // them together.
  for (const auto& [key, value] : document.items())
    if (key != "class" && key != "fields") errors.push_back(label + ": unknown key '" + key + "'");
  const auto cls = document.find("class");
  const auto fields = document.find("fields");
  if (cls == document.end() || !cls->is_string())
    errors.push_back(label + ": \"class\" must name the asset's class");
  if (fields != document.end() && !fields->is_object())
    errors.push_back(label + ": \"fields\" must be an object");
  if (!errors.empty()) return nullptr;

  std::string error;
  const ClassInfo* info =
      FindSceneClass(cls->get_ref<const std::string&>(), ClassOf<DataAsset>(), error);
  if (!info) {
    errors.push_back(label + ": " + error);
    return nullptr;
  }
  if (info->IsAbstract()) {
    errors.push_back(label + ": class '" + info->FullName() + "' is abstract");
    return nullptr;
  }
  // The value reader fills components of nodes, so the asset is described as a component on a node
  // that has the label for its name and path.
  NodeDescription site;
  site.name = label;
  site.path = label;
  ComponentDescription description;
  description.cls = info;
  if (fields != document.end())
    description.fields = std::make_shared<const nlohmann::json>(*fields);
  std::vector<NodeDescription> noNodes;
  SceneValueReader reader(noNodes, errors);
  // This pass has no target object: bad values are turned down before an instance exists. The
  // second pass, below, writes the same fields into the created object.
  if (!reader.ReadFields(site, description, nullptr, nullptr)) return nullptr;  // check first

  AnyObject object = info->Create();
  if (!object || !reader.ReadFields(site, description, object.ptr.get(), nullptr)) {
    // Creation can fail without adding an error; the general text keeps that null from coming back
    // without a reason.
    if (errors.empty()) errors.push_back(label + ": the asset could not be built");
    return nullptr;
  }
  // The created object is addressed as its own class, and its DataAsset part may lie at another
  // address. The shared pointer made next points at that part but shares ownership with the
  // original pointer.
  auto* base = static_cast<DataAsset*>(info->Upcast(object.ptr.get(), ClassOf<DataAsset>()));
  std::shared_ptr<DataAsset> asset(object.ptr, base);
  // An exception from the hook is logged and the asset is still returned, with its fields filled.
  try {
    asset->OnEnable();
  } catch (...) {
    Debug::LogException(std::current_exception(), asset.get());
  }
  return asset;
}

namespace {

// May throw. On failure the result carries the kind but no object or archetype, and the caller
// must test for that.
AnyAsset ReadAssetFileUnguarded(AssetKind kind, const std::filesystem::path& file,
                                const std::string& name, const SpriteSettings& sprite,
                                std::string& error, std::shared_ptr<Texture2D> texture) {
  AnyAsset asset;
  asset.kind = kind;
  if (kind == AssetKind::Texture || kind == AssetKind::Sprite) {
    // A texture passed in is used as it is, and the file is then not opened; its path still serves
    // for error texts.
    if (!texture) texture = Texture2D::LoadPng(file, error);
    if (!texture) return asset;
    if (kind == AssetKind::Texture) {
      asset.object = texture;
      return asset;
    }
    // Without a rectangle, a 256 by 128 texture gives Rect(0, 0, 256, 128).
    const Rect rect = sprite.rect.value_or(
        Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())));
    std::string why;
    auto made =
        Sprite::Create(texture, rect, sprite.pivot, sprite.pixelsPerUnit, sprite.border, why);
    if (!made) {
      error = file.string() + ": sprite '" + name + "': " + why;
      return asset;
    }
    made->SetName(name);
    asset.object = made;
    return asset;
  }

  if (kind == AssetKind::Audio) {
    std::error_code ec;
    // Sounds bypass ReadWholeFile, so the size limit is applied here. When file_size fails it
    // returns the largest possible value, so the message is chosen by `ec` and not by the size.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxAssetFileSize) {
      error = file.string() +
              (ec ? ": cannot read the file (" + ec.message() + ")"
                  : ": the file is larger than " + std::to_string(kMaxAssetFileSize) + " bytes");
      return asset;
    }
    auto clip = AudioClip::Load(file, error);
    if (!clip) return asset;
    clip->SetName(name);
    asset.object = std::move(clip);
    return asset;
  }

  std::string text;
  if (!ReadWholeFile(file, text, error)) return asset;
  if (kind == AssetKind::Mixer) {
    std::string why;
    auto mixer = AudioMixer::Parse(text, why);
    if (!mixer) {
      error = file.string() + ": " + why;
      return asset;
    }
    mixer->SetName(name);
    asset.object = std::move(mixer);
    return asset;
  }
  if (kind == AssetKind::Text) {
    asset.object = std::make_shared<TextAsset>(std::move(text));
    asset.object->SetName(name);
    return asset;
  }
  if (kind == AssetKind::Controller || kind == AssetKind::Clip) {
    std::string why;
    std::shared_ptr<Object> made;
    if (kind == AssetKind::Controller)
      made = AnimatorController::Parse(text, &why);
    else
      made = AnimationClipAsset::Parse(text, &why);
    if (!made) {
      error = file.string() + ": " + why;
      return asset;
    }
    made->SetName(name);
    asset.object = std::move(made);
    return asset;
  }
  if (kind == AssetKind::Archetype || kind == AssetKind::Scene) {
    SceneData data = SceneData::Parse(text);
    if (!data.Ok()) {
      error = JoinErrors(file.string() + ": scene data with errors:", data.Errors());
      return asset;
    }
    if (kind == AssetKind::Scene) {
      asset.object = std::make_shared<SceneAsset>(std::move(data));
      asset.object->SetName(name);
      return asset;
    }
    // No roots or several are refused, and the count found goes into the message.
    if (data.Roots().size() != 1) {
      error = file.string() + ": an archetype has exactly one root node, not " +
              std::to_string(data.Roots().size());
      return asset;
    }
    asset.archetype = Archetype::FromData(name, std::move(data));
    if (!asset.archetype) error = file.string() + ": the archetype could not be made";
    return asset;
  }

  nlohmann::json json;
  try {
    // As deep as scene data goes; a deeper asset is never built (walking it would exhaust the
    // stack).
    json = RegistryJsonReader::ParseBounded(text, 512);
  } catch (const JsonNestedTooDeep& e) {
    error = file.string() + ": " + e.what();
    return asset;
  } catch (const nlohmann::json::exception&) {
    error = file.string() + ": malformed JSON";
    return asset;
  }
  if (kind == AssetKind::Json) {
    asset.object = std::make_shared<JsonAsset>(std::move(json));
    asset.object->SetName(name);
    return asset;
  }
  std::vector<std::string> errors;
  // The path is passed as the label, so each joined line names the file as well as the heading.
  std::shared_ptr<DataAsset> data = ReadDataAsset(json, file.string(), errors);
  if (!data) {
    error = JoinErrors(file.string() + ": data asset with errors:", errors);
    return asset;
  }
  // OnEnable has already run inside ReadDataAsset, so the hook can't rely on this name.
  data->SetName(name);
  asset.object = data;
  return asset;
}

}  // namespace

AnyAsset ReadAssetFile(AssetKind kind, const std::filesystem::path& file, const std::string& name,
                       const SpriteSettings& sprite, std::string& error,
                       std::shared_ptr<Texture2D> texture) {
  // A load gives an asset or an error, never an exception (out of memory included).
  try {
    return ReadAssetFileUnguarded(kind, file, name, sprite, error, std::move(texture));
  } catch (const std::exception& e) {
    // The asset returned after an exception is a default one; its kind is not set from the
    // request.
    error = file.string() + ": " + e.what();
  }
  return {};
}

}  // namespace detail
}  // namespace engine
