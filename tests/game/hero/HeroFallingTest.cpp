#include <gtest/gtest.h>

#include "game/hero/HeroTestWorld.h"

namespace {

using namespace hero_test;

// Contacts are handed to the component directly: the threshold cases need exact normals.
class HeroFallingTest : public HeroWorld {
 protected:
  HeroFalling& Floating(Vector2 at = {0, 10}) {
    MakeHero(at, [](SceneObject& hero) { hero.GetComponent<Rigidbody2D>()->gravityScale = 0; });
    return HeroFalling::Instance();
  }
  static Collision2D Contact(uint64_t id, Vector2 normal) { return Collision2D(id, nullptr, nullptr, {{{}, normal, 0}}); }
};

TEST_F(HeroFallingTest, OnlyAnUpwardNormalGrounds) {
  struct Case {
    Vector2 normal;
    bool grounds;
  };
  const Case cases[] = {
      {{0, 1}, true}, {{0.714f, 0.7f}, true}, {{0.7071f, 0.7071f}, true}, {{0.7238f, 0.69f}, false},
      {{-1, 0}, false}, {{0, -1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.normal.y);
    auto& falling = Floating();
    ASSERT_TRUE(falling.IsFalling());
    falling.OnCollisionEnter2D(Contact(1, c.normal));
    EXPECT_EQ(falling.IsFalling(), !c.grounds);
    SceneObject::Destroy(*Hero().ParentObject());
    Steps(1);
  }
}

TEST_F(HeroFallingTest, EndOfTheGroundingContactStartsTheProbe) {
  Block(-2, 8, 4, 1);  // a floor whose top is 0.2 below the hero's feet
  auto& falling = Floating({0, 9.6f});
  falling.OnCollisionEnter2D(Contact(1, {0, 1}));
  falling.OnCollisionExit2D(Contact(1, {}));
  Steps(5);
  EXPECT_FALSE(falling.IsFalling());  // the floor is within reach

  SceneObject::Destroy(*Hero().ParentObject());
  Steps(1);
  auto& high = Floating({0, 20});
  high.OnCollisionEnter2D(Contact(1, {0, 1}));
  high.OnCollisionEnter2D(Contact(2, {-1, 0}));  // a wall as well
  high.OnCollisionExit2D(Contact(2, {}));
  Steps(2);
  EXPECT_FALSE(high.IsFalling());  // the ground contact goes on
  high.OnCollisionExit2D(Contact(1, {}));
  high.OnCollisionEnter2D(Contact(3, {1, 0}));
  high.OnCollisionExit2D(Contact(3, {}));  // another contact ending calls nothing off
  EXPECT_FALSE(high.IsFalling());
  engine().Step(0.02);
  EXPECT_TRUE(high.IsFalling());
}

TEST_F(HeroFallingTest, FloorProbeReachesFromJustBelowTheFeet) {
  struct Case {
    float gap;  // between the feet and the floor's top
    float reach;
    bool found;
  };
  const Case cases[] = {{0.2f, 0.3f, true}, {0.3f, 0.3f, true}, {0.4f, 0.3f, false}, {0, 0.3f, true}, {0.1f, 0.01f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    auto& floor = Block(-2, 0, 4, 1);
    auto& falling = Floating({0, 1 + 0.4f + c.gap});
    EXPECT_EQ(falling.IsFloorFound(c.reach), c.found);
    SceneObject::Destroy(*Hero().ParentObject());
    SceneObject::Destroy(floor);
    Steps(1);
  }
}

}  // namespace
