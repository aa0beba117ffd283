#pragma once
#include <limits>

#include "platform/async/Routine.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game::components {

/// Decides when to offer the player a rewarded ad in the running level: once the level has
/// taken longer than its average time, at a calm moment (the hero resting) or at the next
/// hit, and again every 30 s of level time after each offer, until an offer is taken. Made
/// afresh for each level by the start of play.
class RewardedSystem : public platform::Component {
 public:
  static constexpr float RewardedAwarePeriod = 3.0f;
  static constexpr float RewardedRepeatPeriod = 30.0f;

  /// An offer is due and not raised yet (the hero hit state raises it).
  bool ShouldShowMessage = false;

  static void Describe(platform::Fields<RewardedSystem>&) {}
  static RewardedSystem& Instance();

  /// Raises OnRiseRewarded and moves the next offer 30 s of level time on.
  void ShowRewarded();
  /// The hero stands still on something: not falling, vertical speed within ±0.1.
  bool IsHeroReadyToRewarded() const;
  /// The level time after which an offer is due.
  float TimeForRewarded() const { return m_TimeForRewarded; }

  void Awake() override;
  void Start() override;

 private:
  platform::Routine RiseRewardMessage();

  bool m_Registered = false;
  bool m_RewardedShowed = false;
  float m_TimeForRewarded = std::numeric_limits<float>::max();
};

}  // namespace game::components
