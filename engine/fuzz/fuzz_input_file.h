// For readers that take a file: writes a fuzz input to a file of this process's own (two fuzz
// runs side by side never share one) and returns its path; aborts when it cannot be written.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline const std::filesystem::path& WriteInputFile(const char* extension, const std::uint8_t* data,
                                                   std::size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("orlin-fuzz-" + std::to_string(::getpid()) + extension);
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return file;
}

}  // namespace fuzz
