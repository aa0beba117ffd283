/*
 * Plays a sound and lowers the caller's flag for a while, so calls made meanwhile return silently.
 */
#include "game/level_objects/RateLimitedSound.h"

#include "game/presentation/sound/SoundBank.h"
#include "platform/async/Wait.h"

namespace game {

platform::Routine PlayRateLimited(bool& enabled, int delayMs, void (*play)(components::SoundBank&)) {
  if (!enabled) co_return;
  play(components::SoundBank::Instance());
  enabled = false;
  // Dividing by 1000.0 keeps the fraction: 250 ms becomes 0.25, where integer division would give
  // 0.
  co_await platform::RealSeconds(delayMs / 1000.0);
  enabled = true;
}

}  // namespace game
