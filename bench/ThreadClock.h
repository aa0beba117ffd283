#pragma once
// Seconds of CPU time spent by this thread: side-by-side ratios measured on it are not tilted
// by other work on the machine.
#include <ctime>

namespace bench {

inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace bench
