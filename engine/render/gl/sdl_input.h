// Passes a window's input events on to the engine's input (through InputInjector): the mouse
// as the mouse and, while its primary button is held, as finger 0 (on the desktop the mouse
// stands in for one finger); touch-screen fingers as touches 1, 2, ...; keys by their key code,
// Escape being the phone's back key; typed text as text. Positions become Screen pixels from the
// bottom-left corner.
#pragma once

#include <cstdint>
#include <unordered_map>

#include <glm/glm.hpp>

union SDL_Event;

namespace engine {

class SdlInput {
 public:
  // `windowSize` in window points, `drawableSize` in pixels (they differ on dense displays).
  void Handle(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawableSize);

 private:
  int FingerId(std::int64_t sdlFinger, bool begin);
  glm::vec2 FromWindow(float x, float y) const;
  glm::vec2 FromNormalised(float x, float y) const;

  glm::vec2 window_{1.0f}, drawable_{1.0f};
  bool mouseFingerDown_ = false;
  std::unordered_map<std::int64_t, int> fingers_;
};

}  // namespace engine
