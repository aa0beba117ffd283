// The pause and the back key through the real graph and scenes, as a player meets them: the
// window lost (or the back key) wherever time runs ends in the pause, at once where the flow
// can pause and on reaching play elsewhere; where time already stands still nothing more
// happens; the back key does each screen's own thing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GameSessionFixture.h"
#include "app/PlayerAttention.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/progress/GameTimer.h"
#include "platform/ads/ScriptedAdsProvider.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace {

using game::StateGraphVariables;
using game::components::GameTimer;
using game::components::StateGraphManager;
using platform::InputAction;
using platform::ads::AdKind;
using platform::ads::ScriptedLoad;
using Events = StateGraphVariables::Events;

bool Shown(platform::SceneObject& panel) { return panel.ActiveInHierarchy(); }

class PauseScenario : public scenarios::GameSessionFixture {
 public:  // the tables of cases below drive it too
  PauseScenario() : attention(engine()) {}

  /// The menu on screen, with catalogue level `level` next.
  void InMenu(int level, bool online = false) {
    Menu(level, online);
    Step();
  }
  /// Into play of that level (the tutorial left open when it shows).
  void Start(int level, bool online = false) {
    InMenu(level, online);
    session->StartLevel();
  }
  void Back(bool canQuit = true) {
    session->Back(canQuit);
    Step();
  }
  /// The window as its host reports it: a frame's focus and visibility events, in order.
  void Window(std::initializer_list<InputAction> events) {
    for (InputAction e : events) attention.Take(e);
    attention.Settle();
  }
  static void Raise(Events e) { StateGraphManager::Instance().TriggerGraphEvent(e); }
  static float GameSeconds() { return GameTimer::Instance().GetSecondsInGame(); }
  bool PausedOnEnteringPlay() const {
    const auto& entered = session->Entered();
    return entered.size() >= 2 && entered.back().state == "Pause" && entered[entered.size() - 2].state == "Play" &&
           entered.back().time == entered[entered.size() - 2].time;
  }

  app::PlayerAttention attention;
};

// Where time runs, the pause asked for is taken at once in play, and elsewhere on the way
// into play, before a step of it runs.
struct AskedCase {
  const char* name;
  std::function<void(PauseScenario&)> reach;  // ends in `state`
  const char* state;
  bool byBackKey;
};

void PrintTo(const AskedCase& c, std::ostream* os) { *os << c.name; }

class PauseAskedWhereTimeRuns : public PauseScenario, public ::testing::WithParamInterface<AskedCase> {};

TEST_P(PauseAskedWhereTimeRuns, EndsInThePauseBeforePlayRunsOn) {
  const AskedCase& c = GetParam();
  c.reach(*this);
  ASSERT_EQ(session->State(), c.state);
  if (c.byBackKey) {
    Back();
  } else {
    Window({InputAction::FocusLost});
    const double before = engine().GameTime();
    PlayFor(2);
    EXPECT_EQ(engine().GameTime(), before) << "nothing runs while the player is away";
    Window({InputAction::FocusGained});
  }
  // The player is back: what the flow was doing goes on, up to play.
  const double until = session->Now() + 40;
  while (session->State() != "Pause" && session->Now() < until) {
    if (session->State() == "LevelEndMenu") session->Tap();
    if (session->State() == "LevelEndAd" && Shown(StateGraphVariables::GetNoInternetPanel())) session->Press("CloseNoInternetButton");
    session->DeclineWhatIsAsked();
    Step();
  }
  ASSERT_EQ(session->State(), "Pause");
  if (c.state != std::string("Play")) {
    EXPECT_TRUE(PausedOnEnteringPlay()) << "not a step of play before the pause";
  }
  const float paused = GameSeconds();
  PlayFor(2);
  EXPECT_EQ(session->State(), "Pause");
  EXPECT_EQ(GameSeconds(), paused) << "the level's time stands still";
  Press("ResumeButton");
  PlayFor(1);
  EXPECT_EQ(session->State(), "Play") << "taken once";
}

