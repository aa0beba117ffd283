#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game::components {

/// Measures the frame rate and reports a status event every StatusPeriod seconds of play.
class StatusEventLoop : public platform::Component {
 public:
  static constexpr float StatusPeriod = 30.0f;

  static void Describe(platform::Fields<StatusEventLoop>&) {}

  /// The smoothed frame time in seconds.
  float DeltaTime() const { return m_DeltaTime; }
  /// The ceiling of the smoothed frame rate as a whole number; "0" before any frame.
  static std::string FpsText(float deltaTime);

  void Start() override;
  void Update() override;
  void SendStatusEvent();

 private:
  float m_DeltaTime = 0;
};

}  // namespace game::components
