#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class PolygonCollider2D;
}

namespace game::components {

/// On a hazard with a trigger collider: each entry of the hero raises the graph's hit event.
class HeroHit2dCollision : public platform::Component {
 public:
  void OnTriggerEnter2D(platform::Collider2D& other) override;

  /// Raises the hit event, remembering what hit the hero (a scene path or a cause).
  static void RaiseHit(std::string what);
  /// What the latest hit of the run was, for reports; empty before the first.
  static const std::string& LastHit();
};

/// On the hero: a hero that has fallen below the level's bounds (the polygon tagged
/// LevelBounds) has fallen out of the level for good, so it counts as hit, once per fall.
class HeroFallGuard : public platform::Component {
 public:
  static constexpr const char* FellOut = "fell below the level bounds";

  void FixedUpdate() override;

 private:
  platform::Ref<platform::PolygonCollider2D> m_Bounds;
  bool m_Searched = false;
  bool m_Out = false;
};

}  // namespace game::components