const AskedCase AskedCases[] = {
    {"Play", [](PauseScenario& s) { s.Start(2); }, "Play", false},
    {"MenuStartAnimation", [](PauseScenario& s) { s.InMenu(2); s.session->Tap(); s.Reach("StartGameAnim"); }, "StartGameAnim", false},
    {"LevelIntro", [](PauseScenario& s) { s.InMenu(2); s.session->Tap(); s.Reach("StartLevelIntro"); }, "StartLevelIntro", false},
    {"HeroHit", [](PauseScenario& s) { s.Start(2); s.Raise(Events::OnHeroHit); }, "HeroHit", false},
    {"HeroHitBackKey", [](PauseScenario& s) { s.Start(2); s.Raise(Events::OnHeroHit); }, "HeroHit", true},
    {"SpawnStart", [](PauseScenario& s) { s.Start(2); s.Raise(Events::OnHeroHit); s.Reach("SpawnStart"); }, "SpawnStart", false},
    {"RestartButton", [](PauseScenario& s) { s.Start(2); s.Press("PauseButton"); s.Press("RestartButton"); }, "RestartButton", false},
};

INSTANTIATE_TEST_SUITE_P(States, PauseAskedWhereTimeRuns, ::testing::ValuesIn(AskedCases),
                         [](const ::testing::TestParamInfo<AskedCase>& info) { return std::string(info.param.name); });

// Away at the exit, the player comes back to the level end, which waits for them: that is the
// pause, and the next level is not paused for it.
TEST_F(PauseScenario, AwayAtTheExitTheLevelEndWaitsAndTheNextLevelPlaysOn) {
  Start(2);
  Raise(Events::OnReachExit);
  Step();
  ASSERT_EQ(session->State(), "ReachExit");
  Window({InputAction::FocusLost});
  const double before = engine().GameTime();
  PlayFor(2);
  EXPECT_EQ(engine().GameTime(), before) << "nothing runs while the player is away";
  Window({InputAction::FocusGained});
  ASSERT_TRUE(Reach("LevelEndMenu", 30)) << session->State();
  PlayFor(3);
  EXPECT_EQ(session->State(), "LevelEndMenu") << "the level end waits for the player";
  session->Tap();
  const double until = session->Now() + 40;
  while (session->State() != "Play" && session->Now() < until) {
    if (session->State() == "LevelEndAd" && Shown(StateGraphVariables::GetNoInternetPanel())) session->Press("CloseNoInternetButton");
    session->DeclineWhatIsAsked();
    Step();
  }
  ASSERT_EQ(session->State(), "Play");
  PlayFor(1);
  EXPECT_EQ(session->State(), "Play") << "the next level plays on";
}

// A phone's page that was hidden hears of hiding and showing in the same frame: still a pause.
TEST_F(PauseScenario, APageHiddenAndShownWithinOneFramePausesPlay) {
  Start(2);
  Window({InputAction::Background, InputAction::Foreground});
  EXPECT_EQ(session->State(), "Pause");
  EXPECT_FALSE(engine().IsApplicationPaused()) << "the player is back: the pause panel waits for them";
}

// Where time already stands still, losing the window adds nothing: the screen waits, and once
// answered the game plays on without a pause of its own.
struct FrozenCase {
  const char* name;
  std::function<void(PauseScenario&)> reach;
  const char* state;
  const char* answer;
};

void PrintTo(const FrozenCase& c, std::ostream* os) { *os << c.name; }

class FocusLostWhereTimeStandsStill : public PauseScenario, public ::testing::WithParamInterface<FrozenCase> {};

TEST_P(FocusLostWhereTimeStandsStill, WaitsAndThenPlaysOn) {
  const FrozenCase& c = GetParam();
  c.reach(*this);
  ASSERT_EQ(session->State(), c.state);
  const float frozen = GameSeconds();
  Window({InputAction::FocusLost});
  PlayFor(2);
  Window({InputAction::FocusGained});
  PlayFor(2);
  EXPECT_EQ(session->State(), c.state);
  EXPECT_EQ(GameSeconds(), frozen);
  Press(c.answer);
  ASSERT_TRUE(Reach("Play", 30)) << session->State();
  PlayFor(1);
  EXPECT_EQ(session->State(), "Play");
  EXPECT_GT(GameSeconds(), frozen);
}

