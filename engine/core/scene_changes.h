// Counts the changes that may alter the drawn picture: poses, activity, components added,
// enabled or destroyed, meshes, textures, materials, cameras, lights, UI graphics and layout,
// the screen's size. The renderer draws a frame only when the count moved since its last
// picture (or something it watches itself, such as live particles, asks for one); a static
// screen then costs no drawing and no present. UI draw lists are kept while the UI's own count
// stands still: changes that only the world's cameras show (3D poses, meshes, materials,
// cameras, lights) move the whole count but not the UI's.
//
// A change made outside these paths (a field written by address without its FieldsWritten call)
// is not seen until the next counted one.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class SceneChanges {
 public:
  // Anything drawn may have changed, the UI included.
  static void Mark() {
    count_.fetch_add(1, std::memory_order_relaxed);
    ui_.fetch_add(1, std::memory_order_relaxed);
  }
  // Only what the world's cameras draw changed; UI draw lists stay valid.
  static void MarkWorld() { count_.fetch_add(1, std::memory_order_relaxed); }
  static std::uint64_t Count() { return count_.load(std::memory_order_relaxed); }
  static std::uint64_t UiCount() { return ui_.load(std::memory_order_relaxed); }

 private:
  // Textures may be filled on loader threads: the counts are atomic.
  static inline std::atomic<std::uint64_t> count_{0};
  static inline std::atomic<std::uint64_t> ui_{0};
};

}  // namespace engine
