// The transforms that a set of clips animate on a node and its children: each clip binding is
// bound once to a channel (a transform and one of its nine animated values: local position,
// local scale, local Euler angles), the rest pose is read at binding, and poses (one float per
// channel slot) are sampled, blended and written back. Sampling and writing allocate nothing.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"

namespace engine {

class SceneNode;
class Transform;

class ClipPose {
 public:
  static constexpr int kValues = 9;

  // Binds the clips' curves below `root`; a missing child is warned about (with `who` and
  // `context`) and its curves are left out.
  void Bind(SceneNode& root, const std::vector<const AnimationClip*>& clips, std::string_view who,
            const Object* context);
  void Clear();
  bool Empty() const { return records_.empty(); }
  std::size_t PoseSize() const { return records_.size() * kValues; }

  // `pose` becomes the rest pose (sized to PoseSize()).
  void RestPose(std::vector<float>& pose) const;
  // Blends clip number `index` of the bound clips at `time` seconds into `pose` by `weight`. A
  // looping clip wraps the time, another is held at its ends.
  void Sample(std::size_t index, const AnimationClip& clip, float time, float weight,
              std::vector<float>& pose) const;
  // Writes the animated values of `pose` to the transforms.
  void Write(const std::vector<float>& pose) const;

 private:
  struct Record {
    Transform* transform = nullptr;
    float rest[kValues] = {};  // position xyz, scale xyz, euler xyz (degrees)
    unsigned mask = 0;         // which of the nine the clips animate
  };
  std::vector<Record> records_;
  // Per clip, per binding: the pose slot (record * 9 + property), -1 when unbound.
  std::vector<std::vector<int>> channels_;
};

}  // namespace engine
