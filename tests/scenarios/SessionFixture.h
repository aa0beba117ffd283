#pragma once
#include <memory>
#include <string>

#include "app/FlowSession.h"
#include "app/GameRegistry.h"
#include "platform/ads/Ads.h"
#include "support/EngineFixture.h"

namespace scenarios {

/// The whole game driven as a player drives it, with no ads to be had.
class SessionFixture : public testing_support::EngineFixture {
 protected:
  SessionFixture() {
    app::RegisterGameComponents();
    m_Ads = platform::ads::AdsProvider::SetCurrent(nullptr);
    session = std::make_unique<app::FlowSession>(engine());
  }
  ~SessionFixture() override {
    session.reset();
    platform::ads::AdsProvider::SetCurrent(std::move(m_Ads));
  }

  /// A press of the button of that name, answered in the frame after it.
  void Press(const std::string& button) {
    session->Press(button);
    session->Step();
  }

  std::unique_ptr<app::FlowSession> session;

 private:
  std::unique_ptr<platform::ads::AdsProvider> m_Ads;
};

}  // namespace scenarios
