#pragma once

namespace platform {
class SceneObject;
}

namespace game {

/// The rewarded ad's own panels, named by scene variables like the flow's panels. A scene
/// may leave them out: the flow then goes on without them.
class AdPanels {
 public:
  AdPanels() = delete;

  /// Shown while the game waits to learn whether a closed rewarded ad earned its reward.
  static constexpr const char* RewardWaitPanel = "RewardWaitPanel";
  /// Says there is no reward because the ad was left before its end.
  static constexpr const char* NoRewardPanel = "NoRewardPanel";

  /// The active scene's panel of that name; nullptr when the scene has none.
  static platform::SceneObject* Find(const char* name);
  /// Shows or hides it where the scene has it.
  static void Show(const char* name, bool shown);
};

}  // namespace game
