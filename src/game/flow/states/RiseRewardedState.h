#pragma once
#include <cstdint>

#include "game/flow/state/AbstractCodeState.h"

namespace game {

/// The code state of GameManagerState::RiseRewarded.
class RiseRewardedState : public AbstractCodeState {
 public:
  void OnEnter() override;
  void OnExit() override;
  /// Offline: whether the no-connection message is due again.
  static bool ShouldShowInternetLostMessage();
  /// The offer was left in the current frame: an ad asked for now was taken from it.
  static bool LeftThisFrame();

 private:
  static inline const void* s_LeftIn = nullptr;  // the engine whose frame that was
  static inline uint64_t s_LeftOnFrame = 0;
};

}  // namespace game
