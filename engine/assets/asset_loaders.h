// The loaders asset references resolve their paths through. A path in scene data (and in
// AssetRef<T>::Load) names one of:
//
//   "UI/Eco"                         a resource: Resources/UI/Eco.<ext> (see resources.h)
//   "bundle:itemsprites/Dandelion"   the asset "Dandelion" of the bundle folder
//                                    StreamingAssets/AssetBundles/itemsprites
//   "Models/Tree.gltf#Mesh0"         a sub-asset of a file below Resources: a model's mesh or
//                                    material by index ("Mesh0", "Material1") or by part name
//   "Fonts/Title"                    a font: Resources/Fonts/Title.ttf (or .otf)
//   "RenderTextures/Map"             a render texture made from Resources/RenderTextures/Map.json
//                                    ({"width": 256, "height": 256}), one per path
//
//   "Audio/Mix#Sfx"                  a mixer group: the group "Sfx" of the mixer Audio/Mix
//   "Physics/Ice"                    a physics material (3D or 2D): Resources/Physics/Ice.json
//                                    holding its fields ({"bounciness": 0.8}), one per path
//   "Standard"                       a shader, by the renderer's name for it
//
// Each asset class has one loader, registered here for the engine's own classes (audio clips
// and mixers included); other libraries register theirs with AssetLoaders::Register<T>. A loader
// answers none for a path it cannot serve; nothing throws.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/asset_ref.h"

namespace engine {

struct AssetPath {
  std::string bundle;  // set for "bundle:" paths
  std::string name;    // the resource path, the bundle's asset name, or the file with extension
  std::string sub;     // after '#': the sub-asset
};

class AssetLoaders {
 public:
  AssetLoaders() = delete;

  // Splits a path into its parts; none when it is malformed (an empty part, a name that could
  // leave its folder).
  static std::optional<AssetPath> Split(std::string_view path);

  // Makes `load` the loader of assets of class T (a later registration wins).
  template <class T>
  static void Register(std::shared_ptr<T> (*load)(const AssetPath& path)) {
    AssetResolvers::Register<T>([load](std::string_view text) -> std::shared_ptr<T> {
      std::optional<AssetPath> path = Split(text);
      return path ? load(*path) : nullptr;
    });
  }

  // Makes sure the engine's loaders are registered (they are from the library's start; this
  // puts them back after a test replaced one).
  static void RegisterEngineLoaders();
};

}  // namespace engine
