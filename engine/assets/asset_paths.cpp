/*
 * Vets names by their text and paths by the file system: a name that passes the first check can
 * still lead out of a folder through a symbolic link, which the second catches.
 */
#include "engine/assets/asset_paths.h"

#include <system_error>

namespace engine {

bool IsPlainRelativeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  std::string_view rest = name;
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    // Both 'a//b' and 'a/' leave an empty segment and are refused here.
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (slash == std::string_view::npos) return true;
    rest = rest.substr(slash + 1);
  }
}

bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  const std::filesystem::path f = std::filesystem::weakly_canonical(folder, ec);
  if (ec || f.empty()) return false;
  auto pi = p.begin();
  for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
    if (fi->empty()) continue;  // a trailing separator
    // Whole components are compared, so '/data/ab' is not inside '/data/a'.
    if (pi == p.end() || *pi != *fi) return false;
  }
  return true;
}

}  // namespace engine
