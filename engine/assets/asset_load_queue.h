// Engine-internal: the work of asynchronous asset loads, run at the start of a later frame than
// the one it was asked for in. An engine reset drops what is still waiting.
#pragma once

#include <functional>

namespace engine::detail {

void RunOnLaterFrame(std::function<void()> work);

}  // namespace engine::detail
