/*
 * Implements the shared access to graph variables: writing them, and fetching the interface panels
 * that the active scene publishes by name. The panel getters all go through Panel, which looks the
 * variable up on every call and keeps nothing, so after a scene change they answer from the new
 * active scene.
 */
#include "game/flow/StateGraphVariables.h"

#include "platform/graph/GraphVariables.h"

namespace game {
namespace {

// The variable must hold a SceneObject reference, as that exact type is requested from the
// declarations.
platform::SceneObject& Panel(const char* name) {
  return *platform::GraphVariables::ActiveScene().Get<platform::Ref<platform::SceneObject>>(name);
}

}  // namespace

platform::VariableDeclarations& StateGraphVariables::SetVariable(platform::VariableDeclarations& declarations,
                                                                 const std::string& name, platform::GraphValue value) {
  declarations.Set(name, std::move(value));
  return declarations;
}

platform::VariableDeclarations& StateGraphVariables::SetVariableIfNull(platform::VariableDeclarations& declarations,
                                                                       const std::string& name,
                                                                       platform::GraphValue value) {
  // Tests whether the name is defined, not what it holds: a variable that exists with an empty
  // value is left as it is.
  if (!declarations.IsDefined(name)) declarations.Set(name, std::move(value));
  return declarations;
}

platform::SceneObject& StateGraphVariables::GetDisableAdPanel() { return Panel(DisableAdPanel); }
platform::SceneObject& StateGraphVariables::GetNoInternetPanel() { return Panel(NoInternetPanel); }
platform::SceneObject& StateGraphVariables::GetRewardedTimerPanel() { return Panel(RewardedTimerPanel); }
platform::SceneObject& StateGraphVariables::GetAdErrorPanel() { return Panel(AdErrorPanel); }
platform::SceneObject& StateGraphVariables::GetSettingsPanel() { return Panel(SettingsPanel); }
platform::SceneObject& StateGraphVariables::GetThankYouPanel() { return Panel(ThankYouPanel); }
platform::SceneObject& StateGraphVariables::GetHUD() { return Panel(HUD); }
platform::SceneObject& StateGraphVariables::GetLastLevelPanel() { return Panel(LastLevelPanel); }

// Both the event-name variables and TriggerGraphEvent take their text from here, which keeps the
// two in step.
std::string ToString(StateGraphVariables::Events e) { return platform::EnumToString(e); }

}  // namespace game
