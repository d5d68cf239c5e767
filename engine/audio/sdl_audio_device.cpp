/*
 * Opens the default output through SDL and feeds it by queueing float stereo blocks. FramesWanted
 * reads the queue's fill and steers how much is mixed next, which absorbs the difference between
 * frame time and the card's clock.
 */
#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioSpec have{};
  // Allowing no changes makes SDL convert to the requested format, so Submit can rely on stereo
  // floats.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens devices paused.
  SDL_PauseAudioDevice(id, 0);
  return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(id, have.freq));
}

SdlAudioDevice::~SdlAudioDevice() {
  SDL_CloseAudioDevice(id_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::int64_t SdlAudioDevice::FramesWanted(std::int64_t due) {
  const std::int64_t queued = SDL_GetQueuedAudioSize(id_) / (2 * sizeof(float));
  const std::int64_t target = rate_ / 20;
  if (queued > 3 * target) return 0;  // far ahead (a long frame came before): let it drain
  // At 48000 Hz the target is 2400 frames: with 1000 queued and 800 due, 2200 are asked for. Above
  // 7200 queued, none are.
  return queued < target ? due + (target - queued) : due;
}

void SdlAudioDevice::Submit(const float* samples, std::int64_t frames) {
  if (frames > 0) SDL_QueueAudio(id_, samples, static_cast<Uint32>(frames * 2 * sizeof(float)));
}

}  // namespace engine
