// Seed corpora for the fuzz targets: with the environment variable `variable` set to a folder,
// a target writes its seed inputs there ("seed1<extension>", ...) and exits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

template <class MakeSeeds>
void WriteSeedsIfAsked(const char* variable, const char* extension, MakeSeeds&& makeSeeds) {
  const char* dir = std::getenv(variable);
  if (!dir) return;
  int i = 0;
  for (const std::vector<std::uint8_t>& seed : makeSeeds()) {
    const std::string path = std::string(dir) + "/seed" + std::to_string(++i) + extension;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(seed.data(), 1, seed.size(), f);
      std::fclose(f);
    }
  }
  std::exit(0);
}

}  // namespace fuzz
