#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"

namespace platform {
class BoxCollider2D;
class SpriteRenderer;
}  // namespace platform

namespace game::components {

/// Edit-time layout of a block drawn as one repeated sprite with a box collider (push zones):
/// on every editor update it sizes the sprite and the collider and places the object on the
/// grid. In the running game it switches itself off; only `flip` is read then.
class RepeatAutoSize : public platform::Component {
 public:
  int x = 0, y = 0;           // grid cell, -99 to 99
  int width = 1, height = 1;  // cells, 1 to 99
  bool flip = false;          // mirrored left-right
  float collisionXSize = -1, collisionYSize = -1;      // negative: the block's width / height
  float collisionXOffset = -1, collisionYOffset = -1;  // -1 or less: 0

  static void Describe(platform::Fields<RepeatAutoSize>& f);

  /// The layout one editor update applies.
  void Layout();

  void Awake() override;
  void Update() override;

 private:
  platform::Ref<platform::SpriteRenderer> m_Sprite;
  platform::Ref<platform::BoxCollider2D> m_BoxCollider;
};

}  // namespace game::components
