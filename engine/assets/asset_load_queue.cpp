/*
 * Holds work back until the frame counter has passed the frame it was asked for in, then runs it
 * from the frame pump; an exception from one item is logged and the rest still run.
 */
#include "engine/assets/asset_load_queue.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/frame_pump.h"
#include "engine/core/log.h"

namespace engine::detail {

namespace {

struct Queue {
  struct Item {
    std::int64_t askedInFrame;
    std::function<void()> work;
  };
  std::vector<Item> items;
  FramePump pump{[] { Run(); }, [] { Get().items.clear(); }};

  static Queue& Get() {
    static Queue* queue = new Queue;  // never destroyed
    return *queue;
  }
  static void Run() {
    Queue& q = Get();
    const std::int64_t frame = Engine::FrameCount();
    std::vector<Item> due;
    // Due items leave the queue before they run, because work may queue more and reallocate
    // `items`. Work asked for in frame 10 stays during frame 10 and can run from frame 11 on.
    std::erase_if(q.items, [&](Item& item) {
      if (item.askedInFrame >= frame) return false;
      due.push_back(std::move(item));
      return true;
    });
    for (Item& item : due) {
      try {
        item.work();
      } catch (...) {
        Debug::LogException(std::current_exception());
      }
    }
  }
};

}  // namespace

void RunOnLaterFrame(std::function<void()> work) {
  Queue& q = Queue::Get();
  q.pump.Use();
  q.items.push_back({Engine::FrameCount(), std::move(work)});
}

}  // namespace engine::detail
