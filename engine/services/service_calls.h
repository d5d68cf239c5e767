// What every outside-service stand-in shares: answers delivered on the main thread on a later
// frame (never inside the call that asked), a script for tests (answer delay and failures per
// call) and a record of every call.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::services {

// Runs queued answers at the start of later frames, in the order they were queued: an answer
// waits for its own delay and for every answer queued before it. Answers are dropped when the
// engine is reset (a new run or test must not receive the last one's answers).
class AnswerQueue {
 public:
  AnswerQueue();
  ~AnswerQueue();
  AnswerQueue(const AnswerQueue&) = delete;
  AnswerQueue& operator=(const AnswerQueue&) = delete;

  // Main thread. `delayFrames` below 1 counts as 1. A throwing answer is logged; the others run.
  // An answer may destroy the queue's owner: the answers after it are then dropped.
  void Post(int delayFrames, std::function<void()> answer);
  std::size_t Pending() const { return answers_.size(); }

 private:
  struct Answer {
    std::int64_t due;
    std::function<void()> run;
  };
  void EnsureHook();
  void Pump();

  std::deque<Answer> answers_;
  std::int64_t frame_ = 0;  // frame starts seen by this queue
  std::uint64_t phaseHook_ = 0;
  std::uint64_t resetHook_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// One call as a service saw it.
struct CallRecord {
  std::string call;     // "LoginWithDeviceId", "ExecuteFunction/ClaimTaskReward", "Show", ...
  nlohmann::json args;  // the call's arguments as JSON (an object, or null)
};

// A scripted failure: the service answers with this error instead of doing the work.
struct ScriptedFailure {
  int code = 0;
  std::string message;
};

// Per-call delays and failures, keyed by the call names of CallRecord. A function call of the
// backend also matches its plain name "ExecuteFunction".
class CallScript {
 public:
  void SetDefaultDelay(int frames) { defaultDelay_ = frames; }
  void SetDelay(std::string call, int frames) { delays_[std::move(call)] = frames; }
  // The next `times` calls of `call` fail with `failure`.
  void Fail(std::string call, ScriptedFailure failure, int times = 1);
  void Clear();

  int DelayFor(std::string_view call) const;
  bool HasDelay(std::string_view call) const;
  // Takes the next scripted failure of the call, if any.
  std::optional<ScriptedFailure> TakeFailure(std::string_view call);

 private:
  int defaultDelay_ = 1;
  std::map<std::string, int, std::less<>> delays_;
  std::map<std::string, std::deque<ScriptedFailure>, std::less<>> failures_;
};

// The common core of a stand-in: records each call, consults the script and queues the answer.
class ServiceCalls {
 public:
  CallScript& Script() { return script_; }
  const std::vector<CallRecord>& Calls() const { return calls_; }
  // The recorded calls named `call`.
  std::vector<CallRecord> CallsOf(std::string_view call) const;
  void ClearCalls() { calls_.clear(); }
  std::size_t PendingAnswers() const { return queue_.Pending(); }

  // Off the main thread: posts `work` to run there (unless the service is gone by then) and
  // returns true. On the main thread: returns false and does nothing.
  bool DeferToMainThread(std::function<void()> work);

  // Records the call and queues `answer`, or `fail` with the scripted failure. A call from another
  // thread is carried to the main thread first (and dropped if the service is gone by then).
  void Call(std::string call, nlohmann::json args, std::function<void()> answer,
            std::function<void(const ScriptedFailure&)> fail);

 private:
  // "ExecuteFunction/Name" also matches the script entry "ExecuteFunction".
  static std::string_view Family(std::string_view call);

  CallScript script_;
  std::vector<CallRecord> calls_;
  AnswerQueue queue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine::services
