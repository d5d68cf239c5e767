/*
 * Keeps 8-bit RGBA pictures whose width_, height_ and pixels_ change together, so that pixels_
 * holds width_ * height_ * 4 bytes with the top row first. A picture comes from the filling
 * constructor, from ready RGBA bytes or from a PNG file; the two factory functions fill the fields
 * of an empty texture directly. SetPixel and SetPixels change an existing texture, so they also
 * raise version_ and mark the scene as changed. Pixel coordinates count from the bottom, so
 * GetPixel and SetPixel turn the row round.
 */
#include "engine/render/texture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/scene_changes.h"

ORLIN_DEFINE_TYPE(engine::Texture, engine::Object, "Engine.Texture")
ORLIN_DEFINE_TYPE(engine::Texture2D, engine::Texture, "Engine.Texture2D")

namespace engine {

namespace {

// Sides within 1..kMaxSide and RGBA pixels that fill them exactly.
bool Fits(int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (width < 1 || height < 1 || width > Texture2D::kMaxSide || height > Texture2D::kMaxSide)
    return false;
  // The sides are known to be positive here, so the casts cannot wrap. A 2 x 3 picture needs
  // exactly 24 bytes.
  return rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

void Texture::Reflect(ClassBuilder<Texture>&) {}
void Texture2D::Reflect(ClassBuilder<Texture2D>&) {}

Texture2D::Texture2D(int width, int height, glm::u8vec4 fill) {
  width_ = std::clamp(width, 1, kMaxSide);
  height_ = std::clamp(height, 1, kMaxSide);
  pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
  for (std::size_t i = 0; i < pixels_.size(); i += 4)
    for (int c = 0; c < 4; ++c) pixels_[i + c] = fill[c];
}

std::shared_ptr<Texture2D> Texture2D::LoadPng(const std::filesystem::path& file,
                                              std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) {
    error = file.string() + ": cannot open the file";
    return nullptr;
  }
  // Reads only the header; the pixels follow in png_image_finish_read, which still needs the open
  // file.
  if (!png_image_begin_read_from_stdio(&image, in)) {
    error = file.string() + ": not a readable PNG (" + image.message + ")";
    std::fclose(in);
    return nullptr;
  }
  // Checked before the pixel buffer is sized, so a huge picture is refused without allocating for
  // it.
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    error = file.string() + ": the picture is " + std::to_string(image.width) + " x " +
            std::to_string(image.height) + " pixels; at most " + std::to_string(kMaxSide) +
            " per side";
    png_image_free(&image);
    std::fclose(in);
    return nullptr;
  }
  // Must be set before PNG_IMAGE_SIZE and the final read: it makes libpng convert to four bytes
  // per pixel.
  image.format = PNG_FORMAT_RGBA;
  auto texture = std::make_shared<Texture2D>();
  texture->width_ = static_cast<int>(image.width);
  texture->height_ = static_cast<int>(image.height);
  texture->pixels_.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means packed rows, top row first.
  const bool ok = png_image_finish_read(&image, nullptr, texture->pixels_.data(), 0, nullptr);
  std::fclose(in);
  if (!ok) {
    error = file.string() + ": damaged PNG (" + image.message + ")";
    png_image_free(&image);
    return nullptr;
  }
  texture->SetName(file.stem().string());
  return texture;
}

glm::u8vec4 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::u8vec4(0);
  // In a 4 x 3 texture, pixel (1, 0) lies in stored row 2, so i = (2 * 4 + 1) * 4 = 36.
  const std::size_t i = (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

std::shared_ptr<Texture2D> Texture2D::FromRgba(int width, int height,
                                               std::vector<std::uint8_t> rgba) {
  if (!Fits(width, height, rgba)) return nullptr;
  auto texture = std::make_shared<Texture2D>();
  texture->width_ = width;
  texture->height_ = height;
  texture->pixels_ = std::move(rgba);
  return texture;
}

void Texture2D::SetPixel(int x, int y, glm::u8vec4 colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4;
  for (int c = 0; c < 4; ++c) pixels_[i + c] = colour[c];
  ++version_;
  SceneChanges::Mark();
}

bool Texture2D::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  // Tested before any field changes, so a refused call leaves picture and version as they were.
  if (!Fits(width, height, rgba)) return false;
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++version_;
  SceneChanges::Mark();
  return true;
}

}  // namespace engine