const FrozenCase FrozenCases[] = {
    {"RewardedOffer",
     [](PauseScenario& s) {
       s.ads->SetDefault(AdKind::Rewarded, ScriptedLoad::Fill());
       s.Start(2, true);
       s.Reach("RiseRewardedInPlay", 70);
     },
     "RiseRewardedInPlay", "SkipRewardedButton"},
    {"RewardedOfferAfterAHitThatKeptAPause",
     [](PauseScenario& s) {
       s.Start(2);
       s.Raise(Events::OnHeroHit);
       s.Window({InputAction::FocusLost});
       s.Window({InputAction::FocusGained});
       s.Raise(Events::OnRiseRewarded);  // offline: the no-connection message
       s.Step();
     },
     "RiseRewardedAfterHit", "CloseNoInternetButton"},
    {"Tutorial", [](PauseScenario& s) { s.Start(1); }, "Tutorial", "CloseTutorialButton"},
    {"PausePanel", [](PauseScenario& s) { s.Start(2); s.Press("PauseButton"); }, "Pause", "ResumeButton"},
};

INSTANTIATE_TEST_SUITE_P(States, FocusLostWhereTimeStandsStill, ::testing::ValuesIn(FrozenCases),
                         [](const ::testing::TestParamInfo<FrozenCase>& info) { return std::string(info.param.name); });

// The back key on each screen: the state it leads to, and what shows then.
struct BackCase {
  const char* name;
  std::function<void(PauseScenario&)> reach;
  const char* before;
  const char* after;
  std::function<bool()> check;  // holds after the back key; none: nothing more to check
  bool canQuit = true;
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class BackKeyOnEachScreen : public PauseScenario, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyOnEachScreen, DoesTheScreensOwnThing) {
  const BackCase& c = GetParam();
  c.reach(*this);
  ASSERT_EQ(session->State(), c.before);
  const int visits = Visits(c.after);
  Back(c.canQuit);
  if (c.after == std::string(c.before)) {
    EXPECT_EQ(session->State(), c.after);
    EXPECT_EQ(Visits(c.after), visits);
  } else {
    EXPECT_GT(Visits(c.after), visits) << "in " << session->State() << " " << ::testing::PrintToString(session->ButtonsOnScreen());
  }
  if (c.check) {
    EXPECT_TRUE(c.check());
  }
}

platform::SceneObject& Find(const char* path) {
  platform::SceneObject* o = platform::Engine::Current().FindObject(path);
  if (!o) throw std::runtime_error(std::string("no object ") + path);
  return *o;
}
bool QuitPanelShown() {
  platform::SceneObject* o = platform::Engine::Current().FindObject("Interface/Safe/Panels/Quit Panel");
  return o && o->ActiveInHierarchy();
}
bool MenuSettingsShown() { return Find("Interface/Safe/Panels/Menu Settings").GetTransform().LocalPosition().y == 0; }

void FinishLevel(PauseScenario& s) {
  s.Raise(Events::OnReachExit);
  s.Reach("LevelEndMenu", 30);
  s.session->Tap();
  s.Reach("LevelEndAd", 30);
}

