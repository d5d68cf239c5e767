/*
 * Reads a mixer description from JSON and turns its group volumes into gains. Parse builds the
 * groups first, then links parents, then resolves exposed parameters, since each step looks up
 * what the previous one made. At run time SetFloat and ClearFloat write a group's decibel value
 * through an exposed name, and Gain recomputes from those values on each call. The mixer shares
 * ownership of its groups, while the links between groups and back to the mixer are raw pointers.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

ORLIN_DEFINE_TYPE(engine::AudioMixerGroup, engine::Object, "Engine.AudioMixerGroup")
ORLIN_DEFINE_TYPE(engine::AudioMixer, engine::Object, "Engine.AudioMixer")

namespace engine {

void AudioMixerGroup::Reflect(ClassBuilder<AudioMixerGroup>&) {}
void AudioMixer::Reflect(ClassBuilder<AudioMixer>&) {}

float DecibelsToGain(float decibels) {
  // The negated comparison sends NaN to silence as well as values at or below the floor. Within
  // the limits, 0 dB gives 1 and -20 dB gives 0.1.
  if (!(decibels > AudioMixer::kMinDecibels)) return 0.0f;
  return std::pow(10.0f, std::min(decibels, AudioMixer::kMaxDecibels) / 20.0f);
}

float AudioMixerGroup::Gain() const {
  float gain = 1.0f;
  // Gains multiply up the parent chain: a group at -20 dB under a parent at -20 dB yields 0.01.
  // One silent ancestor silences the group.
  for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= DecibelsToGain(g->volumeDb_);
  return gain;
}

AudioMixer::~AudioMixer() {
  // A caller holding a SharedGroup result can keep a group alive past the mixer, so its raw
  // pointers are cleared here. Gain then reflects only that group's own volume.
  for (auto& g : groups_) {
    g->mixer_ = nullptr;
    g->parent_ = nullptr;
  }
}

std::shared_ptr<AudioMixer> AudioMixer::Parse(std::string_view text, std::string& error) {
  // With exceptions turned off, malformed text yields a discarded value, which fails the is_object
  // test below.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array() ||
      doc["groups"].empty()) {
    error = "a mixer is an object with a non-empty \"groups\" list";
    return nullptr;
  }
  auto mixer = std::make_shared<AudioMixer>();
  std::vector<std::string> parents;
  for (const auto& g : doc["groups"]) {
    if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) {
      error = "every group has a \"name\"";
      return nullptr;
    }
    const std::string name = g["name"];
    if (mixer->FindGroup(name)) {
      error = "the group '" + name + "' is listed twice";
      return nullptr;
    }
    auto group = std::make_shared<AudioMixerGroup>();
    group->SetName(name);
    group->mixer_ = mixer.get();
    if (g.contains("volume")) {
      if (!g["volume"].is_number()) {
        error = "the volume of group '" + name + "' is not a number";
        return nullptr;
      }
      group->volumeDb_ = std::clamp(g["volume"].get<float>(), kMinDecibels, kMaxDecibels);
    }
    // Kept index for index with groups_, so the linking pass can pair them. An absent or
    // non-string parent is stored as an empty string, meaning a root group.
    parents.push_back(g.contains("parent") && g["parent"].is_string()
                          ? g["parent"].get<std::string>()
                          : std::string());
    mixer->groups_.push_back(std::move(group));
  }
  // Parents must be listed before their children, which also rules out cycles.
  for (std::size_t i = 0; i < parents.size(); ++i) {
    if (parents[i].empty()) continue;
    AudioMixerGroup* parent = nullptr;
    // Searches only the groups before i, so a group naming itself or a later one finds no parent
    // and the parse fails.
    for (std::size_t j = 0; j < i; ++j)
      if (mixer->groups_[j]->Name() == parents[i]) parent = mixer->groups_[j].get();
    if (!parent) {
      error = "the parent '" + parents[i] + "' of group '" + mixer->groups_[i]->Name() +
              "' is not listed before it";
      return nullptr;
    }
    mixer->groups_[i]->parent_ = parent;
  }
  if (doc.contains("exposed")) {
    if (!doc["exposed"].is_array()) {
      error = "\"exposed\" is a list";
      return nullptr;
    }
    for (const auto& e : doc["exposed"]) {
      if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("group") ||
          !e["group"].is_string()) {
        error = "every exposed parameter has a \"name\" and a \"group\"";
        return nullptr;
      }
      Exposed x;
      x.name = e["name"];
      x.group = mixer->FindGroup(e["group"].get<std::string>());
      // Only parameter names must be unique. Two parameters may expose the same group, and then
      // both read and write one volume.
      if (!x.group || mixer->FindExposed(x.name)) {
        error = "the exposed parameter '" + x.name + "' names no group or is listed twice";
        return nullptr;
      }
      // Remembers the volume from the file, already clamped, as the value ClearFloat restores.
      x.initial = x.group->volumeDb_;
      mixer->exposed_.push_back(std::move(x));
    }
  }
  return mixer;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
  for (const auto& g : groups_)
    if (g->Name() == name) return g.get();
  return nullptr;
}

std::vector<AudioMixerGroup*> AudioMixer::Groups() const {
  std::vector<AudioMixerGroup*> out;
  for (const auto& g : groups_) out.push_back(g.get());
  return out;
}

// Hands out shared ownership, unlike FindGroup and Groups, whose raw pointers last only as long as
// something else owns the group.
std::shared_ptr<AudioMixerGroup> AudioMixer::SharedGroup(std::string_view name) const {
  for (const auto& g : groups_)
    if (g->Name() == name) return g;
  return nullptr;
}

// The result points into exposed_, so adding an entry can invalidate it.
const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view name) const {
  for (const Exposed& e : exposed_)
    if (e.name == name) return &e;
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  const Exposed* e = FindExposed(name);
  // NaN must be refused here because std::clamp would let it through into the stored volume.
  if (!e || std::isnan(value)) return false;
  e->group->volumeDb_ = std::clamp(value, kMinDecibels, kMaxDecibels);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  const Exposed* e = FindExposed(name);
  if (!e) return false;
  // Reads back the clamped value, which may differ from the one passed to SetFloat.
  value = e->group->volumeDb_;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  const Exposed* e = FindExposed(name);
  if (!e) return false;
  e->group->volumeDb_ = e->initial;
  return true;
}

}  // namespace engine
