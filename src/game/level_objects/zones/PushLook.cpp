/*
 * Turns a push in world axes into the sprite's own axes by undoing the mirroring on each axis.
 */
#include "game/level_objects/zones/PushLook.h"

#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"

namespace game::components {

void ShowPushDirection(platform::SceneObject& zone, platform::Vector2 worldPush) {
  auto* sprite = zone.GetComponent<platform::SpriteRenderer>();
  if (!sprite) return;
  platform::Vector3 scale = zone.GetTransform().LossyScale();
  // With scale.x -1, a push of {5, 0} is stored as {-5, 0}, which the mirrored object shows as
  // moving right again.
  sprite->flow = {scale.x < 0 ? -worldPush.x : worldPush.x, scale.y < 0 ? -worldPush.y : worldPush.y};
}

}  // namespace game::components
