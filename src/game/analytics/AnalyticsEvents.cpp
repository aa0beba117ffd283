/*
 * Answers two questions about the current level for analytics, falling back to defaults when the
 * game state behind them is not there.
 */
#include "game/analytics/AnalyticsEvents.h"

#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/Singleton.h"

namespace game::analytics {

CurrentLevel GetCurrentLevel() {
  CurrentLevel level;
  platform::VariableDeclarations& vars = components::StateGraphManager::Application();
  if (vars.IsDefined(StateGraphVariables::CurrentLevelName))
    level.name = vars.Get<std::string>(StateGraphVariables::CurrentLevelName);
  if (vars.IsDefined(StateGraphVariables::CurrentLevelIdx))
    level.idx = vars.Get<int32_t>(StateGraphVariables::CurrentLevelIdx);
  return level;
}

bool IsLevelRepeat() {
  const components::GameManager* manager = components::GameManager::InstanceOrNull();
  // Both managers must exist before the flag is read; the order of the tests also keeps a null
  // manager from being dereferenced.
  return manager && Singleton<components::LevelManager>::Instantiated() && manager->IsLevelRepeat();
}

}  // namespace game::analytics
