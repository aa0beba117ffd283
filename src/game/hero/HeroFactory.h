#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game::components {

/// Level authoring: while a level is edited, snaps the hero to the centre of grid cell
/// (x, y); in the running game it switches itself off.
class HeroFactory : public platform::Component {
 public:
  int32_t x = 0;  // -99 to 99
  int32_t y = 0;  // -99 to 99

  static void Describe(platform::Fields<HeroFactory>& f);

  void Awake() override;
  void Update() override;
};

}  // namespace game::components
