#pragma once
#include "platform/async/Routine.h"

namespace game {

namespace components {
class SoundBank;
}

/// A touch sound that sounds at most once per delayMs of real time: plays (`play` on the sound
/// bank) unless `enabled` is false, then holds `enabled` false for the delay. Start it on
/// the component that owns `enabled`, so the flag outlives the wait.
platform::Routine PlayRateLimited(bool& enabled, int delayMs, void (*play)(components::SoundBank&));

}  // namespace game
