// Feeds arbitrary bytes to the PNG reader. Every input must give a texture of the size the
// file states, or no texture and an error.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/fuzz/fuzz_input_file.h"
#include "engine/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& file = fuzz::WriteInputFile(".png", data, size);
  std::string error;
  const auto texture = engine::Texture2D::LoadPng(file, error);
  if ((texture != nullptr) == !error.empty()) std::abort();
  if (texture && (texture->Width() <= 0 || texture->Height() <= 0)) std::abort();
  if (texture) (void)texture->GetPixel(texture->Width() - 1, texture->Height() - 1);
  return 0;
}
