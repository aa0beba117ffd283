/*
 * Runs each enter, update and exit step as a routine on the component given to Attach, which must
 * therefore be called first.
 */
#include "game/flow/state/CoroutineCodeState.h"

#include "game/utils/Enumerators.h"

namespace game {

void CoroutineCodeState::Attach(platform::Component& parent) { m_Parent = &parent; }

void CoroutineCodeState::OnEnter() { m_Parent->StartRoutine(OnEnterCoroutine()); }
void CoroutineCodeState::OnUpdate() { m_Parent->StartRoutine(OnUpdateCoroutine()); }
void CoroutineCodeState::OnExit() { m_Parent->StartRoutine(OnExitCoroutine()); }

// The defaults are empty routines, so a derived state overrides just the steps it needs.
platform::Routine CoroutineCodeState::OnEnterCoroutine() { return utils::Enumerators::EmptyEnumerator(); }
platform::Routine CoroutineCodeState::OnUpdateCoroutine() { return utils::Enumerators::EmptyEnumerator(); }
platform::Routine CoroutineCodeState::OnExitCoroutine() { return utils::Enumerators::EmptyEnumerator(); }

}  // namespace game
