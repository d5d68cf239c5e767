/*
 * Records camera commands for the renderer to run later, and keeps the table of global textures
 * that shaders read by name. The recording methods touch no GL: they append to a list in call
 * order, so a temporary must be taken before a blit or publish names it. The table lasts until an
 * engine reset empties it.
 */
#include "engine/render/command_buffer.h"

#include <map>

#include "engine/core/engine.h"
#include "engine/core/scene_changes.h"
#include "engine/render/texture.h"

namespace engine {

void CommandBuffer::GetTemporaryRT(std::string name, int width, int height, int depthBits,
                                   bool bilinear) {
  // The name field holds the destination temporary for a blit, but the global texture's name for
  // SetGlobalTexture, which keeps its temporary in target.
  Command c{Command::Kind::GetTemporary, std::move(name)};
  c.width = width;
  c.height = height;
  c.depthBits = depthBits;
  c.bilinear = bilinear;
  commands_.push_back(std::move(c));
}

void CommandBuffer::Blit(BuiltinRenderTextureType, std::string destination,
                         std::shared_ptr<Material> material) {
  Command c{Command::Kind::Blit, std::move(destination)};
  c.material = std::move(material);
  commands_.push_back(std::move(c));
}

void CommandBuffer::SetGlobalTexture(std::string name, std::string temporary) {
  Command c{Command::Kind::SetGlobalTexture, std::move(name)};
  c.target = std::move(temporary);
  commands_.push_back(std::move(c));
}

void CommandBuffer::ReleaseTemporaryRT(std::string name) {
  commands_.push_back(Command{Command::Kind::ReleaseTemporary, std::move(name)});
}

namespace {
std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Globals() {
  static std::map<std::string, std::shared_ptr<Texture>, std::less<>> globals;
  // The hook is registered once, on first use. Its inner call to Globals() runs at a later reset,
  // when both statics are already built, so the initialisation does not recurse.
  static const bool hooked = [] {
    Engine::AddResetHook([] { Globals().clear(); });
    return true;
  }();
  (void)hooked;
  return globals;
}
}  // namespace

void Shader::SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> texture) {
  SceneChanges::MarkWorld();
  Globals()[name] = std::move(texture);
}

std::shared_ptr<Texture> Shader::GetGlobalTexture(const std::string& name) {
  const auto it = Globals().find(name);
  return it == Globals().end() ? nullptr : it->second;
}

}  // namespace engine
