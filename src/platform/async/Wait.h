#pragma once
#include <functional>

namespace platform {

/// What a routine waits for. A value, so that callers can pass one around (a tween's step).
/// co_await on a Wait inside a Routine suspends it until the wait is over.
struct Wait {
  enum class Kind {
    NextFrame,    // resumes after the updates of the next frame
    FixedStep,    // resumes after the next fixed step
    Seconds,      // game seconds: stands still while the time scale is 0
    RealSeconds,  // real seconds: goes on while the game is paused
    Until,        // resumes in the first frame, after the updates, where the test is true
  };
  Kind kind = Kind::NextFrame;
  double seconds = 0;
  std::function<bool()> until;
};

inline Wait NextFrame() { return {Wait::Kind::NextFrame, 0, {}}; }
inline Wait FixedStep() { return {Wait::Kind::FixedStep, 0, {}}; }
inline Wait Seconds(double s) { return {Wait::Kind::Seconds, s, {}}; }
inline Wait RealSeconds(double s) { return {Wait::Kind::RealSeconds, s, {}}; }
inline Wait WaitUntil(std::function<bool()> test) { return {Wait::Kind::Until, 0, std::move(test)}; }

}  // namespace platform
