// Checks on names that come from data (resource paths, bundle entries, archetype names): a name
// is used only when it cannot point outside the folder it is meant for.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// True for a relative name of '/'-separated segments, none empty, "." or "..", without '\' or
// NUL.
bool IsPlainRelativeName(std::string_view name);

// True when `path` lies inside `folder` (or is it) once both are made absolute and symbolic
// links are resolved as far as they exist.
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace engine
