#pragma once
#include "game/flow/state/AbstractCodeState.h"

namespace game {

/// The code state of GameManagerState::LevelEndAd: an interstitial, the no-connection
/// message, the offer of a break from ads, or nothing, whichever applies first.
class LevelEndAdState : public AbstractCodeState {
 public:
  void OnEnter() override;
  void OnExit() override;

  static bool ShouldShowInterstitial();
  static bool ShouldShowInternetLostPanel();
  static bool ShouldShowDisableAdsPanel();
  /// The player took a break from ads that is still running.
  static bool IsAdsDisable();
  /// Reports a shown interstitial for the current level; the level end sends it once the ad
  /// was on screen and closed.
  void SendInterstitialShowEvent();
};

}  // namespace game
