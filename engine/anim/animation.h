// The single-clip player: clips by name on a node, one of them playing at a time. Play starts a
// clip from its start (a clip already playing goes on), a clip that does not loop stops at its
// end holding its last pose, Stop and Rewind put the time back to the start. With "play
// automatically" the default clip starts whenever the component is enabled. Runs in the frame's
// animation phase on game time (or as its update mode says). Unknown clip names warn and change
// nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_runner.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_pose.h"
#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"

namespace engine {

struct AnimationState {
  std::string name;
  std::shared_ptr<const AnimationClipAsset> clip;
  float time = 0.0f;  // seconds since the start
  float speed = 1.0f;
  float Length() const { return clip ? clip->Length() : 0.0f; }
  float NormalizedTime() const { return Length() > 0.0f ? time / Length() : 0.0f; }
};

class Animation final : public Behaviour {
 public:
  Animation();
  ~Animation() override;

  // The default clip (what Play() plays); it is also listed under its name.
  const std::shared_ptr<const AnimationClipAsset>& Clip() const { return defaultClip_.Shared(); }
  void SetClip(std::shared_ptr<const AnimationClipAsset> clip);
  bool PlayAutomatically() const { return playAutomatically_; }
  void SetPlayAutomatically(bool v) { playAutomatically_ = v; }
  AnimatorUpdateMode UpdateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

  // Adds (or replaces) the clip listed under `name`.
  void AddClip(std::shared_ptr<const AnimationClipAsset> clip, std::string name);
  void RemoveClip(std::string_view name);
  const AnimationClipAsset* GetClip(std::string_view name) const;
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  // The clip's playing state; null when there is none of that name.
  AnimationState* GetState(std::string_view name);

  // False (with a warning for a name) when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  void Stop();
  void Stop(std::string_view name);
  // Back to the start of the clip, its first pose applied now.
  void Rewind();
  void Rewind(std::string_view name);
  bool IsPlaying() const { return playing_ >= 0; }
  bool IsPlaying(std::string_view name) const;

  // Advances the playing clip by `delta` seconds (the animation phase calls it).
  void Advance(float delta);

  ORLIN_REFLECT(Animation);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FieldsWritten() override;

 private:
  int Find(std::string_view name) const;
  void Apply(const AnimationState& state);
  void Rebind();
  void ListAuthoredClips();

  AssetRef<const AnimationClipAsset> defaultClip_;
  std::vector<AssetRef<const AnimationClipAsset>> clips_;  // the authored list
  bool playAutomatically_ = true;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  std::vector<AnimationState> states_;
  int playing_ = -1;
  bool bound_ = false;
  ClipPose pose_;
  std::vector<float> values_;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Animation)
