// The engine log as an event of the framework. Its first use subscribes to the engine's log; each
// message is passed on unchanged to OnLogCallback's handlers, on the main thread: a message
// logged on another thread is handed over to the main thread and passed on at the start of the
// next frame (in the order logged), so handlers never run on two threads.
#pragma once

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/log.h"

namespace Quarn {

class LogCallback {
 public:
  LogCallback() = delete;

  using LogDelegate = std::function<void(const std::string& message, const std::string& stackTrace,
                                         engine::LogType type)>;
  // The event (main thread only). Using it starts the capture.
  static engine::Event<const std::string&, const std::string&, engine::LogType>& OnLogCallback();
};

}  // namespace Quarn
