#include "game/progress/GameTimer.h"

#include "game/progress/Singleton.h"
#include "platform/core/Time.h"

namespace game::components {

GameTimer& GameTimer::Instance() { return Singleton<GameTimer>::Instance(); }

void GameTimer::Awake() {
  if (Singleton<GameTimer>::Register(this, true)) m_StopTimer = true;
}

void GameTimer::FixedUpdate() {
  if (!m_StopTimer) m_ElapsedTime += platform::Time::FixedDeltaTime();
}

}  // namespace game::components
