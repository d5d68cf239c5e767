// The orlin program's command line.
#pragma once

#include <cstdio>
#include <limits>
#include <string>

namespace orlin {

struct Options {
  long long frames = -1;       // run this many simulated frames (negative: not asked)
  double seconds = -1;         // run this many whole game seconds simulated (negative: not asked)
  std::string dataDir;         // the player's data folder; empty for the user's data directory
  std::string culture;         // pinned culture; empty to use the device culture setting
  std::string screenshot;      // PNG file (named .png) written after the run; empty for none
  std::string contentDir;      // the content folder; empty for the default
  bool headless = false;       // never open a window, even where a display exists
  bool plant = false;          // agree to the privacy consent and plant the seed (a new player)
  bool devConsole = false;     // keep the developer console on (a build with the developer tools)
  std::string devConsolePage;  // open the console at once on this page; empty: closed
  int width = 540;             // the window's (or offscreen frame's) size in pixels: portrait
  int height = 960;

  // Runs on simulated clocks for a given number of frames or seconds.
  bool Simulated() const { return frames >= 0 || seconds >= 0; }
};

// Simulated runs step frames of 1/kFramesPerSecond s and count them in 64 bits.
constexpr int kFramesPerSecond = 60;
constexpr long long kMaxFrames = std::numeric_limits<long long>::max();

enum class ParseResult {
  Run,    // options read: run the program
  Help,   // usage asked for
  Error,  // bad arguments (a message was printed to standard error)
};

ParseResult ParseOptions(int argc, const char* const* argv, Options& options);

// Why a screenshot cannot be written to `path` (its folder missing or not writable, the path a
// folder or a file that cannot be written); empty when it can. Nothing is created.
std::string ScreenshotPathProblem(const std::string& path);

// Prints the usage text to `out` (a stdio stream).
void PrintUsage(std::FILE* out);

}  // namespace orlin
