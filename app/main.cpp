// The orlin executable. The engine's run loop is wired in by the engine core.
#include <cstdio>

int main() {
  std::puts("orlin: engine not wired yet");
  return 0;
}
