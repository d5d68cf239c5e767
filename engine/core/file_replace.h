// Replacing a file whole: the new bytes go to a temporary file beside the target, which then
// takes the target's place in one rename, so readers see the old content or the new, never a
// cut-off write. A failed step leaves no temporary file behind.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine {

// Writes `data` to `temp` (truncating it); on failure removes it and returns false.
bool WriteTemporaryFile(const std::filesystem::path& temp, std::string_view data);

// Moves `temp` over `target`; on failure removes `temp` and returns the error.
std::error_code CommitReplacement(const std::filesystem::path& temp,
                                  const std::filesystem::path& target);

// Both steps, through `target` + ".tmp".
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view data);

}  // namespace engine
