#include "game/flow/states/CountLevelScoreState.h"

#include "platform/core/Component.h"

namespace game {

void CountLevelScoreState::Attach(platform::Component& /*parent*/) {}
void CountLevelScoreState::OnEnter() {}

}  // namespace game
