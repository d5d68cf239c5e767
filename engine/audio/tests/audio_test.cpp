/*
 * Checks the audio classes by what reaches the device: most playback tests run a headless app for
 * a stretch of simulated time, then ask a recording device for the peak level between two times.
 * Constant-valued clips make the expected level plain arithmetic, gain times value. Asset tests
 * write real files into a temporary data folder and load them by path. The last tests drive the
 * memory and SDL devices directly, without an app.
 */
#include <unistd.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/application.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/testing/headless_app.h"

namespace {

using namespace engine;

// A 16-bit PCM WAV file; `channels` is written as given, so a header may lie.
std::string Wav(int channels, int rate, const std::vector<float>& samples) {
  std::string out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out += "RIFF";
  // The RIFF size counts what follows it: 36 header bytes plus the sample data.
  u32(36 + bytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * channels * 2));
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  out += "data";
  u32(bytes);
  // Scaling truncates to a 16-bit step, so 0.5 comes back as slightly less; tests that read such
  // files allow 1e-3.
  for (float s : samples) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767.0f)));
  return out;
}

// A mono clip holding one value throughout, so that any peak measured on the device is that value
// times the gain, wherever in the clip it falls.
std::shared_ptr<AudioClip> Constant(float value, double seconds, int rate = 48000,
                                    std::string name = "tone") {
  std::string error;
  auto clip =
      AudioClip::Create(std::move(name), 1, rate,
                        std::vector<float>(static_cast<std::size_t>(seconds * rate), value), error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

// Fixture with a running app and a device that remembers the last 20 s of sound at 48000 Hz. The
// device goes in from the constructor's body, after the app_ member has been built.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    auto device = std::make_unique<MemoryAudioDevice>(48000, 20.0);
    // AudioSystem owns the device; this pointer is valid until another SetDevice call replaces it.
    device_ = device.get();
    AudioSystem::SetDevice(std::move(device));
  }

  // Pass false for play when loop, pitch or delay must be set before the source starts.
  AudioSource* Source(std::shared_ptr<AudioClip> clip, bool play = true) {
    SceneNode* node = SceneNode::Create("Source");
    auto* src = node->AddComponent<AudioSource>();
    src->SetClip(std::move(clip));
    if (play) src->Play();
    return src;
  }
  // Level between two times measured from now on, after running that long.
  void Run(double seconds) { app_.AdvanceSeconds(seconds, 1.0 / 60.0); }

  HeadlessApp app_;
  MemoryAudioDevice* device_ = nullptr;
};

TEST(AudioClipTest, RefusesAbsurdFormats) {
  struct Case {
    int channels, rate;
    double seconds;
    bool ok;
  } cases[] = {{1, 48000, 1.0, true},      {8, 22050, 0.5, true}, {0, 48000, 1.0, false},
               {9, 48000, 1.0, false},     {2, 500, 1.0, false},  {1, 400000, 1.0, false},
               {1, 8000, 16 * 60.0, false}};
  for (const Case& c : cases) {
    std::string error;
    // For 0 channels the count is still taken as for one, so the clip is offered real data and the
    // refusal comes from the format.
    const auto count = static_cast<std::size_t>(c.seconds * c.rate) * std::max(c.channels, 1);
    auto clip = AudioClip::Create("x", c.channels, c.rate, std::vector<float>(count), error);
    EXPECT_EQ(static_cast<bool>(clip), c.ok) << c.channels << " ch, " << c.rate << " Hz";
    EXPECT_EQ(error.empty(), c.ok) << error;
  }
  std::string error;
  // Three samples do not divide into stereo frames. A NaN sample, in contrast, is accepted and
  // stored as 0, so it cannot spread through the mix.
  EXPECT_FALSE(AudioClip::Create("odd", 2, 48000, std::vector<float>(3), error));
  auto nan = AudioClip::Create("nan", 1, 48000, {std::numeric_limits<float>::quiet_NaN()}, error);
  ASSERT_TRUE(nan);
  EXPECT_EQ(nan->Data()[0], 0.0f);
}

