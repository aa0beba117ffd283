#include "app/Screens.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "app/LevelHarness.h"
#include "game/ads/AdPanels.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/presentation/ui/MainMenuController.h"
#include "game/presentation/ui/SettingsController.h"
#include "game/progress/DataStorage.h"
#include "game/progress/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/StateMachine.h"

namespace app {
namespace {

using game::StateGraphVariables;

// Steps in which the seconds of play do not grow before play is taken as stopped: the level
// was finished or the game paused.
constexpr int StillSteps = 250;

const std::vector<std::pair<std::string, std::string>>& Screens() {
  static const std::vector<std::pair<std::string, std::string>> screens = {
      {"play", "the game at --at seconds of play (the default)"},
      {"menu", "the main menu"},
      {"menu-settings", "the main menu's settings"},
      {"menu-quit", "the main menu's quit question"},
      {"menu-reset", "the main menu asking before \"Start from here\" wipes the progress"},
      {"intro", "the level intro card"},
      {"tutorial", "the tutorial panel of a tutorial level"},
      {"pause", "the pause and settings panel"},
      {"level-end", "the level end screen, counted up"},
      {"rewarded", "the rewarded offer"},
      {"ad-error", "the ad could not be shown"},
      {"reward-wait", "waiting to learn whether a closed rewarded ad earned its reward"},
      {"no-reward", "the rewarded ad was skipped: no reward"},
      {"no-internet", "no connection"},
      {"disable-ads", "the offer of a break from ads"},
      {"thank-you", "thanks for taking the break from ads"},
      {"last-level", "every level passed"},
  };
  return screens;
}

std::string StateName() {
  auto* bridge = game::components::StateGraphManager::InstanceOrNull();
  auto* machine = bridge ? bridge->StateMachineObject() : nullptr;
  return machine ? machine->CurrentStateName() : std::string();
}

void StepFor(platform::Engine& engine, double seconds) {
  const double step = engine.FixedDeltaTime();
  for (double t = 0; t < seconds; t += step) engine.Step(step);
}

void Press(const char* button) { platform::EventBus::Trigger({platform::EventHooks::ButtonPress, {}, button, {}}); }

// Play to the moment asked for with the taps given, or until play stops counting.
void PlayFor(platform::Engine& engine, double seconds, const std::vector<double>& taps) {
  const double step = engine.FixedDeltaTime();
  const double playStart = engine.GetClock().Now();
  size_t nextTap = 0;
  double lastPlay = -1;
  int still = 0;
  while (SecondsOfPlay() + 1e-6 < seconds && still < StillSteps) {
    double now = engine.GetClock().Now();
    while (nextTap < taps.size() && playStart + taps[nextTap] <= now + step) engine.QueueTap({playStart + taps[nextTap++]});
    engine.Step(step);
    still = SecondsOfPlay() == lastPlay ? still + 1 : 0;
    lastPlay = SecondsOfPlay();
  }
}

void CloseTutorial(platform::Engine& engine) {
  if (StateName() != "Tutorial") return;
  Press("CloseTutorialButton");
  engine.Step(engine.FixedDeltaTime());
}

}  // namespace

const std::vector<std::string>& ScreenNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, what] : Screens()) out.push_back(name);
    return out;
  }();
  return names;
}

std::string DescribeScreen(const std::string& screen) {
  for (const auto& [name, what] : Screens())
    if (name == screen) return what;
  return {};
}

void ReachScreen(platform::Engine& engine, const std::string& screen, int level, game::GameMode mode, double atSeconds,
                 const std::vector<double>& taps) {
  if (DescribeScreen(screen).empty())
    throw std::invalid_argument(fmt::format("--screen: no screen '{}' (one of: {})", screen, fmt::join(ScreenNames(), ", ")));
  if (screen == "menu" || screen == "menu-settings" || screen == "menu-quit" || screen == "menu-reset") {
    engine.LoadSceneNow("Menu");
    game::DataStorage::SetLevel(level);
    StepFor(engine, 0.5);
    if (screen == "menu-settings") {
      if (auto* settings = engine.FindObjectOfType<game::components::SettingsController>()) settings->PlayShowAnimation();
      StepFor(engine, 0.1);
    }
    if (screen == "menu-quit") {
      Press("ExitButton");
      StepFor(engine, 0.1);
    }
    if (screen == "menu-reset") {
      if (auto* menu = engine.FindObjectOfType<game::components::MainMenuController>()) menu->OnReset();
      StepFor(engine, 0.1);
    }
    return;
  }
  if (screen == "intro") {
    PlayThroughFlow(engine, level, mode, 30, "StartLevelIntro");
    StepFor(engine, 0.6);
    return;
  }
  PlayThroughFlow(engine, level, mode);
  if (screen == "tutorial") {
    if (StateName() != "Tutorial")
      throw std::invalid_argument(fmt::format("--screen tutorial: level {} has no tutorial", level));
    StepFor(engine, 0.1);
    return;
  }
  CloseTutorial(engine);
  PlayFor(engine, atSeconds, taps);
  if (screen == "play") return;
  if (screen == "pause") {
    Press("PauseButton");
  } else if (screen == "level-end") {
    game::components::StateGraphManager::Instance().TriggerGraphEvent(StateGraphVariables::Events::OnReachExit);
    StepFor(engine, 4);
    return;
  } else {
    platform::SceneObject* panel = nullptr;
    if (screen == "rewarded") panel = &StateGraphVariables::GetRewardedTimerPanel();
    else if (screen == "ad-error") panel = &StateGraphVariables::GetAdErrorPanel();
    else if (screen == "reward-wait") panel = game::AdPanels::Find(game::AdPanels::RewardWaitPanel);
    else if (screen == "no-reward") panel = game::AdPanels::Find(game::AdPanels::NoRewardPanel);
    else if (screen == "no-internet") panel = &StateGraphVariables::GetNoInternetPanel();
    else if (screen == "disable-ads") panel = &StateGraphVariables::GetDisableAdPanel();
    else if (screen == "thank-you") panel = &StateGraphVariables::GetThankYouPanel();
    else if (screen == "last-level") panel = &StateGraphVariables::GetLastLevelPanel();
    if (panel) panel->SetActive(true);
  }
  StepFor(engine, 0.2);
}

}  // namespace app
