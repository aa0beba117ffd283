/*
 * Builds a world where the ad service talks to a scripted provider and the names of custom events
 * are collected. The constructor installs the provider, then creates the flow bridge, status and
 * timer. A test scripts its loads through the provider, calls Service(), moves time with Wait()
 * and counts what was raised. The destructor puts the earlier provider back, so tests do not
 * affect each other.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdMob.h"
#include "game/flow/RegisterFlowComponents.h"
#include "game/flow/StateGraphManager.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "platform/ads/ScriptedAdsProvider.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/GraphVariables.h"
#include "platform/graph/StateMachine.h"
#include "support/EngineFixture.h"

namespace ads_test {

using namespace game::components;
using platform::ads::AdKind;
using platform::ads::ScriptedAdsProvider;
using platform::ads::ScriptedLoad;
using platform::ads::ScriptedShow;

/// The ad service on a scripted provider, with the flow bridge whose raised events are kept.
class AdsWorld : public testing_support::EngineFixture {
 protected:
  AdsWorld() {
    game::RegisterFlowComponents(platform::ComponentRegistry::Global());
    // Application variables outlive a single test, so they are cleared before any component here
    // can read them.
    platform::GraphVariables::ResetApplication();
    auto provider = std::make_unique<ScriptedAdsProvider>();
    // Kept as a plain pointer because ownership moves to the global slot on the next line.
    ads = provider.get();
    m_Previous = platform::ads::AdsProvider::SetCurrent(std::move(provider));
    auto& flow = platform::SceneObject::Create("Flow");
    flow.AddComponent<platform::StateMachine>();
    flow.AddComponent<StateGraphManager>();
    auto& status = platform::SceneObject::Create("Status");
    status.AddComponent<GameStatus>();
    status.AddComponent<GameTimer>();
    m_Listener = platform::EventBus::Register(platform::EventHooks::Custom,
                                              [this](const platform::GraphEvent& e) { raised.push_back(e.name); });
  }
  ~AdsWorld() override {
    // The listener captures this and writes to the list of names, so it must be gone before the
    // members are destroyed.
    platform::EventBus::Unregister(platform::EventHooks::Custom, m_Listener);
    platform::ads::AdsProvider::SetCurrent(std::move(m_Previous));
  }

  /// The service, made after the script is set up.
  AdMob& Service() {
    auto& o = platform::SceneObject::Create("Ads");
    // Inactive while the component is added, so that both unit ids are set before activation
    // starts it.
    o.SetActive(false);
    auto& service = o.AddComponent<AdMob>();
    service.interstitialAdUnitId = "inter";
    service.rewardedAdUnitId = "reward";
    o.SetActive(true);
    return service;
  }
  /// Real seconds on the virtual clock, in small frames.
  void Wait(double seconds) { StepSeconds(seconds, 0.01); }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : raised) n += e == event;
    return n;
  }

  ScriptedAdsProvider* ads;
  std::vector<std::string> raised;

 private:
  std::unique_ptr<platform::ads::AdsProvider> m_Previous;
  int m_Listener = 0;
};

}  // namespace ads_test
