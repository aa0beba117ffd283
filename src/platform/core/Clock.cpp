/*
 * Counts seconds on the steady clock from the SystemClock's creation, and sleeps only for what
 * remains until a target time.
 */
#include "platform/core/Clock.h"

#include <thread>

namespace platform {

double SystemClock::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
}

void SystemClock::SleepUntil(double time) {
  double wait = time - Now();
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace platform
