// Where a test executable finds its fixture files: given by the build for each executable, so
// tests find them from any working folder and whatever path a compiler cache hands the compiler
// (`__FILE__` is not reliable for that).
#pragma once

#include <filesystem>

namespace engine::testing {

// The project's source root.
std::filesystem::path ProjectSourceDir();
// The tests/ folder this executable is built from.
std::filesystem::path TestSourceDir();

}  // namespace engine::testing
