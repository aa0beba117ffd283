/*
 * Builds the table from GameManagerState values to the objects that do the game's work in those
 * states, and passes it to the base container. MakeStates fills a local map with one Add call per
 * state, and the constructor hands the result over before the container's own members exist. The
 * states are made without arguments; they learn which component they belong to later, through
 * Attach.
 */
#include "game/flow/GameManagerStateContainer.h"

#include "game/flow/states/MainMenuStartState.h"
#include "game/flow/states/StartGameAnimDoneState.h"
#include "game/flow/states/BuildLevelState.h"
#include "game/flow/states/StartPlayState.h"
#include "game/flow/states/ShowHudState.h"
#include "game/flow/states/StartLevelIntroState.h"
#include "game/flow/states/ReachExitState.h"
#include "game/flow/states/LoadNextLevelState.h"
#include "game/flow/states/PauseState.h"
#include "game/flow/states/ChangeGraphicsState.h"
#include "game/flow/states/ChangeSoundState.h"
#include "game/flow/states/ChangeMusicState.h"
#include "game/flow/states/PlayState.h"
#include "game/flow/states/TutorialState.h"
#include "game/flow/states/RiseRewardedState.h"
#include "game/flow/states/RewardedAdState.h"
#include "game/flow/states/RewardedWatchedState.h"
#include "game/flow/states/LevelEndMenuTransitionDoneState.h"
#include "game/flow/states/CountLevelTimeState.h"
#include "game/flow/states/CountLevelDeathsState.h"
#include "game/flow/states/CountLevelScoreState.h"
#include "game/flow/states/LevelEndMenuState.h"
#include "game/flow/states/GameExitState.h"
#include "game/flow/states/RestartLevelState.h"
#include "game/flow/states/HeroHitState.h"
#include "game/flow/states/SpawnStartState.h"
#include "game/flow/states/RestartButtonState.h"
#include "game/flow/states/SpawnFinishState.h"
#include "game/flow/states/NextLevelAnimationButtonState.h"
#include "game/flow/states/LevelEndAdState.h"
#include "game/flow/states/DonationGivenState.h"
#include "game/flow/states/RewardedShowFailedState.h"
#include "game/flow/states/ThankYouState.h"
#include "game/flow/states/LastLevelState.h"

namespace game::components {
namespace {

// S is named explicitly by the caller and must be default-constructible and derive from the type
// the map holds. The compiler does not check that S and value belong together: pairing PauseState
// with GameManagerState::Play would build without complaint and run the wrong code for that state.
template <class S>
void Add(AbstractStateContainer<GameManagerState>::StateMap& states, GameManagerState value) {
  // The map takes ownership of the new state. As with any standard map, emplace leaves an existing
  // key alone, so a second Add for the same value would be dropped and the first state kept.
  states.emplace(value, std::make_unique<S>());
}

// A free function rather than a method, because it runs while the base class is still waiting for
// its argument and no container object can be used yet.
AbstractStateContainer<GameManagerState>::StateMap MakeStates() {
  AbstractStateContainer<GameManagerState>::StateMap states;
  // The calls follow the enum from 0 to 33, which makes a gap easy to spot; the map itself does
  // not depend on the order. A new enumerator needs its own line here.
  Add<MainMenuStartState>(states, GameManagerState::MainMenuStart);
  Add<StartGameAnimDoneState>(states, GameManagerState::StartGameAnimDone);
  Add<BuildLevelState>(states, GameManagerState::BuildLevel);
  Add<StartPlayState>(states, GameManagerState::StartPlay);
  Add<ShowHudState>(states, GameManagerState::ShowHud);
  Add<StartLevelIntroState>(states, GameManagerState::StartLevelIntro);
  Add<ReachExitState>(states, GameManagerState::ReachExit);
  Add<LoadNextLevelState>(states, GameManagerState::LoadNextLevel);
  Add<PauseState>(states, GameManagerState::Pause);
  Add<ChangeGraphicsState>(states, GameManagerState::ChangeGraphics);
  Add<ChangeSoundState>(states, GameManagerState::ChangeSound);
  Add<ChangeMusicState>(states, GameManagerState::ChangeMusic);
  Add<PlayState>(states, GameManagerState::Play);
  Add<TutorialState>(states, GameManagerState::Tutorial);
  Add<RiseRewardedState>(states, GameManagerState::RiseRewarded);
  Add<RewardedAdState>(states, GameManagerState::RewardedAd);
  Add<RewardedWatchedState>(states, GameManagerState::RewardedWatched);
  Add<LevelEndMenuTransitionDoneState>(states, GameManagerState::LevelEndMenuTransitionDone);
  Add<CountLevelTimeState>(states, GameManagerState::CountLevelTime);
  Add<CountLevelDeathsState>(states, GameManagerState::CountLevelDeaths);
  Add<CountLevelScoreState>(states, GameManagerState::CountLevelScore);
  Add<LevelEndMenuState>(states, GameManagerState::LevelEndMenu);
  Add<GameExitState>(states, GameManagerState::GameExit);
  Add<RestartLevelState>(states, GameManagerState::RestartLevel);
  Add<HeroHitState>(states, GameManagerState::HeroHit);
  Add<SpawnStartState>(states, GameManagerState::SpawnStart);
  Add<RestartButtonState>(states, GameManagerState::RestartButton);
  Add<SpawnFinishState>(states, GameManagerState::SpawnFinish);
  Add<NextLevelAnimationButtonState>(states, GameManagerState::NextLevelAnimationButton);
  Add<LevelEndAdState>(states, GameManagerState::LevelEndAd);
  Add<DonationGivenState>(states, GameManagerState::DonationGiven);
  Add<RewardedShowFailedState>(states, GameManagerState::RewardedShowFailed);
  Add<ThankYouState>(states, GameManagerState::ThankYou);
  Add<LastLevelState>(states, GameManagerState::LastLevel);
  // The map holds unique_ptr values and cannot be copied, so it leaves by move or is built in
  // place.
  return states;
}

}  // namespace

// The base is constructed before skillCurve gets its default, so a state's constructor must not
// count on the curve.
GameManagerStateContainer::GameManagerStateContainer() : AbstractStateContainer(MakeStates()) {}

}  // namespace game::components
