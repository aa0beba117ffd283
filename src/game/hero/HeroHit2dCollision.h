#pragma once
#include "platform/core/Component.h"

namespace game::components {

/// On a hazard with a trigger collider: each entry of the hero raises the graph's hit event.
class HeroHit2dCollision : public platform::Component {
 public:
  void OnTriggerEnter2D(platform::Collider2D& other) override;
};

}  // namespace game::components
