#include "game/progress/GameStatus.h"

#include <algorithm>
#include <limits>

#include "game/progress/GameTimer.h"
#include "game/progress/Singleton.h"

namespace game::components {
namespace {

float Now() { return GameTimer::Instance().GetSecondsInGame(); }

}  // namespace

GameStatus& GameStatus::Instance() { return Singleton<GameStatus>::Instance(); }

void GameStatus::Awake() { Singleton<GameStatus>::Register(this, true); }

float GameStatus::LevelTime() const { return Now() - StartLevelTime; }
float GameStatus::LifeTime() const { return Now() - LastSpawnTime; }

void GameStatus::StartLevel() {
  IsLevelTutorialOn = true;
  StartLevelTime = Now();
}

void GameStatus::Spawn() { LastSpawnTime = Now(); }

void GameStatus::RewardedWatched() {
  ++RewardedUsedCount;
  LastRewardedTime = Now();
}

void GameStatus::DisableAds() {
  ++RewardedUsedCount;
  LastDisableAdsTime = Now();
}

float GameStatus::DisableAdsSecondsLeft(float duration) const {
  if (LastDisableAdsTime == 0) return 0;
  return std::max(0.0f, LastDisableAdsTime + duration - Now());
}

void GameStatus::ResumeDisableAds(float secondsLeft, float duration) {
  float began = Now() - (duration - secondsLeft);
  // 0 reads as "never": a break with all of it left began a hair before now.
  if (began == 0) began = -std::numeric_limits<float>::min();
  LastDisableAdsTime = began;
  LastDisableAdsMessageTime = began;
}

void GameStatus::InterstitialShowed() { LastInterstitialTime = Now(); }
void GameStatus::ShowDisableAdsMessage() { LastDisableAdsMessageTime = Now(); }
void GameStatus::InternetLostShowed() { LastInternetLostMessageTime = Now(); }

}  // namespace game::components
