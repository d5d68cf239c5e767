// Test helper: stores a string setting in a settings file, as the game would.
//   orlin_write_setting FILE KEY VALUE
#include <cstdio>

#include "engine/settings/settings_store.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: orlin_write_setting FILE KEY VALUE\n", stderr);
    return 2;
  }
  engine::SettingsStore store{std::filesystem::path(argv[1])};
  store.SetString(argv[2], argv[3]);
  return store.Save() ? 0 : 1;
}
