#pragma once
#include "platform/core/Component.h"

namespace game::components {

/// The exit: the hero entering it raises the graph event OnReachExit, again on every entry.
class LevelEndTrigger : public platform::Component {
 public:
  void OnTriggerEnter2D(platform::Collider2D& other) override;
};

}  // namespace game::components
