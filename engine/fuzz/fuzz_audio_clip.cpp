// Feeds arbitrary bytes to the sound reader (WAV, Ogg and the other formats libsndfile reads).
// Every input must give a clip within the reader's limits, or no clip and an error.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& file = fuzz::WriteInputFile(".wav", data, size);
  std::string error;
  const auto clip = engine::AudioClip::Load(file, error);
  if ((clip != nullptr) == !error.empty()) std::abort();
  if (clip) {
    if (clip->Channels() < 1 || clip->Channels() > engine::AudioClip::kMaxChannels) std::abort();
    if (clip->Frequency() < engine::AudioClip::kMinFrequency ||
        clip->Frequency() > engine::AudioClip::kMaxFrequency)
      std::abort();
    if (clip->Samples() < 0 || !(clip->Length() >= 0)) std::abort();
  }
  return 0;
}
