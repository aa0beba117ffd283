/*
 * Checks how a tiled block takes its size, collider and position from whole-number grid fields.
 * While editing, one engine step copies the fields to the sprite, the box collider and the
 * transform. In the running game the component switches itself off and leaves all of them as they
 * were.
 */
#include <gtest/gtest.h>

#include "game/level_objects/blocks/RepeatAutoSize.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

namespace {

using game::components::RepeatAutoSize;
using platform::Vector2;
using platform::Vector3;

class RepeatAutoSizeTest : public testing_support::EngineFixture {
 protected:
  // The sprite and the box are added before RepeatAutoSize, because it sets the sprite's draw mode
  // as soon as it is created.
  RepeatAutoSize& Make(bool withSprite = true) {
    auto& o = platform::SceneObject::Create("Push");
    if (withSprite) sprite = &o.AddComponent<platform::SpriteRenderer>();
    box = &o.AddComponent<platform::BoxCollider2D>();
    return o.AddComponent<RepeatAutoSize>();
  }
  platform::SpriteRenderer* sprite = nullptr;
  platform::BoxCollider2D* box = nullptr;
};

TEST_F(RepeatAutoSizeTest, EditorUpdatesSizeTheSpriteAndColliderAndPlaceTheObject) {
  engine().SetPlaying(false);
  struct Case {
    int x, y, w, h;
    bool flip;
    float sizeX, sizeY, offsetX, offsetY;
    Vector2 wantSize, wantOffset;
    Vector3 wantPosition;
  };
  // In the first case the collision sizes of -1 fall back to the full 3 x 2 and the offsets of -1
  // to 0. In the second, size 0 and offset -0.5 are real values and are kept, while offset -2
  // becomes 0. An odd extent shifts the centre by half a cell: x 2 with width 3 gives 2.5, y 3
  // with height 2 stays 3.
  const Case cases[] = {
      {2, 3, 3, 2, false, -1, -1, -1, -1, {3, 2}, {0, 0}, {2.5f, 3, 0}},
      {0, 0, 4, 1, true, 0, 0.5f, -0.5f, -2, {0, 0.5f}, {-0.5f, 0}, {0, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    RepeatAutoSize& r = Make();
    EXPECT_EQ(sprite->DrawMode(), platform::SpriteDrawMode::Tiled);
    r.x = c.x, r.y = c.y, r.width = c.w, r.height = c.h, r.flip = c.flip;
    r.collisionXSize = c.sizeX, r.collisionYSize = c.sizeY;
    r.collisionXOffset = c.offsetX, r.collisionYOffset = c.offsetY;
    engine().Step(0.02);
    EXPECT_EQ(sprite->size, Vector2(float(c.w), float(c.h)));
    EXPECT_EQ(box->Size(), c.wantSize);
    EXPECT_EQ(box->Offset(), c.wantOffset);
    EXPECT_EQ(r.GetTransform().Position(), c.wantPosition);
    EXPECT_EQ(r.GetTransform().LocalScale().x, c.flip ? -1 : 1) << "flip mirrors left-right";
  }
}

TEST_F(RepeatAutoSizeTest, TheRunningGameSwitchesItOff) {
  RepeatAutoSize& r = Make(false);
  // Neither the new width nor the grid position at 0, 0 may reach the box or the transform once
  // the game runs.
  r.width = 5;
  r.GetTransform().SetPosition({7, 7, 0});
  engine().Step(0.02);
  EXPECT_FALSE(r.Enabled());
  EXPECT_EQ(box->Size(), Vector2(1, 1));
  EXPECT_EQ(r.GetTransform().Position(), Vector3(7, 7, 0));
}

}  // namespace
