/*
 * Smooths the frame time on every update and periodically reports the resulting rate through
 * GameAnalyticsClient. A report is skipped while the game timer is missing or stopped, or while no
 * client is registered.
 */
#include "game/analytics/StatusEventLoop.h"

#include <cmath>

#include <fmt/format.h>

#include "game/analytics/AnalyticsEvents.h"
#include "game/analytics/GameAnalyticsClient.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/Singleton.h"
#include "platform/core/Engine.h"

namespace game::components {

std::string StatusEventLoop::FpsText(float deltaTime) {
  // No frame measured yet would be an infinite rate.
  if (!(deltaTime > 0)) return "0";
  // Rounds up: 0.017 s gives 58.8 and so "59".
  return fmt::format("{}", static_cast<long long>(std::ceil(1.0f / deltaTime)));
}

// The first report comes one full period after the start.
void StatusEventLoop::Start() { InvokeRepeating([this] { SendStatusEvent(); }, StatusPeriod, StatusPeriod); }

void StatusEventLoop::Update() {
  // Moves a tenth of the way to the new frame time. From 0, a steady 0.02 s gives 0.002 first and
  // then climbs toward 0.02.
  m_DeltaTime += (platform::Engine::Current().DeltaTime() - m_DeltaTime) * 0.1f;
}

void StatusEventLoop::SendStatusEvent() {
  if (!Singleton<GameTimer>::Instantiated() || !GameTimer::Instance().IsRunning()) return;
  GameAnalyticsClient* client = GameAnalyticsClient::InstanceOrNull();
  if (!client) return;
  const int deaths = Singleton<GameStatus>::Instantiated() ? GameStatus::Instance().DeathCount : 0;
  const analytics::CurrentLevel level = analytics::GetCurrentLevel();
  client->StatusLevelEvent(level.name, level.idx, deaths, FpsText(m_DeltaTime));
}

}  // namespace game::components
