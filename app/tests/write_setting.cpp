// Test helper: stores a setting in a settings file, as the game would: a string, or with "int"
// an integer (the game's flags are the integers 1 and 0).
//   orlin_write_setting FILE KEY VALUE [int]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/settings/settings_store.h"

int main(int argc, char** argv) {
  const bool asInt = argc == 5 && std::strcmp(argv[4], "int") == 0;
  if (argc != 4 && !asInt) {
    std::fputs("usage: orlin_write_setting FILE KEY VALUE [int]\n", stderr);
    return 2;
  }
  engine::SettingsStore store{std::filesystem::path(argv[1])};
  if (asInt) {
    char* end = nullptr;
    const long value = std::strtol(argv[3], &end, 10);
    if (end == argv[3] || *end != '\0') {
      std::fputs("orlin_write_setting: VALUE is not an integer\n", stderr);
      return 2;
    }
    store.SetInt(argv[2], static_cast<int>(value));
  } else {
    store.SetString(argv[2], argv[3]);
  }
  return store.Save() ? 0 : 1;
}
