#pragma once
#include "game/progress/GameMode.h"
#include "platform/core/Component.h"

namespace game::components {

/// Counters and time stamps of this run that the flow and the ad rules consult. Nothing of
/// it is stored. Time stamps are seconds of play; 0 means "has not happened yet".
class GameStatus : public platform::Component {
 public:
  static GameStatus& Instance();

  bool GamePassed = false;
  bool IsLevelTutorialOn = true;
  int RewardedUsedCount = 0;
  float LastDisableAdsTime = 0;
  float LastDisableAdsMessageTime = 0;
  float LastRewardedTime = 0;
  float LastInterstitialTime = 1.0f;  // the first interstitial interval counts from second 1
  float LastInternetLostMessageTime = 0;
  int DeathCount = 0;
  float StartLevelTime = 0;
  float LastSpawnTime = 0;
  GameMode Mode = GameMode::Regular;

  /// Seconds of play since the level started, deaths and respawns included: the time the
  /// level end shows and scores.
  float LevelTime() const;
  /// Seconds of play since the hero last spawned.
  float LifeTime() const;

  void IncrementDeathCount() { ++DeathCount; }
  void ResetDeathCount() { DeathCount = 0; }
  void StartLevel();
  void Spawn();
  void RewardedWatched();
  void DisableAds();
  /// Seconds of play left of a break from ads lasting `duration`; 0 when none runs.
  float DisableAdsSecondsLeft(float duration) const;
  /// Takes up a break from ads of an earlier run with `secondsLeft` of its `duration` to go,
  /// as if it had begun (and its offer been shown) that long ago.
  void ResumeDisableAds(float secondsLeft, float duration);
  void InterstitialShowed();
  void ShowDisableAdsMessage();
  void InternetLostShowed();
  void ShowTutorial() { IsLevelTutorialOn = false; }
  void PassGame() { GamePassed = true; }

  void Awake() override;
};

}  // namespace game::components
