/*
 * Plays one named clip at a time by sampling it into a buffer of values and writing that buffer to
 * the node. The authored fields become a list of states, and playing, stopping and rewinding only
 * move an index and a time within that list. Enabling the component registers it with the shared
 * runner, which then calls Advance as the update mode says. Adding, replacing or removing a clip
 * clears the bound flag, and the next Apply binds the pose again before it samples.
 */
#include "engine/anim/animation.h"

#include "engine/core/log.h"

ORLIN_DEFINE_TYPE(engine::Animation, engine::Behaviour, "Engine.Animation")

namespace engine {

void Animation::Reflect(ClassBuilder<Animation>& b) {
  b.Field<&Animation::enabled_>("enabled")
      .Field<&Animation::defaultClip_>("m_Animation")
      .Field<&Animation::clips_>("m_Animations")
      .Field<&Animation::playAutomatically_>("m_PlayAutomatically");
}

Animation::Animation() = default;

Animation::~Animation() {
  // The runner keeps plain pointers, so a destroyed component must not stay in its list.
  AnimationRunner<Animation>::Instance().Remove(this);
}

void Animation::OnEnable() {
  // A clone gets the authored clips without a write notice: list them here.
  if (states_.empty() && (defaultClip_ || !clips_.empty())) ListAuthoredClips();
  AnimationRunner<Animation>::Instance().Add(this);
  if (playAutomatically_ && defaultClip_) Play();
}

void Animation::OnDisable() {
  AnimationRunner<Animation>::Instance().Remove(this);
}

void Animation::FieldsWritten() {
  ListAuthoredClips();
  Behaviour::FieldsWritten();
}

// Rebuilds the list from the fields alone: clips added under other names at run time are dropped,
// and playback ends without a pose being written.
void Animation::ListAuthoredClips() {
  // The authored clips, each under its asset's name, the default one too.
  states_.clear();
  playing_ = -1;
  bound_ = false;
  for (const auto& ref : clips_)
    if (ref) AddClip(ref.Shared(), ref->Name());
  if (defaultClip_) AddClip(defaultClip_.Shared(), defaultClip_->Name());
}

void Animation::SetClip(std::shared_ptr<const AnimationClipAsset> clip) {
  defaultClip_ = AssetRef<const AnimationClipAsset>(clip ? clip->Name() : "", clip);
  if (clip) AddClip(clip, clip->Name());
}

// Replacing a listed clip keeps the state's time and speed, so a playing state goes on at the same
// time in the new clip.
void Animation::AddClip(std::shared_ptr<const AnimationClipAsset> clip, std::string name) {
  if (!clip) return;
  bound_ = false;
  const int i = Find(name);
  if (i >= 0) {
    states_[static_cast<std::size_t>(i)].clip = std::move(clip);
    return;
  }
  states_.push_back(AnimationState{std::move(name), std::move(clip)});
}

void Animation::RemoveClip(std::string_view name) {
  const int i = Find(name);
  if (i < 0) return;
  if (playing_ == i) playing_ = -1;
  // Erasing shifts the later states down by one: with state 3 playing, removing state 1 makes it
  // state 2.
  if (playing_ > i) --playing_;
  states_.erase(states_.begin() + i);
  bound_ = false;
}

const AnimationClipAsset* Animation::GetClip(std::string_view name) const {
  const int i = Find(name);
  return i < 0 ? nullptr : states_[static_cast<std::size_t>(i)].clip.get();
}

AnimationState* Animation::GetState(std::string_view name) {
  const int i = Find(name);
  return i < 0 ? nullptr : &states_[static_cast<std::size_t>(i)];
}

int Animation::Find(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Animation::Play() {
  if (!defaultClip_) return false;
  return Play(defaultClip_->Name());
}

bool Animation::Play(std::string_view name) {
  const int i = Find(name);
  if (i < 0) {
    Debug::LogWarning("Animation: no clip named \"" + std::string(name) + "\"", this);
    return false;
  }
  if (playing_ == i) return true;
  if (playing_ >= 0) states_[static_cast<std::size_t>(playing_)].time = 0.0f;
  playing_ = i;
  states_[static_cast<std::size_t>(i)].time = 0.0f;
  Apply(states_[static_cast<std::size_t>(i)]);
  return true;
}

void Animation::Stop() {
  if (playing_ >= 0) states_[static_cast<std::size_t>(playing_)].time = 0.0f;
  playing_ = -1;
}

void Animation::Stop(std::string_view name) {
  if (IsPlaying(name)) Stop();
}

void Animation::Rewind() {
  for (AnimationState& s : states_) s.time = 0.0f;
  if (playing_ >= 0) Apply(states_[static_cast<std::size_t>(playing_)]);
}

void Animation::Rewind(std::string_view name) {
  const int i = Find(name);
  if (i < 0) return;
  states_[static_cast<std::size_t>(i)].time = 0.0f;
  Apply(states_[static_cast<std::size_t>(i)]);
}

bool Animation::IsPlaying(std::string_view name) const {
  return playing_ >= 0 && states_[static_cast<std::size_t>(playing_)].name == name;
}

void Animation::Advance(float delta) {
  // Written as a negated comparison so that a NaN delta is refused along with a negative one.
  if (playing_ < 0 || !(delta >= 0.0f)) return;
  AnimationState& s = states_[static_cast<std::size_t>(playing_)];
  s.time += delta * s.speed;
  Apply(s);
  const bool loops = s.clip && s.clip->Clip().loop;
  // A negative speed runs the time backwards, so falling below zero also ends a clip that does not
  // loop.
  if (!loops && (s.time >= s.Length() || s.time < 0.0f)) {
    s.time = 0.0f;  // stopped: its last pose stays
    playing_ = -1;
  }
}

void Animation::Rebind() {
  std::vector<const AnimationClip*> clips;
  // The clips are bound in the order of the states, so a state's index is also its clip's index in
  // the pose.
  for (const AnimationState& s : states_) clips.push_back(&s.clip->Clip());
  pose_.Bind(*Node(), clips, "Animation", this);
  bound_ = true;
}

void Animation::Apply(const AnimationState& state) {
  if (!bound_) Rebind();
  // The index comes from the element's address, so `state` must be a reference into the list and
  // not a copy.
  const auto index = static_cast<std::size_t>(&state - states_.data());
  // Starting from the rest pose keeps values of a previously played clip out of this one.
  pose_.RestPose(values_);
  pose_.Sample(index, state.clip->Clip(), state.time, 1.0f, values_);
  pose_.Write(values_);
}

}  // namespace engine
