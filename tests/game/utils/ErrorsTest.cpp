/*
 * Checks that both forms of Throw raise a GameError and that the typed form can stand where a
 * value is expected.
 */
#include "game/utils/Errors.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace game::utils {
namespace {

TEST(ErrorsTest, ThrowRaisesAGameErrorWithTheMessage) {
  try {
    Errors::Throw("Unknown state 7");
    FAIL() << "Throw returned";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(dynamic_cast<const GameError*>(&e), nullptr);
    EXPECT_STREQ(e.what(), "Unknown state 7");
  }
}

TEST(ErrorsTest, TypedThrowFitsInExpressionPosition) {
  int value = 3;
  // Both arms must be int& for the conditional to yield value itself, which the address check
  // confirms.
  auto pick = [&](bool ok) -> int& { return ok ? value : Errors::Throw<int&>("missing"); };
  EXPECT_EQ(&pick(true), &value);
  EXPECT_THROW(pick(false), GameError);
  EXPECT_THROW([] { return Errors::Throw<std::string>("no text"); }(), GameError);
}

}  // namespace
}  // namespace game::utils
