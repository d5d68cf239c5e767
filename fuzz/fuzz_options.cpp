// Feeds arbitrary command lines to orlin's option reader: the input is split at zero bytes into
// at most 16 words after the program name. Every command line must be read (run, help) or
// refused with a message; what is read to run keeps to the options' limits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader's messages are not the fuzzer's output.
  static const bool quiet = std::freopen("/dev/null", "w", stderr) != nullptr;
  (void)quiet;
  std::vector<std::string> words{"orlin"};
  std::string word;
  for (std::size_t i = 0; i < size && words.size() <= 16; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  if (words.size() <= 16) words.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  orlin::Options options;
  const orlin::ParseResult result =
      orlin::ParseOptions(static_cast<int>(words.size()), argv.data(), options);
  if (result != orlin::ParseResult::Run) return 0;
  if (options.frames >= 0 && options.seconds >= 0) std::abort();
  if (options.seconds > static_cast<double>(orlin::kMaxFrames / orlin::kFramesPerSecond))
    std::abort();
  if (options.width < 1 || options.width > 16384 || options.height < 1 || options.height > 16384)
    std::abort();
  if (!options.screenshot.empty() && options.screenshot.size() < 4) std::abort();
  return 0;
}