const BackCase BackCases[] = {
    {"Play", [](PauseScenario& s) { s.Start(2); }, "Play", "Pause",
     [] { return Shown(StateGraphVariables::GetSettingsPanel()); }},
    {"PausePanel", [](PauseScenario& s) { s.Start(2); s.Press("PauseButton"); }, "Pause", "Play",
     [] { return !Shown(StateGraphVariables::GetSettingsPanel()) && platform::Engine::Current().TimeScale() == 1; }},
    {"Tutorial", [](PauseScenario& s) { s.Start(1); }, "Tutorial", "Play", nullptr},
    {"RewardedOffer",
     [](PauseScenario& s) {
       s.ads->SetDefault(AdKind::Rewarded, ScriptedLoad::Fill());
       s.Start(2, true);
       s.Reach("RiseRewardedInPlay", 70);
     },
     "RiseRewardedInPlay", "Play", [] { return !Shown(StateGraphVariables::GetRewardedTimerPanel()); }},
    {"NoInternetInPlay", [](PauseScenario& s) { s.Start(2); s.Raise(Events::OnRiseRewarded); s.Step(); },
     "RiseRewardedInPlay", "Play", [] { return !Shown(StateGraphVariables::GetNoInternetPanel()); }},
    {"AdError",
     [](PauseScenario& s) {
       platform::ads::ScriptedShow fails;
       fails.failWith = platform::ads::AdError{1, "rollhop.ads.scripted", "Show failed"};
       s.ads->SetDefault(AdKind::Rewarded, ScriptedLoad::Fill(fails));
       s.Start(2, true);
       s.Reach("RiseRewardedInPlay", 70);
       s.Press("WatchRewardedButton");
       s.Reach("RewardedShowFailedInPlay", 10);
     },
     "RewardedShowFailedInPlay", "Play", [] { return !Shown(StateGraphVariables::GetAdErrorPanel()); }},
    {"LevelEnd", [](PauseScenario& s) { s.Start(2); s.Raise(Events::OnReachExit); s.Reach("LevelEndMenu", 30); },
     "LevelEndMenu", "NextLevelAnimationButton", nullptr},
    {"NoInternetAtTheLevelEnd", [](PauseScenario& s) { s.Start(2); FinishLevel(s); }, "LevelEndAd", "LoadNextLevel",
     nullptr},
    {"BreakFromAdsOffer",
     [](PauseScenario& s) {
       s.ads->SetDefault(AdKind::Rewarded, ScriptedLoad::Fill());
       s.Start(2, true);
       s.PlayFor(12);  // the connection probe has answered by now
       FinishLevel(s);
     },
     "LevelEndAd", "LoadNextLevel", [] { return !Shown(StateGraphVariables::GetDisableAdPanel()); }},
    {"ThankYou",
     [](PauseScenario& s) {
       s.ads->SetDefault(AdKind::Rewarded, ScriptedLoad::Fill());
       s.Start(2, true);
       s.PlayFor(12);
       FinishLevel(s);
       s.Press("DisableAdsButton");
       s.Reach("ThankYou", 10);
     },
     "ThankYou", "LoadNextLevel", nullptr},
    {"LastLevel",
     [](PauseScenario& s) {
       s.Start(3);
       FinishLevel(s);
       s.Press("CloseNoInternetButton");
       s.Reach("LastLevel", 30);
     },
     "LastLevel", "LoadNextLevel", nullptr},
    {"Menu", [](PauseScenario& s) { s.InMenu(2); }, "MainMenuStart", "ConfirmQuit", QuitPanelShown},
    {"QuitQuestion", [](PauseScenario& s) { s.InMenu(2); s.Back(); }, "ConfirmQuit", "MainMenu",
     [] { return !QuitPanelShown() && !platform::Engine::Current().QuitRequested(); }},
    {"MenuSettings", [](PauseScenario& s) { s.InMenu(2); s.Press("Settings Button"); }, "MainMenuStart", "MainMenuStart",
     [] { return !MenuSettingsShown() && !QuitPanelShown(); }},
    {"MenuInAPage", [](PauseScenario& s) { s.InMenu(2); }, "MainMenuStart", "MainMenuStart",
     [] { return !QuitPanelShown() && !platform::Engine::Current().QuitRequested(); }, false},
};

INSTANTIATE_TEST_SUITE_P(Screens, BackKeyOnEachScreen, ::testing::ValuesIn(BackCases),
                         [](const ::testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });

// The quit question's yes ends the game; the menu's own quit button asks the same question.
TEST_F(PauseScenario, TheMenusQuitAsksFirst) {
  InMenu(2);
  Press("ExitButton");
  EXPECT_EQ(session->State(), "ConfirmQuit");
  EXPECT_TRUE(QuitPanelShown());
  EXPECT_FALSE(engine().QuitRequested());
  Press("QuitYesButton");
  EXPECT_TRUE(engine().QuitRequested());
}

}  // namespace
