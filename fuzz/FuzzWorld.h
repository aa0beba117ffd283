#pragma once
#include <memory>

#include "app/GameRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fuzz {

/// One input's world: every component kind registered (once per process), the log kept off
/// stderr, and a fresh engine on a virtual clock.
struct FuzzWorld {
  FuzzWorld() {
    static bool ready = [] {
      platform::Log::SetStderr(false);
      app::RegisterGameComponents();
      return true;
    }();
    (void)ready;
  }
  platform::Engine engine{std::make_unique<platform::VirtualClock>()};
};

}  // namespace fuzz
