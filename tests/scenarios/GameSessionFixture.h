#pragma once
// The whole game through its real graph and scenes, driven as a player drives it, on the
// tests' own catalogue: a tutorial, then two levels with a rewarded layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/FlowSession.h"
#include "app/GameRegistry.h"
#include "game/ads/InternetConnection.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "platform/ads/ScriptedAdsProvider.h"
#include "platform/web/WebRequest.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"

namespace scenarios {

/// Scripted ads (neither kind filled until a test says so); offline unless a level is opened
/// online, when the game's connection probe reads a page on loopback.
class GameSessionFixture : public testing_support::EngineFixture {
 public:
  GameSessionFixture()
      : page([](httplib::Server& s) {
          s.Get("/page", [](const httplib::Request&, httplib::Response& res) { res.set_content("Example Domain", "text/html"); });
        }) {
    app::RegisterGameComponents();
    auto provider = std::make_unique<platform::ads::ScriptedAdsProvider>();
    ads = provider.get();
    ads->SetDefault(platform::ads::AdKind::Interstitial, platform::ads::ScriptedLoad::NoFill());
    ads->SetDefault(platform::ads::AdKind::Rewarded, platform::ads::ScriptedLoad::NoFill());
    m_Previous = platform::ads::AdsProvider::SetCurrent(std::move(provider));
    session = std::make_unique<app::FlowSession>(engine());
  }
  ~GameSessionFixture() override {
    session.reset();
    platform::WebRequests::SetOffline(true);
    platform::ads::AdsProvider::SetCurrent(std::move(m_Previous));
  }

  /// The menu with catalogue level `level` next to play; online, the probe reads the page.
  void Menu(int level, bool online = false) {
    session->OpenMenu(app::ChooseLevel(std::to_string(level), ROLLHOP_TEST_CATALOGUE), game::GameMode::Regular);
    if (online) {
      platform::WebRequests::SetOffline(false);
      game::components::InternetConnection::Instance().probeAddress = page.Url("/page");
    }
  }
  /// The menu, then a tap into catalogue level `level`, until play begins (a tutorial closed).
  void Start(int level, bool online = false) {
    Menu(level, online);
    session->StartLevel();
    if (session->State() == "Tutorial") Press("CloseTutorialButton");
  }
  /// The exit reached at the next moment of play (after a death or an offer, declined), then
  /// the level end counted up and tapped through to its ad.
  void FinishLevel() {
    const double until = session->Now() + 30;
    while (session->State() != "Play" && session->Now() < until) {
      session->DeclineWhatIsAsked();
      Step();
    }
    game::components::StateGraphManager::Instance().TriggerGraphEvent(game::StateGraphVariables::Events::OnReachExit);
    ASSERT_TRUE(Reach("LevelEndMenu", 30)) << session->State();
    session->Tap();
    ASSERT_TRUE(Reach("LevelEndAd", 30)) << session->State();
  }
  void Press(const std::string& button) {
    session->Press(button);
    Step();
  }
  /// A frame, with a moment of real time for requests on loopback.
  void Step() {
    session->Step();
    if (!platform::WebRequests::IsOffline()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  /// Steps until the graph enters `state` (or is in it); states that lead on at once count.
  bool Reach(const std::string& state, double seconds = 90) {
    const double until = session->Now() + seconds;
    const int before = Visits(state);
    while (session->State() != state && Visits(state) == before) {
      if (session->Now() > until) return false;
      Step();
    }
    Step();  // on screen a frame before anything answers it
    return true;
  }
  void PlayFor(double seconds) {
    const double until = session->Now() + seconds;
    while (session->Now() < until) Step();
  }
  int Visits(const std::string& state) const {
    return static_cast<int>(std::count_if(session->Entered().begin(), session->Entered().end(),
                                          [&](const app::FlowSession::Entry& e) { return e.state == state; }));
  }

  platform::ads::ScriptedAdsProvider* ads;
  testing_support::LoopbackHttpServer page;
  std::unique_ptr<app::FlowSession> session;

 private:
  std::unique_ptr<platform::ads::AdsProvider> m_Previous;
};

}  // namespace scenarios
