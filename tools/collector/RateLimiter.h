#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace collector {

/// A token bucket per key: `rate` requests a second on average, bursts of up to `burst`.
/// Buckets live in memory only; a restart forgives everyone.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(double rate, double burst) : m_Rate(rate), m_Burst(burst) {}

  /// Takes one request from the key's bucket; false when it is empty.
  bool Allow(std::string_view key, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  // Full buckets say nothing a fresh one would not, so they are dropped once there are many.
  void DropFull(Clock::time_point now);

  double m_Rate;
  double m_Burst;
  std::mutex m_Mutex;
  std::unordered_map<std::string, Bucket> m_Buckets;
};

}  // namespace collector
