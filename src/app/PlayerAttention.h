#pragma once
#include "platform/render/InputEvent.h"

namespace platform {
class Engine;
}

namespace app {

/// Whether the player is with the game: the window has the keyboard and is on screen, and the
/// host has not covered it. While they are away the engine is paused (game time stands still,
/// and the flow pauses where it can) and progress is put on disk. Leaving pauses at once, even
/// when they are back before the frame ends: a phone's page that was hidden hears of hiding and
/// showing together when it runs again.
class PlayerAttention {
 public:
  explicit PlayerAttention(platform::Engine& engine) : m_Engine(engine) {}

  /// A focus or visibility event; false for any other.
  bool Take(platform::InputAction action);
  /// The host hides the game behind a screen of its own (the page's "turn your phone").
  void SetCovered(bool covered) { m_Covered = covered; }
  /// After a frame's events: the engine is paused exactly while the player is away.
  void Settle();
  bool IsAway() const { return !m_Focused || !m_Visible || m_Covered; }

 private:
  platform::Engine& m_Engine;
  bool m_Focused = true, m_Visible = true, m_Covered = false;
};

}  // namespace app
