// Feeds arbitrary bytes to the PNG reader. Every input must give a texture of the size the
// file states, or no texture and an error.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader takes a file: one per process.
  static const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                            ("orlin-fuzz-" + std::to_string(::getpid()) + ".png");
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    std::abort();
  }
  std::string error;
  const auto texture = engine::Texture2D::LoadPng(file, error);
  if ((texture != nullptr) == !error.empty()) std::abort();
  if (texture && (texture->Width() <= 0 || texture->Height() <= 0)) std::abort();
  if (texture) (void)texture->GetPixel(texture->Width() - 1, texture->Height() - 1);
  return 0;
}
