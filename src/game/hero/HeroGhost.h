#pragma once
#include <cstdint>

#include "game/progress/RunRecord.h"
#include "platform/core/Component.h"

namespace game::components {

/// The best run's hero, drawn translucent where it was at the same moment of play: it follows
/// the run's recorded path, so it needs no physics of its own.
class HeroGhost : public platform::Component {
 public:
  static constexpr float Alpha = 0.35f;

  /// Follows `run`, whose play began at engine step `baseStep`.
  void Follow(RunRecord run, uint64_t baseStep);
  const RunRecord& Run() const { return m_Run; }
  /// Where the ghost is `playStep` steps into play (fractions between steps blend).
  platform::Vector2 PositionAt(double playStep) const { return m_Run.PositionAt(playStep); }

  void LateUpdate() override;

 private:
  RunRecord m_Run;
  uint64_t m_Base = 0;
};

}  // namespace game::components
