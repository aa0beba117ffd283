#pragma once
#include "game/flow/GameManagerState.h"
#include "game/flow/state/AbstractStateContainer.h"
#include "platform/render/Curve.h"

namespace game::components {

/// The game's state container: one code state for every GameManagerState value.
class GameManagerStateContainer : public AbstractStateContainer<GameManagerState> {
 public:
  GameManagerStateContainer();

  /// The level-end score curve: level time ÷ best time → 0..1 (0 scores best, 1 worst).
  /// Scenes may set their own; the default rewards matching the best time.
  platform::Curve skillCurve = platform::Curve::Linear({{0.5f, 0}, {1, 0.1f}, {1.5f, 0.4f}, {2.5f, 0.8f}, {4, 1}});

  static void Describe(platform::Fields<GameManagerStateContainer>& f) {
    f.Add("skillCurve", &GameManagerStateContainer::skillCurve);
  }
};

}  // namespace game::components
