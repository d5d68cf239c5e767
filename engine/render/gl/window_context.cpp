// The window context: an SDL2 window with a 3.3 core context. The window's drawable size is the
// Screen's size; input events go on to the engine's input (the mouse stands in for one finger).
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/scene_changes.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/gl/sdl_input.h"
#include "engine/render/screen.h"

namespace engine {

namespace {

// The drawable size and density of the window reach the Screen.
void UpdateScreen(SDL_Window* window) {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  Screen::SetResolution(w, h);
  float dpi = 0;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0)
    Screen::SetDpi(dpi);
}

class WindowContext final : public GraphicsContext {
 public:
  WindowContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {
    UpdateScreen(window_);
  }
  ~WindowContext() override {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    // The video subsystem stays up for the life of the process: shutting it down unloads the
    // GL driver, and a later window would load it again.
  }
  bool IsWindow() const override { return true; }

  void PollEvents() override {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      glm::ivec2 window(0), drawable(0);
      SDL_GetWindowSize(window_, &window.x, &window.y);
      SDL_GL_GetDrawableSize(window_, &drawable.x, &drawable.y);
      input_.Handle(event, window, drawable);
      // Input may change what is shown (the renderer draws only on a change); an uncovered
      // window shows its picture again.
      SceneChanges::Mark();
      if (event.type == SDL_QUIT) {
        Application::Quit();
      } else if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateScreen(window_);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            Engine::SetApplicationFocused(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            Engine::SetApplicationFocused(false);
            break;
          default:
            break;
        }
      }
    }
  }

  void WaitForInput(double seconds) override {
    // Whole milliseconds, rounded down; the rest is slept (the frame loop paces to the frame's
    // time, not to the end of the wait).
    const int ms = static_cast<int>(seconds * 1000.0);
    if (ms > 0 && SDL_WaitEventTimeout(nullptr, ms) == 1) return;
    GraphicsContext::WaitForInput(seconds - ms / 1000.0);
  }

  void Present(unsigned framebuffer, int width, int height) override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    SDL_GL_SwapWindow(window_);
  }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
  SdlInput input_;
};

}  // namespace

std::unique_ptr<GraphicsContext> GraphicsContext::CreateWindow(const std::string& title, int width,
                                                               int height, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!window) {
    error = std::string("could not open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error = std::string("could not create an OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // Present in step with the display where the window has it (adaptive first: a late frame is
  // shown at once); the frame loop's pacing to the target rate covers the rest.
  if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
  return std::make_unique<WindowContext>(window, context);
}

}  // namespace engine
