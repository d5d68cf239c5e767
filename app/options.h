// The orlin program's command line.
#pragma once

#include <cstdio>
#include <string>

namespace orlin {

struct Options {
  long long frames = -1;   // run this many simulated frames (negative: not asked)
  double seconds = -1;     // run this many whole game seconds simulated (negative: not asked)
  std::string dataDir;     // the player's data folder; empty for the user's data directory
  std::string culture;     // pinned culture; empty to use the device culture setting
  std::string screenshot;  // PNG file written after the run; empty for none
  std::string contentDir;  // the content folder; empty for the default
  bool headless = false;   // never open a window, even where a display exists
  int width = 540;         // the window's (or offscreen frame's) size in pixels: portrait
  int height = 960;

  // Runs on simulated clocks for a given number of frames or seconds.
  bool Simulated() const { return frames >= 0 || seconds >= 0; }
};

enum class ParseResult {
  Run,    // options read: run the program
  Help,   // usage asked for
  Error,  // bad arguments (a message was printed to standard error)
};

ParseResult ParseOptions(int argc, const char* const* argv, Options& options);

// Prints the usage text to `out` (a stdio stream).
void PrintUsage(std::FILE* out);

}  // namespace orlin
