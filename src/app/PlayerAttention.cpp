#include "app/PlayerAttention.h"

#include "platform/core/Engine.h"
#include "platform/core/PersistentFiles.h"
#include "platform/store/Store.h"

namespace app {

bool PlayerAttention::Take(platform::InputAction action) {
  using platform::InputAction;
  switch (action) {
    case InputAction::FocusLost: m_Focused = false; break;
    case InputAction::FocusGained: m_Focused = true; break;
    case InputAction::Background: m_Visible = false; break;
    case InputAction::Foreground: m_Visible = true; break;
    default: return false;
  }
  if (IsAway()) Settle();
  return true;
}

void PlayerAttention::Settle() {
  const bool away = IsAway();
  if (away == m_Engine.IsApplicationPaused()) return;
  m_Engine.SetApplicationPaused(away);
  // The system may end a backgrounded app without asking: progress goes to disk now.
  if (away) {
    platform::Store::Current().Flush();
    platform::PersistentFiles::Flush();
  }
}

}  // namespace app
