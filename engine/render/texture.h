// Textures: pictures in memory, 8-bit RGBA, read from PNG files. Pixel (0, 0) is the
// bottom-left corner, as sprite rectangles count.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"

namespace engine {

class Texture : public Object {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }

  ORLIN_REFLECT(Texture);

 protected:
  Texture() = default;
  int width_ = 0;
  int height_ = 0;
};

class Texture2D final : public Texture {
 public:
  // The largest side a texture file may have; larger files are refused.
  static constexpr int kMaxSide = 8192;

  Texture2D() = default;
  // A texture of that size filled with `fill`; sides are clamped to 1..kMaxSide.
  Texture2D(int width, int height, glm::u8vec4 fill = glm::u8vec4(0));

  // A texture of RGBA pixels, rows from the top; null when the sizes are out of range or the
  // pixels do not fill them.
  static std::shared_ptr<Texture2D> FromRgba(int width, int height, std::vector<std::uint8_t> rgba);

  // Reads a PNG file. Null with `error` set (naming the file) when it is missing, damaged, not
  // a PNG or too large.
  static std::shared_ptr<Texture2D> LoadPng(const std::filesystem::path& file, std::string& error);

  // The pixel at (x, y) from the bottom-left corner; transparent black outside the texture.
  glm::u8vec4 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, glm::u8vec4 colour);
  // Replaces the whole picture (rows from the top); false, changing nothing, when the sizes
  // are out of range or the pixels do not fill them.
  bool SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
  // Rows from the top, four bytes per pixel.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // Grows with every pixel change: the renderer re-uploads a texture when it moved on.
  std::uint64_t Version() const { return version_; }

  ORLIN_REFLECT(Texture2D);

 private:
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 0;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Texture)
ORLIN_DECLARE_TYPE(engine::Texture2D)
