#pragma once
#include "platform/core/Vector.h"

namespace platform {
class SceneObject;
}

namespace game::components {

/// Points the moving parts of the zone's sprite, if it has one, the way the zone pushes:
/// `worldPush` is the push in world axes; the sprite's flow is in its object's own axes, which
/// a mirrored zone turns round.
void ShowPushDirection(platform::SceneObject& zone, platform::Vector2 worldPush);

}  // namespace game::components