class AudioAssetTest : public AudioTest {
 protected:
  AudioAssetTest() {
    // Process id and test name keep the folders of tests running at the same time apart.
    folder_ = std::filesystem::temp_directory_path() /
              ("orlin-audio-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_ / "Resources/Audio");
    saved_ = Application::DataPath();
    Application::SetDataPath(folder_.string());
  }
  ~AudioAssetTest() override {
    // The data path is global to the application, so it is put back before the folder goes.
    Application::SetDataPath(saved_);
    std::filesystem::remove_all(folder_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / "Resources/Audio" / name, std::ios::binary) << bytes;
  }
  std::filesystem::path folder_;
  std::string saved_;
};

TEST_F(AudioAssetTest, ClipsLoadThroughResourcesSharedByPath) {
  std::vector<float> stereo;
  // 4800 stereo frames at 24000 Hz last 0.2 s; the count expected from Samples() is frames, not
  // the 9600 single values.
  for (int i = 0; i < 4800; ++i) stereo.insert(stereo.end(), {0.5f, -0.25f});
  Write("Beep.wav", Wav(2, 24000, stereo));
  auto clip = Resources::Load<AudioClip>("Audio/Beep");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "Beep");
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->Frequency(), 24000);
  EXPECT_EQ(clip->Samples(), 4800);
  EXPECT_NEAR(clip->Length(), 0.2f, 1e-6f);
  EXPECT_NEAR(clip->Data()[0], 0.5f, 1e-3f);
  EXPECT_NEAR(clip->Data()[1], -0.25f, 1e-3f);
  // Both ways of loading must give the very same object, not an equal copy.
  EXPECT_EQ(Resources::Load<AudioClip>("Audio/Beep"), clip);
  EXPECT_EQ(AssetRef<AudioClip>::Load("Audio/Beep").Shared(), clip);
}

TEST_F(AudioAssetTest, BundlesHoldClipsAndMixers) {
  // The bundle is opened below by its path under StreamingAssets, and its manifest maps asset
  // names to files. The clip must carry the asset's name, "Hit", rather than that of the file,
  // "hit.wav".
  const auto bundle = folder_ / "StreamingAssets/AssetBundles/sounds";
  std::filesystem::create_directories(bundle);
  std::ofstream(bundle / "hit.wav", std::ios::binary) << Wav(1, 16000, std::vector<float>(1600));
  std::ofstream(bundle / "mix.mixer.json") << R"({"groups": [{"name": "Master"}]})";
  std::ofstream(bundle / "manifest.json")
      << R"({"assets": {"Hit": {"kind": "audio", "file": "hit.wav"},
                        "Mix": {"kind": "mixer", "file": "mix.mixer.json"}}})";
  auto sounds = AssetBundle::LoadFromFile("AssetBundles/sounds");
  ASSERT_TRUE(sounds);
  auto hit = sounds->LoadAsset<AudioClip>("Hit");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Name(), "Hit");
  EXPECT_EQ(hit->Samples(), 1600);
  auto mix = sounds->LoadAsset<AudioMixer>("Mix");
  ASSERT_TRUE(mix);
  EXPECT_TRUE(mix->FindGroup("Master"));
  // References name bundle assets and their mixer groups by path too.
  EXPECT_EQ(AssetRef<AudioClip>::Load("bundle:sounds/Hit").Shared(), hit);
  EXPECT_EQ(AssetRef<AudioMixerGroup>::Load("bundle:sounds/Mix#Master").Get(),
            mix->FindGroup("Master"));
  sounds->Unload(true);
}

