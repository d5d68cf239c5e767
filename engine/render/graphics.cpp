/*
 * Forwards drawing requests to the installed back end and holds the culling flag. Both live in one
 * state object, created on first use, that the functions here reach through a single accessor. A
 * blit made while no back end is installed is dropped silently.
 */
#include "engine/render/graphics.h"

#include <vector>

#include "engine/core/engine.h"

namespace engine {

namespace {
struct State {
  RenderBackend* backend = nullptr;
  bool invertCulling = false;
};
State& TheState() {
  static State state;
  // Registered once, by the first call. The hook clears the culling flag alone, so an engine reset
  // leaves the back end installed.
  static const bool hooked = [] {
    Engine::AddResetHook([] { TheState().invertCulling = false; });
    return true;
  }();
  (void)hooked;
  return state;
}
}  // namespace

void Graphics::Blit(const std::shared_ptr<RenderTexture>& source,
                    const std::shared_ptr<RenderTexture>& destination, const Material* material) {
  if (RenderBackend* b = TheState().backend) b->Blit(source, destination, material);
}

void Graphics::BlitMultiTap(const std::shared_ptr<RenderTexture>& source,
                            const std::shared_ptr<RenderTexture>& destination,
                            const Material& material, std::initializer_list<glm::vec2> offsets) {
  // The span points into the caller's braced list, which ends with the call: a back end must copy
  // offsets it wants to keep.
  if (RenderBackend* b = TheState().backend)
    b->BlitMultiTap(source, destination, material,
                    std::span<const glm::vec2>(offsets.begin(), offsets.size()));
}

RenderBackend* Graphics::Backend() {
  return TheState().backend;
}
void Graphics::Install(RenderBackend* backend) {
  TheState().backend = backend;
}
void Graphics::Uninstall(RenderBackend* backend) {
  // Compared first, so that a back end leaving late does not clear its replacement.
  if (TheState().backend == backend) TheState().backend = nullptr;
}
bool Graphics::InvertCulling() {
  return TheState().invertCulling;
}
void Graphics::SetInvertCulling(bool invert) {
  TheState().invertCulling = invert;
}

}  // namespace engine
