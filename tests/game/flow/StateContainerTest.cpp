/*
 * Checks the container that maps each value of a state enumeration to one code state object and
 * passes enter and exit calls on to it. The game's own container is compared with a table of class
 * names, while a small container with one plain state and one coroutine state shows when attach,
 * enter and exit run. Those two states write to a shared log whose order the tests compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "game/flow/GameManagerStateContainer.h"
#include "game/flow/state/AbstractStateContainer.h"
#include "game/flow/state/CoroutineCodeState.h"
#include "game/flow/states/BuildLevelState.h"
#include "game/flow/states/CountLevelScoreState.h"
#include "game/flow/states/LastLevelState.h"
#include "game/flow/states/MainMenuStartState.h"
#include "game/flow/states/PauseState.h"
#include "game/flow/states/RewardedShowFailedState.h"
#include "game/utils/Errors.h"
#include "platform/core/Engine.h"
#include "support/EngineFixture.h"

using game::GameManagerState;
using game::components::GameManagerStateContainer;

namespace {

// Global because the states are created inside the container and have no link to the test; the
// fixture's constructor empties it, so no test sees another's entries.
std::vector<std::string> g_Log;

struct RecordingState : game::AbstractCodeState {
  explicit RecordingState(std::string n) : name(std::move(n)) {}
  std::string name;
  int attached = 0;
  void Attach(platform::Component&) override { ++attached; }
  void OnEnter() override { g_Log.push_back("enter " + name); }
  void OnExit() override { g_Log.push_back("exit " + name); }
};

// Steps through two frames: what ran at once and what waited.
struct SlowState : game::CoroutineCodeState {
  platform::Routine OnEnterCoroutine() override {
    g_Log.push_back("enter step 1");
    co_await platform::NextFrame();
    g_Log.push_back("enter step 2");
  }
  platform::Routine OnExitCoroutine() override {
    g_Log.push_back("exit step 1");
    co_return;
  }
};

enum class Two : int32_t { First = 0, Second = 1 };

class TestContainer : public game::AbstractStateContainer<Two> {
 public:
  // Make has to be static: it runs to produce the base's argument, before the base or any member
  // of this object has been constructed.
  TestContainer() : AbstractStateContainer(Make()) {}
  static StateMap Make() {
    StateMap states;
    states.emplace(Two::First, std::make_unique<RecordingState>("first"));
    states.emplace(Two::Second, std::make_unique<SlowState>());
    return states;
  }
};

class StateContainerTest : public testing_support::EngineFixture {
 protected:
  StateContainerTest() { g_Log.clear(); }
};

TEST_F(StateContainerTest, EveryStateHasTheCodeStateOfTheTable) {
  auto& container = platform::SceneObject::Create("Flow").AddComponent<GameManagerStateContainer>();
  // The position in this array is the numeric value of the state, so PauseState at index 8 belongs
  // to the value 8. A value inserted into the enumeration shifts all the names after it.
  const char* expected[] = {
      "MainMenuStartState", "StartGameAnimDoneState", "BuildLevelState", "StartPlayState", "ShowHudState",
      "StartLevelIntroState", "ReachExitState", "LoadNextLevelState", "PauseState", "ChangeGraphicsState",
      "ChangeSoundState", "ChangeMusicState", "PlayState", "TutorialState", "RiseRewardedState", "RewardedAdState",
      "RewardedWatchedState", "LevelEndMenuTransitionDoneState", "CountLevelTimeState", "CountLevelDeathsState",
      "CountLevelScoreState", "LevelEndMenuState", "GameExitState", "RestartLevelState", "HeroHitState",
      "SpawnStartState", "RestartButtonState", "SpawnFinishState", "NextLevelAnimationButtonState", "LevelEndAdState",
      "DonationGivenState", "RewardedShowFailedState", "ThankYouState", "LastLevelState"};
  for (int32_t v = 0; v < 34; ++v) {
    auto state = static_cast<GameManagerState>(v);
    SCOPED_TRACE(game::ToString(state));
    auto& codeState = container.GetState(state);
    std::string type = typeid(codeState).name();  // mangled: contains the class name with its length
    std::string name = expected[v];
    // The length in front keeps a name from matching the tail of a longer one: 9PlayState does not
    // occur in 14StartPlayState, although PlayState does.
    EXPECT_NE(type.find(std::to_string(name.size()) + name), std::string::npos) << type;
    EXPECT_EQ(&container.GetState(state), &codeState);  // one object for every visit
  }
  // The bases of the table.
  EXPECT_NE(dynamic_cast<game::CoroutineCodeState*>(&container.GetState(GameManagerState::BuildLevel)), nullptr);
  // Pause must be a plain state, with no coroutine base, whereas BuildLevel above must have one.
  EXPECT_EQ(dynamic_cast<game::CoroutineCodeState*>(&container.GetState(GameManagerState::Pause)), nullptr);
}

TEST_F(StateContainerTest, AValueOutsideTheEnumerationIsAnUnknownState) {
  auto& container = platform::SceneObject::Create("Flow").AddComponent<GameManagerStateContainer>();
  try {
    // The last value is 33, so 34 is the first one outside the range. The cast compiles without
    // complaint, which leaves the check to run time.
    container.OnStateEnter(static_cast<GameManagerState>(34));
    FAIL();
  } catch (const game::utils::GameError& e) {
    EXPECT_STREQ(e.what(), "Unknown state 34");
  }
  auto& other = platform::SceneObject::Create("Other").AddComponent<TestContainer>();
  try {
    other.GetState(static_cast<Two>(7));
    FAIL();
  } catch (const game::utils::GameError& e) {
    EXPECT_STREQ(e.what(), "Unknown state 7");
  }
}

TEST_F(StateContainerTest, AttachRunsOnceBeforeAnyEnterAndEntersRepeatOnTheSameObject) {
  auto& object = platform::SceneObject::Create("Flow");
  object.SetActive(false);
  auto& container = object.AddComponent<TestContainer>();
  // The cast holds because Make stores a RecordingState under First. The state can be fetched even
  // though the container's object is still inactive.
  auto& first = static_cast<RecordingState&>(container.GetState(Two::First));
  EXPECT_EQ(first.attached, 0);  // not created yet: its object was never active
  // Switching on, off and on again gives a second activation, which must not attach the states a
  // second time.
  object.SetActive(true);
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_EQ(first.attached, 1);
  container.OnStateEnter(Two::First);
  container.OnStateEnter(Two::First);
  container.OnStateExit(Two::First);
  // The container passes on a repeated enter as it comes, without asking for an exit in between,
  // so a state's OnEnter has to cope with being called twice.
  EXPECT_EQ(g_Log, (std::vector<std::string>{"enter first", "enter first", "exit first"}));
}

TEST_F(StateContainerTest, ACoroutineStateReturnsBeforeItsLaterStepsAndExitDoesNotStopEnter) {
  auto& container = platform::SceneObject::Create("Flow").AddComponent<TestContainer>();
  container.OnStateEnter(Two::Second);
  // The coroutine runs inside OnStateEnter up to its first co_await, so step 1 is logged before
  // the call returns and step 2 waits for a frame.
  EXPECT_EQ(g_Log, std::vector<std::string>{"enter step 1"});
  container.OnStateExit(Two::Second);
  engine().Step();
  // The exit entry lies between the two enter steps: exit ran at once and the pending enter
  // carried on in the next frame. Later steps of an enter coroutine can therefore run after their
  // state has been left.
  EXPECT_EQ(g_Log, (std::vector<std::string>{"enter step 1", "exit step 1", "enter step 2"}));
}

}  // namespace
