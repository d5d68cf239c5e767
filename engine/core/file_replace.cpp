/*
 * Puts new content into a file by way of a sibling file and a rename, reporting failures through
 * return values.
 */
#include "engine/core/file_replace.h"

#include <fstream>

namespace engine {

namespace fs = std::filesystem;

bool WriteTemporaryFile(const fs::path& temp, std::string_view data) {
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.flush();
    // Tested after the flush, so an error that shows only when buffered bytes reach the system,
    // such as a full disk, counts.
    if (out) return true;
  }
  std::error_code ec;
  fs::remove(temp, ec);
  return false;
}

std::error_code CommitReplacement(const fs::path& temp, const fs::path& target) {
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
  }
  return ec;
}

bool ReplaceFileContents(const fs::path& target, std::string_view data) {
  const fs::path temp = target.string() + ".tmp";
  // An empty error code tests false, so the negation turns it into success.
  return WriteTemporaryFile(temp, data) && !CommitReplacement(temp, target);
}

}  // namespace engine