TEST_F(AudioAssetTest, DamagedOrAbsurdFilesGiveOneWarningAndNoClip) {
  Write("Noise.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
  // The header is well formed but claims 64 channels, which is beyond what a clip accepts.
  Write("Many.wav", Wav(64, 48000, std::vector<float>(64 * 10)));
  for (const char* name : {"Noise", "Many"}) {
    // Cleared for each file so that the count of one warning applies to that file alone.
    app_.Log().Clear();
    EXPECT_FALSE(Resources::Load<AudioClip>(std::string("Audio/") + name)) << name;
    EXPECT_EQ(app_.Log().Count(LogType::Warning), 1u) << name;
    EXPECT_EQ(app_.Log().Count(LogType::Error), 0u) << name;
    EXPECT_TRUE(app_.Log().Contains(LogType::Warning, std::string(name) + ".wav")) << name;
  }
  EXPECT_FALSE(Resources::Load<AudioClip>("Audio/Missing"));
}

// Ogg Vorbis and FLAC files decode too (written here through libsndfile itself).
TEST_F(AudioAssetTest, OggAndFlacClipsDecode) {
  // Vorbis is lossy and gets a wide tolerance; FLAC is lossless, so just the 16-bit rounding is
  // allowed for.
  struct Case {
    const char* file;
    int format;
    float tolerance;
  } cases[] = {{"Vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.05f},
               {"Lossless.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1e-3f}};
  for (const Case& c : cases) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = c.format;
    const auto path = folder_ / "Resources/Audio" / c.file;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(out) << sf_strerror(nullptr);
    std::vector<float> tone(44100);
    for (std::size_t i = 0; i < tone.size(); ++i)
      tone[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / 44100.0f);
    sf_writef_float(out, tone.data(), static_cast<sf_count_t>(tone.size()));
    // Closing finishes the file on disk, so it has to come before the load.
    sf_close(out);
    const std::string name = std::filesystem::path(c.file).stem().string();
    auto clip = Resources::Load<AudioClip>("Audio/" + name);
    ASSERT_TRUE(clip) << c.file;
    EXPECT_EQ(clip->Frequency(), 44100) << c.file;
    EXPECT_NEAR(clip->Length(), 1.0f, 0.01f) << c.file;
    float peak = 0.0f;
    for (float v : clip->Data()) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5f, c.tolerance) << c.file;
  }
}

TEST_F(AudioAssetTest, MixerGroupsResolveByPathAndExposedVolumesSilence) {
  Write("Mix.mixer.json", R"({"groups": [{"name": "Master"},
      {"name": "Sfx", "parent": "Master", "volume": -6.0206}],
      "exposed": [{"name": "sfxVolume", "group": "Sfx"}, {"name": "master", "group": "Master"}]})");
  auto group = AssetRef<AudioMixerGroup>::Load("Audio/Mix#Sfx");
  ASSERT_TRUE(group);
  EXPECT_FALSE(AssetRef<AudioMixerGroup>::Load("Audio/Mix#Nope"));
  AudioMixer* mixer = group->Mixer();
  ASSERT_TRUE(mixer);
  // -6.0206 dB is 10^(-6.0206 / 20) = 0.5, and the parent at 0 dB leaves it unchanged.
  EXPECT_NEAR(group->Gain(), 0.5f, 1e-4f);

  AudioSource* src = Source(Constant(0.8f, 5.0));
  src->SetOutputAudioMixerGroup(group);
  Run(0.5);
  // 0.8 times the group's 0.5. The measured windows begin 0.1 s after each change, clear of the
  // block in which it takes effect.
  EXPECT_NEAR(device_->Peak(0.1, 0.5), 0.4f, 1e-3f);
  ASSERT_TRUE(mixer->SetFloat("master", -6.0206f));
  Run(0.5);
  // Lowering the parent halves the level again: 0.8 * 0.5 * 0.5 = 0.2.
  EXPECT_NEAR(device_->Peak(0.6, 1.0), 0.2f, 1e-3f);
  EXPECT_TRUE(mixer->SetFloat("sfxVolume", -80.0f));
  Run(0.5);
  // Exact zero is expected, since -80 dB counts as silence and not as a gain of 0.0001.
  EXPECT_EQ(device_->Peak(1.1, 1.5), 0.0f);
  float value = 0.0f;
  EXPECT_FALSE(mixer->SetFloat("sfxVolume", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(mixer->GetFloat("sfxVolume", value));
  EXPECT_EQ(value, -80.0f);
  EXPECT_FALSE(mixer->SetFloat("unknown", 0.0f));
  // Clearing returns to the -6.0206 dB of the file, not to 0 dB.
  EXPECT_TRUE(mixer->ClearFloat("sfxVolume"));
  EXPECT_NEAR(group->VolumeDecibels(), -6.0206f, 1e-4f);

  std::string error;
  // Three documents that must be refused: a parent listed after its child, two groups of one name,
  // and an exposed parameter on a group that does not exist.
  EXPECT_FALSE(
      AudioMixer::Parse(R"({"groups": [{"name": "A", "parent": "B"}, {"name": "B"}]})", error));
  EXPECT_FALSE(AudioMixer::Parse(R"({"groups": [{"name": "A"}, {"name": "A"}]})", error));
  EXPECT_FALSE(AudioMixer::Parse(R"({"groups": [{"name": "A"}], "exposed": [{"name": "v",
      "group": "Z"}]})",
                                 error));
}

