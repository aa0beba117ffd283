#include "game/hero/HeroGhost.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace game::components {

void HeroGhost::Follow(RunRecord run, uint64_t baseStep) {
  m_Run = std::move(run);
  m_Base = baseStep;
  LateUpdate();
}

void HeroGhost::LateUpdate() {
  const platform::Engine& engine = platform::Engine::Current();
  // Drawn a step behind, blended by the time past the last step, as the hero's body is drawn.
  const double step = static_cast<double>(engine.FixedStepCount() - m_Base) - 1 + engine.FixedStepAlpha();
  platform::Vector2 p = PositionAt(step);
  platform::Transform& t = GetTransform();
  t.SetPosition({p.x, p.y, t.Position().z});
}

}  // namespace game::components
