/*
 * Checks the vector helpers for arithmetic, conversion, rounding and comparison by comparing their
 * results with literal vectors; no engine is needed. The edits and comparisons are tables walked
 * by a loop, and the comparison rows pass through one template that tries both the vector and the
 * scalar form. Inputs mostly have distinct components, so a helper that reads or writes the wrong
 * one gives a visibly different result.
 */
#include "game/utils/Vectors.h"

#include <ostream>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
// Readable failure output for the vector types; static so that it cannot clash with another.
static void PrintTo(Vector2 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
// GoogleTest finds these overloads by argument-dependent lookup, so they have to stay in the
// namespace of the vector types.
static void PrintTo(Vector3 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
static void PrintTo(Vector3Int v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace platform

namespace game::utils {
namespace {

using platform::Vector2;
using platform::Vector3;
using platform::Vector3Int;

// Each edit must touch its own component and no other.
TEST(VectorsTest, ComponentEdits) {
  const Vector2 a{1, 2};
  const Vector3 b{1, 2, 3};
  const std::vector<std::pair<Vector2, Vector2>> flat = {
      {Vectors::Plus(a, 10), {11, 12}},  {Vectors::PlusY(a, 10), {1, 12}},  {Vectors::MinusX(a, 10), {-9, 2}},
      {Vectors::MinusY(a, 10), {1, -8}}, {Vectors::WithX(a, 10), {10, 2}},  {Vectors::WithY(a, 10), {1, 10}},
      {Vectors::Abs(Vector2{-1, 2}), {1, 2}},
  };
  // The row number counts the initializer list from 0, left to right and then down, so row 3 is
  // MinusY.
  for (size_t i = 0; i < flat.size(); ++i) EXPECT_EQ(flat[i].first, flat[i].second) << "2D row " << i;

  // Smaller than `b` in x and larger in y and z, so both outcomes of a maximum occur: MaxX keeps
  // the 1 of `b`, while MaxY and MaxZ take a 9. Multiply works by component: 1 * 0, 2 * 9, 3 * 9.
  const Vector3 other{0, 9, 9};
  const std::vector<std::pair<Vector3, Vector3>> deep = {
      {Vectors::PlusX(b, 10), {11, 2, 3}},   {Vectors::PlusY(b, 10), {1, 12, 3}},  {Vectors::PlusZ(b, 10), {1, 2, 13}},
      {Vectors::Plus(b, 10), {11, 12, 13}},  {Vectors::MinusX(b, 10), {-9, 2, 3}}, {Vectors::MinusY(b, 10), {1, -8, 3}},
      {Vectors::WithX(b, 10), {10, 2, 3}},   {Vectors::WithY(b, 10), {1, 10, 3}},  {Vectors::WithZ(b, 10), {1, 2, 10}},
      {Vectors::Multiply(b, 2), {2, 4, 6}},  {Vectors::Multiply(b, other), {0, 18, 27}},
      {Vectors::X2(b), {2, 4, 6}},           {Vectors::MaxX(b, other), {1, 2, 3}}, {Vectors::MaxY(b, other), {1, 9, 3}},
      {Vectors::MaxZ(b, other), {1, 2, 9}},  {Vectors::Abs(Vector3{-1, 2, -3}), {1, 2, 3}},
  };
  for (size_t i = 0; i < deep.size(); ++i) EXPECT_EQ(deep[i].first, deep[i].second) << "3D row " << i;
}

TEST(VectorsTest, Conversions) {
  EXPECT_EQ(Vectors::AsVector2(Vector3{1, 2, 3}), (Vector2{1, 2}));
  EXPECT_EQ(Vectors::AsVector2(Vector3Int{4, 5, 6}), (Vector2{4, 5}));
  EXPECT_EQ(Vectors::AsVector2(IntPair{7, 8}), (Vector2{7, 8}));
  EXPECT_EQ(Vectors::AsVector2(-1, 2), (Vector2{-1, 2}));
  EXPECT_EQ(Vectors::AsVector2WithY(1.5f, 2.5f), (Vector2{1.5f, 2.5f}));
  EXPECT_EQ(Vectors::AsVector2WithY(3, 4), (Vector2{3, 4}));
  // The second component moves to z and y becomes 0; the other conversions here leave y in its
  // place.
  EXPECT_EQ(Vectors::AsVector3XZ(Vector2{1, 2}), (Vector3{1, 0, 2}));
  EXPECT_EQ(Vectors::AsVector3Int(IntPair{3, -4}), (Vector3Int{3, -4, 0}));

  auto [x, y] = Vectors::Deconstruct(Vector2{5, 6});
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
}

TEST(VectorsTest, ComponentsThroughScalarRules) {
  // Zero counts as positive: its sign is 1, so a caller can't use Sign to detect a zero component.
  EXPECT_EQ(Vectors::Sign(Vector3{0, -0.5f, 2}), (Vector3{1, -1, 1}));
  // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2 and -2.5 to -2. Rounding halves away from
  // zero would give 1, 2 and -3.
  EXPECT_EQ(Vectors::Round(Vector3{0.5f, 1.5f, -2.5f}), (Vector3{0, 2, -2}));
  EXPECT_EQ(Vectors::Ceil(Vector3{1.2f, -1.2f, 0}), (Vector3{2, -1, 0}));
  // The fraction is cut off toward zero, so -2.9 becomes -2 where a floor would give -3.
  EXPECT_EQ(Vectors::ToInt(Vector3{2.9f, -2.9f, 0.5f}), (Vector3Int{2, -2, 0}));
}

// The table rows fill these fields by position, so their order must match the order of the four
// flags in each row.
struct Expected { bool gt, gte, lt, lte; };

// The vector form against (1, 1[, 1]) and the scalar form against 1 must both give `e`.
template <class V>
void ExpectComparisonsWithOne(V v, V one, Expected e) {
  // Names the vector in the output of a failed expectation, since all rows share the lines below.
  SCOPED_TRACE(::testing::PrintToString(v));
  EXPECT_EQ(Vectors::Gt(v, one), e.gt);
  EXPECT_EQ(Vectors::Gte(v, one), e.gte);
  EXPECT_EQ(Vectors::Lt(v, one), e.lt);
  EXPECT_EQ(Vectors::Lte(v, one), e.lte);
  EXPECT_EQ(Vectors::Gt(v, 1.0f), e.gt);
  EXPECT_EQ(Vectors::Gte(v, 1.0f), e.gte);
  EXPECT_EQ(Vectors::Lt(v, 1.0f), e.lt);
  EXPECT_EQ(Vectors::Lte(v, 1.0f), e.lte);
}

// A comparison holds only if it holds for each component, so Lt is not the negation of Gte: {2, 0,
// 2} against 1 fails all four, and {2, 1, 2} passes Gte but not Gt. Code that negates one to get
// the other would be wrong for mixed vectors.
TEST(VectorsTest, ComparisonsNeedEveryComponent) {
  const std::vector<std::pair<Vector3, Expected>> deep = {
      {{2, 2, 2}, {true, true, false, false}},  {{2, 1, 2}, {false, true, false, false}},
      {{1, 1, 1}, {false, true, false, true}},  {{0, 1, 0}, {false, false, false, true}},
      {{0, 0, 0}, {false, false, true, true}},  {{2, 0, 2}, {false, false, false, false}},
      {{1, 1, 2}, {false, true, false, false}}, {{0, 0, 2}, {false, false, false, false}},
  };
  for (const auto& [v, e] : deep) ExpectComparisonsWithOne(v, Vector3{1, 1, 1}, e);

  // The same rule with two components: {1, 0} passes only Lte, because the equal x rules out Lt
  // and the smaller y rules out Gte.
  const std::vector<std::pair<Vector2, Expected>> flat = {
      {{2, 2}, {true, true, false, false}}, {{2, 1}, {false, true, false, false}},
      {{1, 0}, {false, false, false, true}}, {{0, 0}, {false, false, true, true}},
      {{0, 2}, {false, false, false, false}},
  };
  for (const auto& [v, e] : flat) ExpectComparisonsWithOne(v, Vector2{1, 1}, e);
}

}  // namespace
}  // namespace game::utils
