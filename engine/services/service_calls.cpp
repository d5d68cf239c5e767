/*
 * Carries a service call from request to answer. Call moves to the main thread if needed, takes a
 * scripted failure and delay, records the call and posts one of its two callbacks to the
 * AnswerQueue. The queue counts frame starts through an engine hook and runs what has come due.
 */
#include "engine/services/service_calls.h"

#include <exception>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

namespace engine::services {

AnswerQueue::AnswerQueue() = default;

AnswerQueue::~AnswerQueue() {
  // Both hooks capture `this`, so they must be gone before the queue is. Zero means not installed.
  if (phaseHook_ != 0) Engine::RemovePhaseHook(phaseHook_);
  if (resetHook_ != 0) Engine::RemoveResetHook(resetHook_);
}

void AnswerQueue::EnsureHook() {
  if (resetHook_ == 0) {
    // A reset forgets every phase hook; the next Post installs a fresh one.
    resetHook_ = Engine::AddResetHook([this] {
      phaseHook_ = 0;
      // frame_ is left running: due frames are counted from it, so later posts are unaffected.
      answers_.clear();
    });
  }
  if (phaseHook_ == 0) {
    phaseHook_ = Engine::AddPhaseHook(FramePhase::FrameStart, [this] { Pump(); });
  }
}

void AnswerQueue::Post(int delayFrames, std::function<void()> answer) {
  EnsureHook();
  // With frame_ at 10, a delay of 0 counts as 1 and gives due frame 11, the next Pump.
  answers_.push_back({frame_ + (delayFrames < 1 ? 1 : delayFrames), std::move(answer)});
}

void AnswerQueue::Pump() {
  ++frame_;
  // Answers queued by an answer wait for a later frame: their due frame is at least frame_ + 1.
  while (!answers_.empty() && answers_.front().due <= frame_) {
    // Taken out of the deque before it runs, because the answer may post more answers, reset the
    // engine or destroy this queue.
    std::function<void()> run = std::move(answers_.front().run);
    answers_.pop_front();
    // A local weak pointer, so it can still be asked once the members are gone.
    const std::weak_ptr<bool> alive = alive_;
    try {
      run();
    } catch (...) {
      Debug::LogException(std::current_exception());
    }
    if (alive.expired()) return;  // the answer destroyed this queue
  }
}

void CallScript::Fail(std::string call, ScriptedFailure failure, int times) {
  // Adds behind failures already scripted for this call.
  auto& queue = failures_[std::move(call)];
  for (int i = 0; i < times; ++i) queue.push_back(failure);
}

void CallScript::Clear() {
  defaultDelay_ = 1;
  delays_.clear();
  failures_.clear();
}

int CallScript::DelayFor(std::string_view call) const {
  const auto it = delays_.find(call);
  return it != delays_.end() ? it->second : defaultDelay_;
}

bool CallScript::HasDelay(std::string_view call) const {
  return delays_.find(call) != delays_.end();
}

std::optional<ScriptedFailure> CallScript::TakeFailure(std::string_view call) {
  const auto it = failures_.find(call);
  // A used-up list stays in the map, so an empty one also means no failure.
  if (it == failures_.end() || it->second.empty()) return std::nullopt;
  ScriptedFailure failure = std::move(it->second.front());
  it->second.pop_front();
  return failure;
}

std::vector<CallRecord> ServiceCalls::CallsOf(std::string_view call) const {
  std::vector<CallRecord> found;
  for (const CallRecord& record : calls_) {
    if (record.call == call) found.push_back(record);
  }
  return found;
}

std::string_view ServiceCalls::Family(std::string_view call) {
  // "ExecuteFunction/ClaimTaskReward" gives "ExecuteFunction". Without a slash the whole name
  // comes back. The result is a view into `call`.
  return call.substr(0, call.find('/'));
}

bool ServiceCalls::DeferToMainThread(std::function<void()> work) {
  if (MainThreadQueue::IsMainThread()) return false;
  MainThreadQueue::Post([alive = std::weak_ptr<bool>(alive_), work = std::move(work)] {
    if (!alive.expired()) work();
  });
  return true;
}

void ServiceCalls::Call(std::string call, nlohmann::json args, std::function<void()> answer,
                        std::function<void(const ScriptedFailure&)> fail) {
  // The lambda copies the arguments: on the main thread it is discarded, and the code below still
  // needs them.
  if (DeferToMainThread([this, call, args, answer, fail] { Call(call, args, answer, fail); })) {
    return;
  }
  std::optional<ScriptedFailure> failure = script_.TakeFailure(call);
  // The full name goes first; its family's failure is taken only when it has none, so one call
  // uses up at most one.
  if (!failure && Family(call) != call) failure = script_.TakeFailure(Family(call));
  const int delay =
      script_.HasDelay(call) ? script_.DelayFor(call) : script_.DelayFor(Family(call));
  // Moves `call` away, so every lookup by name must come before this.
  calls_.push_back({std::move(call), std::move(args)});
  if (failure) {
    queue_.Post(delay, [fail = std::move(fail), f = std::move(*failure)] { fail(f); });
  } else {
    queue_.Post(delay, std::move(answer));
  }
}

}  // namespace engine::services
