// Test helper: checks that a screenshot shows something (more than one colour) and, given a
// second one, that both are the same picture within the golden-image tolerance.
//   orlin_compare_screenshots SHOT.png [OTHER.png]
// Exit 0 when so, 1 (with the reason) when not, 2 on bad arguments.
#include <cstdio>
#include <string>

#include "engine/testing/golden_image.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: orlin_compare_screenshots SHOT.png [OTHER.png]\n", stderr);
    return 2;
  }
  std::string message;
  if (!engine::GoldenImage::HasContent(argv[1], message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  if (argc == 3) {
    const engine::GoldenResult r = engine::GoldenImage::CompareFiles(argv[1], argv[2]);
    if (!r.matches) {
      std::fprintf(stderr, "%s\n", r.message.c_str());
      return 1;
    }
  }
  std::puts("screenshots match");
  return 0;
}
