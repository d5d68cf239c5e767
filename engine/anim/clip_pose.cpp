/*
 * Binding resolves the clips' curves to slots in one flat float array, nine floats per distinct
 * transform, and takes the values found at that moment as the rest pose. A pose is then built in a
 * vector the caller owns: RestPose sizes and fills it, Sample blends clips into it one after
 * another, and Write moves it to the transforms. RestPose has to come first because Sample and
 * Write index the vector without resizing it. The index passed to Sample is the clip's position in
 * the list given to Bind.
 */
#include "engine/anim/clip_pose.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"

namespace engine {

void ClipPose::Clear() {
  records_.clear();
  channels_.clear();
}

void ClipPose::Bind(SceneNode& root, const std::vector<const AnimationClip*>& clips,
                    std::string_view who, const Object* context) {
  Clear();
  channels_.resize(clips.size());
  for (std::size_t c = 0; c < clips.size(); ++c) {
    for (const auto& binding : clips[c]->bindings) {
      SceneNode* node = binding.path.empty() ? &root : root.FindChild(binding.path);
      if (!node) {
        Debug::LogWarning(std::string(who) + ": clip \"" + clips[c]->name +
                              "\" animates the missing child \"" + binding.path + "\"",
                          context);
        // The placeholder keeps this list parallel to the clip's bindings, which Sample walks by
        // the same index.
        channels_[c].push_back(-1);
        continue;
      }
      Transform* t = node->GetTransform();
      // Clips that animate the same transform share one record, so their values blend in the same
      // slots.
      auto it = std::find_if(records_.begin(), records_.end(),
                             [t](const Record& r) { return r.transform == t; });
      if (it == records_.end()) {
        Record r;
        // The pointer is not owned: the node must outlive the binding.
        r.transform = t;
        const glm::vec3 e = glm::degrees(glm::eulerAngles(t->LocalRotation()));
        const glm::vec3 parts[3] = {t->LocalPosition(), t->LocalScale(), e};
        // Group and component follow the order of ClipProperty, so a property's number is also its
        // offset in the record.
        for (int g = 0; g < 3; ++g)
          for (int k = 0; k < 3; ++k) r.rest[g * 3 + k] = parts[g][k];
        records_.push_back(r);
        it = records_.end() - 1;
      }
      const int property = static_cast<int>(binding.property);
      it->mask |= 1u << property;
      // For example, LocalScaleY (4) on the second record gives slot 1 * 9 + 4 = 13.
      channels_[c].push_back(static_cast<int>(it - records_.begin()) * kValues + property);
    }
  }
}

void ClipPose::RestPose(std::vector<float>& pose) const {
  pose.resize(PoseSize());
  for (std::size_t r = 0; r < records_.size(); ++r)
    std::copy(std::begin(records_[r].rest), std::end(records_[r].rest), pose.begin() + r * kValues);
}

void ClipPose::Sample(std::size_t index, const AnimationClip& clip, float time, float weight,
                      std::vector<float>& pose) const {
  if (index >= channels_.size()) return;
  float t = time;
  if (clip.length > 0.0f) {
    if (clip.loop) {
      t = std::fmod(t, clip.length);
      // fmod keeps the sign of the time: with length 1, -0.25 stays -0.25 and becomes 0.75 here.
      if (t < 0.0f) t += clip.length;
    } else {
      t = std::clamp(t, 0.0f, clip.length);
    }
  }
  const auto& channels = channels_[index];
  for (std::size_t b = 0; b < clip.bindings.size() && b < channels.size(); ++b) {
    const int ch = channels[b];
    if (ch < 0 || clip.bindings[b].curve.Length() == 0) continue;
    float& out = pose[static_cast<std::size_t>(ch)];
    // Each clip pulls the slot from what earlier calls left there, so the order of calls matters.
    // From 0 towards 4 at weight 0.4 gives 1.6; weight 1 replaces the value.
    out += (clip.bindings[b].curve.Evaluate(t) - out) * weight;
  }
}

void ClipPose::Write(const std::vector<float>& pose) const {
  for (std::size_t r = 0; r < records_.size(); ++r) {
    const Record& rec = records_[r];
    const float* p = &pose[r * kValues];
    // The masks cover bits 0-2, 3-5 and 6-8. One animated component writes its whole group, the
    // others with the values the pose holds for them, normally the rest pose.
    if (rec.mask & 0x007u) rec.transform->SetLocalPosition({p[0], p[1], p[2]});
    if (rec.mask & 0x038u) rec.transform->SetLocalScale({p[3], p[4], p[5]});
    if (rec.mask & 0x1C0u)
      rec.transform->SetLocalRotation(glm::quat(glm::radians(glm::vec3(p[6], p[7], p[8]))));
  }
}

}  // namespace engine
