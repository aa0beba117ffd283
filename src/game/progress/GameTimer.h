#pragma once
#include "platform/core/Component.h"

namespace game::components {

/// Seconds of play of this run, counted in fixed steps while running; it starts stopped and
/// stands still while the time scale is 0.
class GameTimer : public platform::Component {
 public:
  static GameTimer& Instance();

  float GetSecondsInGame() const { return m_ElapsedTime; }
  bool IsRunning() const { return !m_StopTimer; }
  void StartTimer() { m_StopTimer = false; }
  void PauseTimer() { m_StopTimer = true; }

  void Awake() override;
  void FixedUpdate() override;

 private:
  float m_ElapsedTime = 0;
  bool m_StopTimer = true;
};

}  // namespace game::components
