/*
 * Checks that the empty routine finishes at once and that object tags are compared by the enum
 * member's name.
 */
#include <gtest/gtest.h>

#include "game/utils/Enumerators.h"
#include "game/utils/Tag.h"
#include "support/EngineFixture.h"

namespace {

class EnumeratorsTest : public testing_support::EngineFixture {};

TEST_F(EnumeratorsTest, EmptyEnumeratorEndsAtItsFirstStep) {
  auto& host = platform::SceneObject::Create("host").AddComponent<platform::Component>();
  host.StartRoutine(game::utils::Enumerators::EmptyEnumerator());
  // No engine step was taken, so the routine must have ended inside StartRoutine.
  EXPECT_EQ(engine().Routines().Count(), 0u);
}

TEST_F(EnumeratorsTest, TagsCompareByMemberName) {
  auto& o = platform::SceneObject::Create("o");
  o.SetTag("MainTilemap");
  EXPECT_TRUE(game::Tags::HasTag(o, game::Tag::MainTilemap));
  EXPECT_FALSE(game::Tags::HasTag(o, game::Tag::Hero));
  // A value without a named member is printed as its number.
  EXPECT_EQ(game::ToString(static_cast<game::Tag>(7)), "7");
}

}  // namespace
