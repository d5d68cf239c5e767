// A job around a routine: started on the hidden TaskletManager, it can be paused, continued and
// killed, runs its child jobs (last added first) after the routine, and raises OnJobComplete
// once when it ends, telling whether it was killed. Pause and kill take effect at the driver's
// next resumption: a wait already being served is never cut short (a routine the job's routine
// awaits counts as one wait). An exception from the routine, from a routine it awaits or from a
// wait predicate is logged once and ends the job at once (its children do not run); the job still
// raises OnJobComplete.
//
// Tasklets live in std::shared_ptr; a running job keeps itself alive, so a caller may drop its
// reference. Main thread only, except KillTasklet(delay), which any thread may call.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "foundation/core/i_pausable.h"

namespace Quarn {

class Tasklet final : public IPausable, public std::enable_shared_from_this<Tasklet> {
  struct Key {
    explicit Key() = default;
  };

 public:
  using CompletionCallback = std::function<void(bool wasKilled)>;

  // Wraps `routine`; starts it before returning when `shouldStart` is true.
  static std::shared_ptr<Tasklet> Create(engine::Routine routine, bool shouldStart = true,
                                         CompletionCallback onJobComplete = nullptr);
  Tasklet(Key, engine::Routine routine, CompletionCallback onJobComplete);
  ~Tasklet() override;
  Tasklet(const Tasklet&) = delete;
  Tasklet& operator=(const Tasklet&) = delete;

  // Raised once when the job ends, with whether it was killed.
  engine::Event<bool> OnJobComplete;

  // Sets IsRunning and starts the driver on TaskletManager; the routine's first step runs
  // inside this call. Starting a running job starts a second driver on the same routine.
  void Start();

  bool IsRunning() const { return isRunning_; }
  bool IsPaused() const override { return isPaused_; }
  bool Pause() override;
  bool Continue() override;

  // Marks the job killed (and neither running nor paused); it ends at the driver's next
  // resumption without advancing the routine again.
  void KillTasklet();
  // The same after `delayInSeconds` of real time (truncated to whole milliseconds), counted from
  // the call, also from another thread. A kill that fell due before a frame stops the job before
  // its routine is resumed in that frame.
  void KillTasklet(double delayInSeconds);

  // Child jobs run one at a time after the routine, last added first. Add unstarted jobs.
  void AddChildTasklet(std::shared_ptr<Tasklet> child);
  std::shared_ptr<Tasklet> CreateAndAddChildTasklet(engine::Routine routine);
  // Removes every occurrence of `child`, keeping the others in order.
  void RemoveChildTasklet(const std::shared_ptr<Tasklet>& child);

  // One-shot delayed actions; each returns its started job so the caller can kill it.
  static std::shared_ptr<Tasklet> WaitForSeconds(double time, std::function<void()> onComplete);
  static std::shared_ptr<Tasklet> WaitForSecondsRealtime(double time,
                                                         std::function<void()> onComplete);
  static std::shared_ptr<Tasklet> WaitForEndOfFrame(std::function<void()> onComplete);
  static std::shared_ptr<Tasklet> WaitFrames(int frames, std::function<void()> onComplete);
  static std::shared_ptr<Tasklet> WaitUntil(std::function<bool()> predicate,
                                            std::function<void()> onComplete);
  static std::shared_ptr<Tasklet> WaitWhile(std::function<bool()> predicate,
                                            std::function<void()> onComplete);
  static std::shared_ptr<Tasklet> WaitUntilWhile(std::function<bool()> predicate,
                                                 std::function<void()> onComplete);

 private:
  static engine::Routine DoWork(std::shared_ptr<Tasklet> self);
  static engine::WaitRequest Guard(engine::WaitRequest request,
                                   const std::shared_ptr<std::exception_ptr>& failure);
  static engine::Routine RunNested(engine::Routine routine,
                                   std::shared_ptr<std::exception_ptr> failure);
  static engine::Routine RunChildTasklets(std::shared_ptr<Tasklet> self);
  static engine::Routine StartAsTasklet(std::shared_ptr<Tasklet> child);
  static engine::RoutineHandle StartOnManager(engine::Routine routine);
  void ArmDelayedKill(double dueRealtime);
  // Applies a delayed kill whose time has come; true when it killed the job.
  bool ApplyDueKill();

  static engine::Routine WaitAndExecuteInternal(double time, bool realtime,
                                                std::function<void()> onComplete);
  static engine::Routine WaitForEndOfFrameInternal(std::function<void()> onComplete);
  static engine::Routine WaitFramesInternal(int frames, std::function<void()> onComplete);
  static engine::Routine WaitUntilInternal(std::function<bool()> predicate,
                                           std::function<void()> onComplete);
  static engine::Routine WaitWhileInternal(std::function<bool()> predicate,
                                           std::function<void()> onComplete);
  static engine::Routine WaitUntilWhileInternal(std::function<bool()> predicate,
                                                std::function<void()> onComplete);

  engine::Routine routine_;
  bool isRunning_ = false;
  bool isPaused_ = false;
  bool wasKilled_ = false;
  // Earliest due time of the delayed kills armed so far (real time); negative: none.
  double killDueRealtime_ = -1.0;
  std::unique_ptr<std::vector<std::shared_ptr<Tasklet>>> childTaskletStack_;
};

}  // namespace Quarn