TEST_F(AudioTest, GainAndPanReachTheMixedChannels) {
  struct Case {
    float volume, pan;
    bool mute;
    float left, right;
  } cases[] = {{1.0f, 0.0f, false, 0.5f, 0.5f},
               {0.5f, 0.0f, false, 0.25f, 0.25f},
               {1.0f, 1.0f, false, 0.0f, 0.5f},
               {1.0f, -0.5f, false, 0.5f, 0.25f},
               {1.0f, 0.0f, true, 0.0f, 0.0f},
               {std::numeric_limits<float>::quiet_NaN(), 0.0f, false, 0.0f, 0.0f},
               {-2.0f, 0.0f, false, 0.0f, 0.0f},
               {7.0f, 0.0f, false, 0.5f, 0.5f}};
  // One source goes through all cases, and its clip is long enough not to end on the way. The
  // clip's 0.5 is the level at full volume, so volume 0.5 gives 0.25, and pan -0.5 halves the
  // right side alone.
  AudioSource* src = Source(Constant(0.5f, 60.0));
  double t = 0.0;
  for (const Case& c : cases) {
    src->SetVolume(c.volume);
    src->SetPanStereo(c.pan);
    src->SetMute(c.mute);
    Run(0.25);
    // The last argument picks the channel, 0 for left and 1 for right. The first 0.05 s after a
    // change is left out.
    EXPECT_NEAR(device_->Peak(t + 0.05, t + 0.25, 0), c.left, 1e-4f) << c.volume << " " << c.pan;
    EXPECT_NEAR(device_->Peak(t + 0.05, t + 0.25, 1), c.right, 1e-4f) << c.volume << " " << c.pan;
    t += 0.25;
  }
}

TEST_F(AudioTest, PlaybackEndsLoopsPausesAndWaitsItsDelay) {
  // Time runs on through the whole test: this clip sounds from 0 to 0.5 s, and the looped one
  // starts at 1.0 s.
  AudioSource* once = Source(Constant(0.5f, 0.5, 48000, "once"));
  Run(1.0);
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_NEAR(device_->Peak(0.0, 0.49), 0.5f, 1e-4f);
  EXPECT_EQ(device_->Peak(0.55, 1.0), 0.0f);

  AudioSource* looped = Source(Constant(0.5f, 0.5, 48000, "looped"), false);
  looped->SetLoop(true);
  looped->Play();
  Run(1.2);
  EXPECT_TRUE(looped->IsPlaying());
  // By 2.0 s the half-second clip has played twice, so sound in this window proves that it
  // wrapped.
  EXPECT_NEAR(device_->Peak(2.0, 2.2), 0.5f, 1e-4f);
  looped->Pause();
  const float at = looped->Time();
  Run(0.5);
  EXPECT_FLOAT_EQ(looped->Time(), at);
  EXPECT_EQ(device_->Peak(2.3, 2.7), 0.0f);
  looped->Stop();
  EXPECT_EQ(looped->Time(), 0.0f);

  // Delay and pitch: a 1 s clip at pitch 2 lasts 0.5 s, starting 0.5 s late.
  AudioSource* late = Source(Constant(0.5f, 1.0, 48000, "late"), false);
  late->SetPitch(2.0f);
  const double start = device_->TotalSeconds();
  late->PlayDelayed(0.5);
  Run(1.5);
  // Silence until 0.5 s, sound until 1.0 s, then silence again. The windows stay 0.05 s away from
  // the edges.
  EXPECT_EQ(device_->Peak(start + 0.05, start + 0.45), 0.0f);
  EXPECT_NEAR(device_->Peak(start + 0.55, start + 0.95), 0.5f, 1e-4f);
  EXPECT_EQ(device_->Peak(start + 1.05, start + 1.5), 0.0f);
  ASSERT_EQ(device_->StartCount("late"), 1);
  // The recorded start must be the end of the delay, not the moment of the call, to within one
  // frame.
  EXPECT_NEAR(device_->Started().back().time, start + 0.5, 1.0 / 60.0);
  EXPECT_EQ(device_->StartCount("looped"), 1);  // a loop is one start
}

