// The manifest of an asset bundle: the file "manifest.json" in the bundle's folder, naming each
// asset with its kind and file (relative to the folder):
//
//   {"assets": {
//     "Fox_Icon": {"kind": "sprite", "file": "atlas.png",      kinds as AssetKindName gives
//                  "rect": [0, 0, 64, 64],                     sprites only, all optional:
//                  "pivot": [0.5, 0.5],                        pixels from the bottom-left,
//                  "border": [4, 4, 4, 4],                     pivot 0..1, border left, bottom,
//                  "pixelsPerUnit": 100},                      right, top in pixels
//     "Fox": {"kind": "archetype", "file": "fox.json"}}}
//
// Unknown keys, unknown kinds, sprite keys on other kinds, values of the wrong shape and file
// names that could leave the folder are errors naming the manifest, the asset and the key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_reader.h"

namespace engine {

struct BundleEntry {
  std::string name;
  AssetKind kind = AssetKind::Text;
  std::string file;
  detail::SpriteSettings sprite;
};

class BundleManifest {
 public:
  // `label` (the manifest's path) begins every error.
  static BundleManifest Parse(std::string_view text, const std::string& label);

  bool Ok() const { return errors_.empty(); }
  const std::vector<std::string>& Errors() const { return errors_; }
  // Sorted by name.
  const std::vector<BundleEntry>& Entries() const { return entries_; }
  const BundleEntry* Find(std::string_view name) const;

 private:
  std::vector<BundleEntry> entries_;
  std::vector<std::string> errors_;
};

}  // namespace engine
