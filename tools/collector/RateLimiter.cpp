/*
 * Refills a key's bucket from the time since it was last refilled and then takes one token, all
 * under one mutex, so no timer is needed.
 */
#include "collector/RateLimiter.h"

#include <algorithm>

namespace collector {

namespace {
constexpr size_t MaxBuckets = 100000;
}

bool RateLimiter::Allow(std::string_view key, Clock::time_point now) {
  std::lock_guard lock(m_Mutex);
  auto it = m_Buckets.find(std::string(key));
  if (it == m_Buckets.end()) {
    if (m_Buckets.size() >= MaxBuckets) DropFull(now);
    it = m_Buckets.emplace(std::string(key), Bucket{m_Burst, now}).first;
  }
  Bucket& bucket = it->second;
  double elapsed = std::chrono::duration<double>(now - bucket.last).count();
  // A time no later than `last` adds nothing and leaves `last` alone, so no span is credited
  // twice.
  if (elapsed > 0) {
    bucket.tokens = std::min(m_Burst, bucket.tokens + elapsed * m_Rate);
    bucket.last = now;
  }
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

// The caller holds m_Mutex.
void RateLimiter::DropFull(Clock::time_point now) {
  std::erase_if(m_Buckets, [&](const auto& entry) {
    double elapsed = std::chrono::duration<double>(now - entry.second.last).count();
    return entry.second.tokens + elapsed * m_Rate >= m_Burst;
  });
}

}  // namespace collector
