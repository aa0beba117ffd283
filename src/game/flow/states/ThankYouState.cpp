/*
 * Shows the thank-you panel on enter and hides it on exit, touching nothing else.
 */
#include "game/flow/states/ThankYouState.h"

#include "game/flow/StateGraphVariables.h"
#include "platform/core/SceneObject.h"

namespace game {

void ThankYouState::OnEnter() { StateGraphVariables::GetThankYouPanel().SetActive(true); }
void ThankYouState::OnExit() { StateGraphVariables::GetThankYouPanel().SetActive(false); }

}  // namespace game
