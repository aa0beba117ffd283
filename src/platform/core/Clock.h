#pragma once
#include <chrono>

namespace platform {

/// Real time, in seconds from an arbitrary start. Tests replace it with a VirtualClock so that
/// every real-time wait is stepped deterministically.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
  /// Waits until Now() reaches the given time (a virtual clock just jumps there).
  virtual void SleepUntil(double time) = 0;
};

class SystemClock final : public Clock {
 public:
  double Now() const override;
  void SleepUntil(double time) override;

 private:
  std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
};

class VirtualClock final : public Clock {
 public:
  double Now() const override { return m_Now; }
  void SleepUntil(double time) override {
    if (time > m_Now) m_Now = time;
  }
  void Advance(double seconds) { m_Now += seconds; }

 private:
  double m_Now = 0;
};

}  // namespace platform