TEST_F(AudioTest, ListenerPauseHoldsAllButSourcesThatIgnoreIt) {
  AudioSource* held = Source(Constant(0.25f, 60.0, 48000, "held"));
  AudioSource* free = Source(Constant(0.5f, 60.0, 48000, "free"));
  free->SetIgnoreListenerPause(true);
  AudioListener::SetPaused(true);
  Run(0.5);
  EXPECT_NEAR(device_->Peak(0.05, 0.5), 0.5f, 1e-4f);
  // A held source is skipped by the mixer, so its position has not moved and it starts from the
  // beginning once the pause is lifted.
  EXPECT_EQ(held->Time(), 0.0f);
  AudioListener::SetPaused(false);
  Run(0.5);
  // Both clips are constant and positive, so they add up: 0.25 + 0.5.
  EXPECT_NEAR(device_->Peak(0.55, 1.0), 0.75f, 1e-4f);
}

TEST_F(AudioTest, PositionalSourcesFadeWithDistanceAndPanToTheirSide) {
  SceneNode* ears = SceneNode::Create("Ears");
  ears->AddComponent<AudioListener>();
  AudioSource* src = Source(Constant(0.5f, 60.0));
  src->SetSpatialBlend(1.0f);
  src->GetTransform()->SetPosition({4.0f, 0.0f, 0.0f});  // min distance 1: a quarter, right
  Run(0.25);
  // Logarithmic rolloff gives 1 / 4 of 0.5. The source lies exactly along the listener's x axis,
  // so the side is 1 and the left channel gets nothing.
  EXPECT_NEAR(device_->Peak(0.05, 0.25, 1), 0.125f, 1e-4f);
  EXPECT_NEAR(device_->Peak(0.05, 0.25, 0), 0.0f, 1e-4f);
  src->SetRolloffMode(AudioRolloffMode::Linear);
  src->SetMaxDistance(9.0f);
  src->GetTransform()->SetPosition({0.0f, 0.0f, 5.0f});  // half way from 1 to 9, in front
  Run(0.25);
  // (9 - 5) / (9 - 1) = 0.5 of the clip's 0.5; straight ahead the side is 0, so both channels are
  // equal.
  EXPECT_NEAR(device_->Peak(0.30, 0.5, 0), 0.25f, 1e-4f);
  EXPECT_NEAR(device_->Peak(0.30, 0.5, 1), 0.25f, 1e-4f);
}

TEST_F(AudioTest, DisabledSourcesStopAndRefuseToPlay) {
  AudioSource* src = Source(Constant(0.5f, 60.0));
  Run(0.1);
  // Disabling runs OnDisable, which stops the source at once, without waiting for a mix.
  src->SetEnabled(false);
  EXPECT_FALSE(src->IsPlaying());
  // Refused with a warning, and the playback flags stay as they were.
  src->Play();
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_TRUE(app_.Log().Contains(LogType::Warning, "disabled audio source"));
  Run(0.2);
  EXPECT_EQ(device_->Peak(0.15, 0.3), 0.0f);
}

// A device that keeps no sound only moves the play positions on: the sources end, loop and
// stand where they would on a device that keeps every sample, in frames of any length.
TEST_F(AudioTest, ASilentDeviceMovesTheSourcesOnAsMixingWould) {
  struct Case {
    bool loop;
    float pitch;
    double delta;
    int frames;
  };
  // The clip is 19200 frames long. In order: 16000 frames played, still running; 24000, ended;
  // 40000 with a loop, two wraps; steps of 24000 clip frames, longer than the clip itself; and two
  // steps of 11200, ending inside the second.
  const Case cases[] = {{false, 1.0f, 1.0 / 60, 20},
                        {false, 1.0f, 1.0 / 60, 30},
                        {true, 1.0f, 1.0 / 60, 50},
                        {true, 1.5f, 1.0 / 3, 7},
                        {false, 0.7f, 1.0 / 3, 2}};
  for (const Case& c : cases) {
    struct Outcome {
      bool playing;
      std::int64_t samples;
    };
    auto play = [&](std::unique_ptr<AudioDevice> device) {
      // This frees the fixture's own device, so device_ must not be used in this test.
      AudioSystem::SetDevice(std::move(device));
      AudioSource* src = Source(Constant(0.5f, 0.4), false);
      src->SetLoop(c.loop);
      src->SetPitch(c.pitch);
      src->Play();
      app_.Step(c.frames, c.delta);
      const Outcome outcome{src->IsPlaying(), src->TimeSamples()};
      // The outcome is read first, then the node is destroyed so that its source is not mixed into
      // the next run.
      Object::DestroyImmediate(src->Node());
      return outcome;
    };
    const Outcome heard = play(std::make_unique<MemoryAudioDevice>(48000, 1.0));
    const Outcome silent = play(std::make_unique<NullAudioDevice>());
    const std::string what = std::to_string(c.frames) + " frames of " + std::to_string(c.delta);
    EXPECT_EQ(heard.playing, silent.playing) << what;
    // One device adds the step frame by frame, the other multiplies once; rounding may place them
    // a frame apart.
    EXPECT_NEAR(static_cast<double>(heard.samples), static_cast<double>(silent.samples), 1) << what;
  }
}

}  // namespace

