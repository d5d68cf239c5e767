// Feeds arbitrary text to the asset-bundle manifest reader. Every input must give either errors
// and no entries, or entries that are sorted, uniquely named and whose files stay inside the
// bundle folder.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/assets/asset_paths.h"
#include "engine/assets/bundle_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::BundleManifest manifest = engine::BundleManifest::Parse(text, "manifest.json");
  if (!manifest.Ok()) {
    if (!manifest.Entries().empty()) std::abort();
    return 0;
  }
  const engine::BundleEntry* previous = nullptr;
  for (const engine::BundleEntry& entry : manifest.Entries()) {
    if (!engine::IsPlainRelativeName(entry.file)) std::abort();
    if (previous && !(previous->name < entry.name)) std::abort();
    if (manifest.Find(entry.name) != &entry) std::abort();
    if (entry.kind != engine::AssetKind::Sprite &&
        (entry.sprite.rect || entry.sprite.pixelsPerUnit != 100.0f))
      std::abort();
    previous = &entry;
  }
  return 0;
}
