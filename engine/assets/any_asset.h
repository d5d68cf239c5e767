// One loaded asset of any kind, as resources and asset bundles hand them out.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "engine/anim/animator_controller.h"
#include "engine/assets/archetype.h"
#include "engine/assets/asset_types.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

enum class AssetKind {
  Text,
  Json,
  Texture,
  Sprite,
  Archetype,
  Scene,
  Data,
  Controller,
  Clip,
  Audio,
  Mixer
};

// "text", "json", "texture", "sprite", "archetype", "scene", "data", "controller", "clip",
// "audio", "mixer".
std::string_view AssetKindName(AssetKind kind);
std::optional<AssetKind> AssetKindFromName(std::string_view name);

// The kind of file an asset class is read from.
template <class T>
constexpr AssetKind AssetKindOf() {
  if constexpr (std::is_same_v<T, Archetype>)
    return AssetKind::Archetype;
  else if constexpr (std::is_same_v<T, TextAsset>)
    return AssetKind::Text;
  else if constexpr (std::is_same_v<T, JsonAsset>)
    return AssetKind::Json;
  else if constexpr (std::is_same_v<T, Texture2D> || std::is_same_v<T, Texture>)
    return AssetKind::Texture;
  else if constexpr (std::is_same_v<T, Sprite>)
    return AssetKind::Sprite;
  else if constexpr (std::is_same_v<T, SceneAsset>)
    return AssetKind::Scene;
  else if constexpr (std::is_same_v<T, AnimatorController>)
    return AssetKind::Controller;
  else if constexpr (std::is_same_v<T, AnimationClipAsset>)
    return AssetKind::Clip;
  else if constexpr (std::is_same_v<T, AudioClip>)
    return AssetKind::Audio;
  else if constexpr (std::is_same_v<T, AudioMixer>)
    return AssetKind::Mixer;
  else {
    static_assert(std::is_base_of_v<DataAsset, T>, "not an asset class");
    return AssetKind::Data;
  }
}

// What a typed load gives: a shared object, or a shared read-only archetype.
template <class T>
using AssetPtr = std::conditional_t<std::is_same_v<T, Archetype>, std::shared_ptr<const Archetype>,
                                    std::shared_ptr<T>>;

struct AnyAsset {
  AssetKind kind = AssetKind::Text;
  std::shared_ptr<Object> object;              // every kind but archetypes
  std::shared_ptr<const Archetype> archetype;  // archetypes

  explicit operator bool() const { return object || archetype; }

  // The asset as a T; null when it is of another class.
  template <class T>
  AssetPtr<T> As() const {
    if constexpr (std::is_same_v<T, Archetype>)
      return archetype;
    else
      return std::dynamic_pointer_cast<T>(object);
  }
};

}  // namespace engine
