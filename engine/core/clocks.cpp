/*
 * Supplies the time the engine reads, either from the system or from clocks moved by hand. One
 * ClockState holds the two system clocks and the two installed ones, and its mutex guards the
 * installed pointers. Wall and Real return the installed clock, and SetWall and SetReal swap it.
 * The manual clocks keep their time in atomics, so one thread can advance them while another
 * reads.
 */
#include "engine/core/clocks.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace engine {

WallClock::~WallClock() = default;
RealClock::~RealClock() = default;

std::int64_t SystemWallClock::UtcNowTicks() const {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  // Floor rounds towards the past even before the Unix epoch, where duration_cast would round
  // towards zero: 150 ns before it becomes -2 ticks, not -1.
  return kUnixEpochTicks + std::chrono::floor<Ticks>(sinceEpoch).count();
}

namespace {
std::int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

SystemRealClock::SystemRealClock() : startNanoseconds_(SteadyNanoseconds()) {}

double SystemRealClock::SecondsSinceStartup() const {
  // The start is subtracted as integers, so the double holds only the short elapsed time and keeps
  // its fine digits.
  return static_cast<double>(SteadyNanoseconds() - startNanoseconds_) * 1e-9;
}

ManualWallClock::ManualWallClock(std::int64_t utcTicks) : ticks_(utcTicks) {}

std::int64_t ManualWallClock::UtcNowTicks() const {
  return ticks_.load();
}

void ManualWallClock::SetUtcTicks(std::int64_t utcTicks) {
  ticks_.store(utcTicks);
}

void ManualWallClock::AdvanceSeconds(double seconds) {
  // Rounds to the nearest tick, so 0.25 seconds adds 2500000; a negative value moves the clock
  // back.
  ticks_.fetch_add(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}

ManualRealClock::ManualRealClock(double seconds) : seconds_(seconds) {}

double ManualRealClock::SecondsSinceStartup() const {
  return seconds_.load();
}

void ManualRealClock::Set(double seconds) {
  seconds_.store(seconds);
}

void ManualRealClock::Advance(double seconds) {
  double current = seconds_.load();
  // A failed exchange loads the latest value into current, so the sum is redone from it and no
  // concurrent advance is lost.
  while (!seconds_.compare_exchange_weak(current, current + seconds)) {
  }
}

namespace {

struct ClockState {
  std::mutex mutex;
  // The system clocks live for the whole run (the real clock's start-up is the engine's load).
  std::shared_ptr<WallClock> systemWall = std::make_shared<SystemWallClock>();
  std::shared_ptr<RealClock> systemReal = std::make_shared<SystemRealClock>();
  std::shared_ptr<WallClock> wall = systemWall;
  std::shared_ptr<RealClock> real = systemReal;
};

// Never destroyed: clocks may be read during static destruction.
ClockState& State() {
  static ClockState& state = *new ClockState();
  return state;
}

// Starts the real clock when the engine loads rather than at first use.
[[maybe_unused]] const bool kClocksStarted = (State(), true);

}  // namespace

WallClock& Clocks::Wall() {
  ClockState& state = State();
  std::lock_guard lock(state.mutex);
  return *state.wall;
}

RealClock& Clocks::Real() {
  ClockState& state = State();
  std::lock_guard lock(state.mutex);
  return *state.real;
}

void Clocks::SetWall(std::shared_ptr<WallClock> clock) {
  ClockState& state = State();
  std::lock_guard lock(state.mutex);
  state.wall = clock ? std::move(clock) : state.systemWall;
}

void Clocks::SetReal(std::shared_ptr<RealClock> clock) {
  ClockState& state = State();
  std::lock_guard lock(state.mutex);
  state.real = clock ? std::move(clock) : state.systemReal;
}

void Clocks::UseSystemClocks() {
  SetWall(nullptr);
  SetReal(nullptr);
}

}  // namespace engine
