#pragma once
// Injectable clocks: the wall clock (UTC) and the real-time clock (seconds since start-up). The
// app uses the system clocks; tests and the headless simulator install manual ones and advance
// them by hand.

#include <atomic>
#include <cstdint>
#include <memory>

namespace engine {

// 100-ns ticks between 0001-01-01T00:00:00 and the Unix epoch.
inline constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
inline constexpr std::int64_t kTicksPerSecond = 10000000;

class WallClock {
 public:
  virtual ~WallClock();
  // 100-ns ticks since 0001-01-01T00:00:00 UTC.
  virtual std::int64_t UtcNowTicks() const = 0;
};

class RealClock {
 public:
  virtual ~RealClock();
  virtual double SecondsSinceStartup() const = 0;
};

class SystemWallClock final : public WallClock {
 public:
  std::int64_t UtcNowTicks() const override;
};

// Monotonic (steady) seconds since this clock was made.
class SystemRealClock final : public RealClock {
 public:
  SystemRealClock();
  double SecondsSinceStartup() const override;

 private:
  std::int64_t startNanoseconds_;
};

class ManualWallClock : public WallClock {
 public:
  explicit ManualWallClock(std::int64_t utcTicks);
  std::int64_t UtcNowTicks() const override;
  void SetUtcTicks(std::int64_t utcTicks);
  void AdvanceSeconds(double seconds);

 private:
  std::atomic<std::int64_t> ticks_;
};

class ManualRealClock : public RealClock {
 public:
  explicit ManualRealClock(double seconds = 0.0);
  double SecondsSinceStartup() const override;
  void Set(double seconds);
  void Advance(double seconds);

 private:
  std::atomic<double> seconds_;
};

// The clocks the engine reads. Install clocks before other threads read them: a replaced clock
// is released, so a reference obtained earlier must not outlive the swap.
struct Clocks {
  static WallClock& Wall();
  static RealClock& Real();
  // An empty pointer restores the system clock.
  static void SetWall(std::shared_ptr<WallClock> clock);
  static void SetReal(std::shared_ptr<RealClock> clock);
  static void UseSystemClocks();
};

}  // namespace engine
