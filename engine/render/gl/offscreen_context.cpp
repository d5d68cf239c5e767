// The offscreen context: a surfaceless EGL display (Mesa) with a 3.3 core context and no
// surface; everything is drawn into frame-buffer objects.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <chrono>
#include <thread>

#include "engine/render/gl/graphics_context.h"

namespace engine {

// The base version has no input to cut the wait short, so it sleeps the whole time; a fraction
// such as 0.016 is kept, and zero or less returns at once.
void GraphicsContext::WaitForInput(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

namespace {

// Owns the context, which must already be current when it is handed over, but not the display,
// which later contexts share.
class OffscreenContext final : public GraphicsContext {
 public:
  OffscreenContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
  ~OffscreenContext() override {
    // Unbinding comes first: EGL only marks a context for deletion while it is still current on a
    // thread.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // The display stays initialised for the life of the process: terminating it unloads the
    // driver, and the next context would load it again.
  }
  bool IsWindow() const override { return false; }

 private:
  EGLDisplay display_;
  EGLContext context_;
};

}  // namespace

std::unique_ptr<GraphicsContext> GraphicsContext::CreateOffscreen(std::string& error) {
  if (!epoxy_has_egl()) {
    error = "EGL is not available";
    return nullptr;
  }
  // This is a client extension, so it is queried without a display, before one is opened.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    error = "EGL has no surfaceless platform";
    return nullptr;
  }
  EGLDisplay display =
      eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  // A display left initialised by an earlier context may be initialised again; EGL then just
  // reports its version.
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    error = "EGL could not open its surfaceless display";
    return nullptr;
  }
  // The surface type has to be named: EGL's default asks for window support, which a platform
  // without windows does not offer. The colour sizes are minimums.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig also succeeds when nothing matches, hence the test of the count. The API is
  // bound before the context is made because EGL's default is OpenGL ES, for which the
  // core-profile attributes below are not meant.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1 ||
      !eglBindAPI(EGL_OPENGL_API)) {
    error = "EGL offers no OpenGL configuration";
    return nullptr;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      3,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    error = "EGL could not create an OpenGL 3.3 core context";
    return nullptr;
  }
  // No object owns the context yet, so a failure here must destroy it by hand.
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    eglDestroyContext(display, context);
    error = "EGL could not make its context current";
    return nullptr;
  }
  return std::make_unique<OffscreenContext>(display, context);
}

}  // namespace engine
