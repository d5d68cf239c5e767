// Where the renderer's GL 3.3 core context comes from: an offscreen surface through EGL (no
// display needed) or an SDL2 window. Both render into the renderer's frame-buffer object; a
// window then shows that picture on its own back buffer. The context is made current on the
// calling thread, which must be the main thread.
#pragma once

#include <memory>
#include <string>

namespace engine {

class GraphicsContext {
 public:
  virtual ~GraphicsContext() = default;
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  // An offscreen context on EGL (Mesa's software rasteriser where no GPU is there). Null with
  // `error` set when EGL or a 3.3 core context is not available.
  static std::unique_ptr<GraphicsContext> CreateOffscreen(std::string& error);
  // A resizable window of that size in pixels with a 3.3 core context. Null with `error` set
  // when there is no display or no such context.
  static std::unique_ptr<GraphicsContext> CreateWindow(const std::string& title, int width,
                                                       int height, std::string& error);

  virtual bool IsWindow() const = 0;
  // Handles the window's pending events: size changes reach the Screen, focus changes the
  // engine's application-focus path, a close request quits. Nothing offscreen.
  virtual void PollEvents() {}
  // Waits up to `seconds`, or less when input arrives first (a window; offscreen it sleeps). The
  // real-time frame loop waits here between frames.
  virtual void WaitForInput(double seconds);
  // Shows the picture of the frame-buffer object `framebuffer` (width x height pixels): copies
  // it to the window and swaps. Nothing offscreen.
  virtual void Present(unsigned framebuffer, int width, int height) {
    (void)framebuffer;
    (void)width;
    (void)height;
  }

 protected:
  GraphicsContext() = default;
};

}  // namespace engine
