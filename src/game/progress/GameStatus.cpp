#include "game/progress/GameStatus.h"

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

void GameStatus::InterstitialShowed() { LastInterstitialTime = Now(); }
void GameStatus::ShowDisableAdsMessage() { LastDisableAdsMessageTime = Now(); }
void GameStatus::InternetLostShowed() { LastInternetLostMessageTime = Now(); }

}  // namespace game::components
