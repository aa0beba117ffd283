#include "game/flow/states/BuildLevelState.h"

#include "game/utils/Enumerators.h"

namespace game {

platform::Routine BuildLevelState::OnEnterCoroutine() { return utils::Enumerators::EmptyEnumerator(); }

}  // namespace game
