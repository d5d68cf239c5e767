// A uniquely named folder under the system's temporary directory, removed with everything in it
// when the object goes. For tests and benchmarks that need a fresh data folder.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/runtime/guid.h"

namespace engine::testing {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix)
      : path_(std::filesystem::temp_directory_path() / (prefix + Guid::NewGuid().ToString())) {}
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace engine::testing
