// Work a camera runs at a point of its drawing (a camera event): take temporary targets of the
// camera's size, copy the camera's current image into one (through a material or plainly) and
// publish it as a global texture that shaders read by name. Cameras hold their buffers per
// event; global textures are reset with the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/shader.h"  // Shader's global textures

namespace engine {

class Material;
class Texture;
class RenderTexture;

enum class CameraEvent : std::int32_t {
  BeforeForwardOpaque = 10,
  AfterForwardOpaque = 11,
  AfterSkybox = 14,  // after the opaque queues (the sky is the clear), before the transparent
  BeforeForwardAlpha = 15,
  AfterForwardAlpha = 16,
  AfterEverything = 20,
};

// Which target a command reads: the one the camera is drawing into.
enum class BuiltinRenderTextureType : std::int32_t { CurrentActive = 1, CameraTarget = 2 };

class CommandBuffer {
 public:
  struct Command {
    enum class Kind { GetTemporary, Blit, SetGlobalTexture, ReleaseTemporary } kind;
    std::string name;             // the temporary's or the global texture's name
    std::string target;           // SetGlobalTexture: the temporary it publishes
    int width = -1, height = -1;  // -1: the camera's pixel size
    int depthBits = 0;
    bool bilinear = true;
    std::shared_ptr<Material> material;  // Blit
  };

  explicit CommandBuffer(std::string name = "") : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  void GetTemporaryRT(std::string name, int width, int height, int depthBits, bool bilinear);
  // Copies the camera's current image into the temporary `destination`.
  void Blit(BuiltinRenderTextureType source, std::string destination,
            std::shared_ptr<Material> material = nullptr);
  void SetGlobalTexture(std::string name, std::string temporary);
  void ReleaseTemporaryRT(std::string name);
  const std::vector<Command>& Commands() const { return commands_; }
  void Clear() { commands_.clear(); }

 private:
  std::string name_;
  std::vector<Command> commands_;
};

}  // namespace engine
