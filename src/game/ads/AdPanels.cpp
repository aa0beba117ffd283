/*
 * Looks panels up by name in the active scene's variables on each call and caches nothing, so Show
 * acts on the scene active at that moment.
 */
#include "game/ads/AdPanels.h"

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/graph/GraphVariables.h"

namespace game {

platform::SceneObject* AdPanels::Find(const char* name) {
  const platform::VariableDeclarations& scene = platform::GraphVariables::ActiveScene();
  // Tested first so that Get runs only for a defined name; Show then skips the null.
  if (!scene.IsDefined(name)) return nullptr;
  return scene.Get<platform::Ref<platform::SceneObject>>(name).Get();
}

void AdPanels::Show(const char* name, bool shown) {
  if (platform::SceneObject* panel = Find(name)) panel->SetActive(shown);
}

}  // namespace game
