#pragma once

namespace app {

/// Registers every component kind of the game with the global registry.
void RegisterGameComponents();

}  // namespace app