namespace {

// The sound-card path through SDL's dummy driver (no card needed): the queue is topped up when
// low and left to drain when far ahead.
// The memory device keeps the last second in a ring: blocks of any length, wrapping at any
// point, and a block longer than the ring, read back by level at their times.
TEST(MemoryAudioDeviceTest, KeepsTheLastSecondAcrossTheRingsWrap) {
  constexpr int kRate = 1000;
  struct Case {
    std::int64_t block;  // frames per submit
  };
  // The ring holds 1000 frames. Blocks of 250 and 1000 end exactly at its edge, 7 and 999 run
  // across it, and 2500 overwrites it more than once.
  for (const Case c : {Case{1}, Case{7}, Case{250}, Case{999}, Case{1000}, Case{2500}}) {
    MemoryAudioDevice device(kRate, 1.0);
    // Frame f holds the level (f / 100 + 1) / 100 on both channels: each 0.1 s has its own.
    std::vector<float> block;
    std::int64_t f = 0;
    // The last block may run past 3500, to 3996 with blocks of 999, so the checks work from the
    // device's own total.
    while (f < 3500) {
      block.clear();
      for (std::int64_t i = 0; i < c.block; ++i, ++f) {
        const float level = static_cast<float>(f / 100 + 1) / 100.0f;
        // The right channel is negated, while the checks expect a positive level from it: they
        // measure magnitude.
        block.insert(block.end(), {level, -level});
      }
      device.Submit(block.data(), c.block);
    }
    const double end = device.TotalSeconds();
    EXPECT_EQ(device.TotalFrames(), f) << c.block;
    // Older than a second: gone; the last second: as submitted, channel by channel.
    EXPECT_EQ(device.Peak(0.0, end - 1.0 - 0.01), 0.0f) << c.block;
    // Each t sits near the middle of a 0.1 s step, so the window of 0.04 s to either side meets a
    // single level. With an end of 3.5, the first t is 2.55 and the level is (25 + 1) / 100 =
    // 0.26.
    for (double t = end - 0.95; t < end; t += 0.1) {
      const float level = static_cast<float>(static_cast<std::int64_t>(t * kRate) / 100 + 1) / 100;
      EXPECT_NEAR(device.Peak(t - 0.04, t + 0.04, 0), level, 1e-6f) << c.block << " at " << t;
      EXPECT_NEAR(device.Rms(t - 0.04, t + 0.04, 1), level, 1e-6f) << c.block << " at " << t;
    }
  }
}

TEST(SdlAudioDeviceTest, KeepsItsQueueAheadOfThePlayback) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto card = engine::SdlAudioDevice::Open(error);
  ::unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(card) << error;
  EXPECT_GT(card->Rate(), 0);
  EXPECT_GT(card->FramesWanted(100), 100);  // empty: asks for more than is due
  // Rate times 2 seconds times 2 channels. That is far above the 0.15 s at which the device stops
  // asking, so it does not matter if a little has been played before the check.
  const std::vector<float> block(static_cast<std::size_t>(card->Rate()) * 2 * 2);
  card->Submit(block.data(), card->Rate() * 2);  // two seconds ahead
  EXPECT_EQ(card->FramesWanted(100), 0);
}

}  // namespace
