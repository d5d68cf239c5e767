// The immediate-mode GUI: Dear ImGui drawn in the engine's GUI pass. Once in use, every frame
// opens an ImGui frame before the GUI callbacks (scripts' OnGUI call ImGui there) and closes it
// after them; with a renderer attached, the OpenGL 3 back end draws it over the frame's picture,
// in a window and offscreen alike; without one (tests) the frame is built and not drawn.
//
// Input comes from the engine's raw input events (InputInjector's filter), so a window, a test
// and an offscreen run feed it alike. What the GUI takes never reaches the game: a press on a
// GUI window (and the rest of that press), every key and text while a GUI text field has the
// keyboard, and the reserved keys always (a tool's toggle key).
#pragma once

#include <cstdint>

#include "engine/input/input.h"

struct ImGuiContext;

namespace engine {

class FrameRenderer;

class ImmediateGui {
 public:
  ImmediateGui() = delete;

  // Creates the ImGui context (once) and hooks the GUI into the frame from the next frame on,
  // again after every engine reset.
  static void Use();
  static bool InUse();
  // True between the frame's opening and closing: ImGui may be called.
  static bool InFrame();
  static ImGuiContext* Context();

  // Draws the GUI over `renderer`'s pictures (null: no drawing). The renderer must outlive the
  // attachment.
  static void AttachRenderer(FrameRenderer* renderer);

  // A key reserved while a reservation holds it (they are counted): its events go to the GUI
  // only, and so does its character in typed text.
  static void ReserveKey(KeyCode key);
  static void ReleaseKey(KeyCode key);

  // The ImGui key index of an engine key code (ImGui's key map and KeysDown use them).
  static int KeyIndex(KeyCode key) { return static_cast<int>(key); }

  // Frames the GUI drew anything in (a window, a label) since it was first used.
  static std::int64_t FramesWithContent();
};

}  // namespace engine
