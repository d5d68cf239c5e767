/*
 * Two pure rules for choosing art: which bundle paths may be opened, and which of five model bands
 * a tree level falls in.
 */
#include "backend/art/art_list.h"

namespace Orlin::Art {

bool IsSafeBundlePath(std::string_view path) {
  constexpr std::string_view kPrefix = "AssetBundles/";
  // A bare prefix is refused too, as it names no bundle.
  if (path.substr(0, kPrefix.size()) != kPrefix || path.size() == kPrefix.size()) return false;
  for (const char c : path.substr(kPrefix.size())) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace Orlin::Art

#include "backend/art/tree_loader.h"

namespace Orlin::Art {

// Upper bounds are inclusive: 10 gives 1, 11 gives 2, and zero or negative levels give 1.
int TreeBand(int level) {
  if (level <= 10) return 1;
  if (level <= 20) return 2;
  if (level <= 30) return 3;
  if (level <= 40) return 4;
  return 5;
}

}  // namespace Orlin::Art
