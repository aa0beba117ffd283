/*
 * Defines the numbered states of the game's flow together with the table that gives each one its
 * text name. The enum serves as the key under which the state container files its code states, and
 * ToString reads the names through platform::EnumNames. A new state therefore needs an enumerator,
 * a row in the name table and an entry in the container.
 */
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/Enum.h"

namespace game {

/// The states of the game's flow that the graph enters and leaves through the container.
enum class GameManagerState : int32_t {
  // Numbers are written out, so moving a line or inserting a new one does not shift the others.
  // They are identifiers and set no order of play.
  MainMenuStart = 0,
  StartGameAnimDone = 1,
  BuildLevel = 2,
  StartPlay = 3,
  ShowHud = 4,
  StartLevelIntro = 5,
  ReachExit = 6,
  LoadNextLevel = 7,
  Pause = 8,
  ChangeGraphics = 9,
  ChangeSound = 10,
  ChangeMusic = 11,
  Play = 12,
  Tutorial = 13,
  RiseRewarded = 14,
  RewardedAd = 15,
  RewardedWatched = 16,
  LevelEndMenuTransitionDone = 17,
  CountLevelTime = 18,
  CountLevelDeaths = 19,
  CountLevelScore = 20,
  LevelEndMenu = 21,
  GameExit = 22,
  RestartLevel = 23,
  HeroHit = 24,
  SpawnStart = 25,
  RestartButton = 26,
  SpawnFinish = 27,
  NextLevelAnimationButton = 28,
  LevelEndAd = 29,
  DonationGiven = 30,
  RewardedShowFailed = 31,
  ThankYou = 32,
  LastLevel = 33,
};

/// The member's name, or the number when it names none.
std::string ToString(GameManagerState state);

}  // namespace game

// Each row must repeat its enumerator's spelling by hand, as nothing ties the two together. A
// state added as 34 without a row here would come out of ToString as its number. The
// specialization has to be seen before any code that uses EnumNames for this enum, which is why it
// sits in the enum's own header.
template <>
struct platform::EnumNames<game::GameManagerState> {
  using E = game::GameManagerState;
  static constexpr std::pair<E, const char*> Values[] = {
      {E::MainMenuStart, "MainMenuStart"},
      {E::StartGameAnimDone, "StartGameAnimDone"},
      {E::BuildLevel, "BuildLevel"},
      {E::StartPlay, "StartPlay"},
      {E::ShowHud, "ShowHud"},
      {E::StartLevelIntro, "StartLevelIntro"},
      {E::ReachExit, "ReachExit"},
      {E::LoadNextLevel, "LoadNextLevel"},
      {E::Pause, "Pause"},
      {E::ChangeGraphics, "ChangeGraphics"},
      {E::ChangeSound, "ChangeSound"},
      {E::ChangeMusic, "ChangeMusic"},
      {E::Play, "Play"},
      {E::Tutorial, "Tutorial"},
      {E::RiseRewarded, "RiseRewarded"},
      {E::RewardedAd, "RewardedAd"},
      {E::RewardedWatched, "RewardedWatched"},
      {E::LevelEndMenuTransitionDone, "LevelEndMenuTransitionDone"},
      {E::CountLevelTime, "CountLevelTime"},
      {E::CountLevelDeaths, "CountLevelDeaths"},
      {E::CountLevelScore, "CountLevelScore"},
      {E::LevelEndMenu, "LevelEndMenu"},
      {E::GameExit, "GameExit"},
      {E::RestartLevel, "RestartLevel"},
      {E::HeroHit, "HeroHit"},
      {E::SpawnStart, "SpawnStart"},
      {E::RestartButton, "RestartButton"},
      {E::SpawnFinish, "SpawnFinish"},
      {E::NextLevelAnimationButton, "NextLevelAnimationButton"},
      {E::LevelEndAd, "LevelEndAd"},
      {E::DonationGiven, "DonationGiven"},
      {E::RewardedShowFailed, "RewardedShowFailed"},
      {E::ThankYou, "ThankYou"},
      {E::LastLevel, "LastLevel"},
  };
};
