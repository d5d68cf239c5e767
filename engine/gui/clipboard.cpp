/*
 * Keeps a copied text in a mutex-guarded string and, while SDL video runs, hands it to SDL too.
 * Reading prefers SDL and falls back to the string when SDL gives null or empty text.
 */
#include "engine/gui/clipboard.h"

#include <SDL2/SDL.h>

#include <mutex>

namespace engine {

namespace {

struct Memory {
  std::mutex mutex;
  std::string text;
};

Memory& M() {
  static Memory memory;
  return memory;
}

bool SystemClipboard() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

void Clipboard::SetText(std::string_view text) {
  {
    std::lock_guard lock(M().mutex);
    M().text = std::string(text);
  }
  // A string_view need not end in a null character, so c_str() comes from a copy.
  if (SystemClipboard()) SDL_SetClipboardText(std::string(text).c_str());
}

std::string Clipboard::GetText() {
  if (SystemClipboard()) {
    if (char* text = SDL_GetClipboardText()) {
      std::string out = text;
      SDL_free(text);
      if (!out.empty()) return out;
    }
  }
  std::lock_guard lock(M().mutex);
  return M().text;
}

}  // namespace engine
