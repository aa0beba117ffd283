/*
 * Tests the range helpers: walking a vector or map with a callback, asking whether a range is
 * empty, and making an empty list. The walks must keep the container's order, return the same
 * object and stop at the first error. The emptiness checks must also work on ranges that have no
 * size, that never end, or that can be read only once.
 */
#include "game/utils/Enumerables.h"

#include <array>
#include <map>
#include <ranges>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace game::utils {
namespace {

TEST(EnumerablesTest, OnEachWalksInOrderAndReturnsTheSameObject) {
  std::vector<int> values{1, 2, 3};
  std::vector<int> seen;
  auto& result = Enumerables::OnEach(values, [&](int& v) {
    seen.push_back(v);
    v *= 10;
  });
  // Comparing addresses proves that a reference to the argument comes back, not an equal copy.
  EXPECT_EQ(&result, &values);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(values, (std::vector<int>{10, 20, 30}));

  std::vector<int> empty;
  int calls = 0;
  EXPECT_EQ(&Enumerables::OnEach(empty, [&](int) { ++calls; }), &empty);
  EXPECT_EQ(calls, 0);
}

TEST(EnumerablesTest, OnEachPairWalksTheMapInItsOrder) {
  // Inserted out of order on purpose: std::map sorts by key, so the walk must give a, b, c.
  std::map<std::string, int> scores{{"b", 2}, {"a", 1}, {"c", 3}};
  std::vector<std::pair<std::string, int>> seen;
  auto& result = Enumerables::OnEachPair(scores, [&](const std::string& key, int& value) {
    seen.emplace_back(key, value);
    // Happens after the pair is recorded, so seen holds the old values while the map ends with c
    // at 4.
    ++value;
  });
  EXPECT_EQ(&result, &scores);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}, {"c", 3}}));
  EXPECT_EQ(scores.at("c"), 4);

  std::map<int, int> empty;
  int calls = 0;
  EXPECT_EQ(&Enumerables::OnEachPair(empty, [&](int, int) { ++calls; }), &empty);
  EXPECT_EQ(calls, 0);
}

TEST(EnumerablesTest, AnErrorStopsTheWalkAndPropagates) {
  const std::vector<int> values{1, 2, 3};
  int calls = 0;
  EXPECT_THROW(Enumerables::OnEach(values,
                                   [&](int v) {
                                     ++calls;
                                     if (v == 2) throw std::runtime_error("stop");
                                   }),
               std::runtime_error);
  // The callback throws on the second element, so the third is never visited.
  EXPECT_EQ(calls, 2);

  const std::map<int, int> map{{1, 1}, {2, 2}, {3, 3}};
  calls = 0;
  EXPECT_THROW(Enumerables::OnEachPair(map,
                                       [&](int, int) {
                                         ++calls;
                                         throw std::runtime_error("stop");
                                       }),
               std::runtime_error);
  EXPECT_EQ(calls, 1);
}

TEST(EnumerablesTest, IsEmptyOnSizedRanges) {
  const std::array<int, 0> none{};
  const std::array<int, 2> two{1, 2};
  const std::vector<int> emptyVector;
  const std::vector<int> oneVector{7};
  EXPECT_TRUE(Enumerables::IsEmpty(none));
  EXPECT_FALSE(Enumerables::IsEmpty(two));
  EXPECT_TRUE(Enumerables::IsEmpty(emptyVector));
  EXPECT_TRUE(Enumerables::IsNotEmpty(oneVector));
  // Skipping the one element leaves an empty span over a vector that is not empty.
  EXPECT_TRUE(Enumerables::IsEmpty(std::span(oneVector).subspan(1)));
  EXPECT_FALSE(Enumerables::IsNotEmpty(std::span<const int>()));
}

TEST(EnumerablesTest, IsEmptyOnUnsizedRangesLooksAtTheFirstElementOnly) {
  // Endless: counting would never finish.
  EXPECT_FALSE(Enumerables::IsEmpty(std::views::iota(0)));
  // The filter has to walk from 0 to 1001 to find its first element. The next check needs the
  // upper bound of 10, since with no match an endless range would never finish.
  EXPECT_TRUE(Enumerables::IsNotEmpty(std::views::iota(0) | std::views::filter([](int i) { return i > 1000; })));
  EXPECT_TRUE(Enumerables::IsEmpty(std::views::iota(0, 10) | std::views::filter([](int i) { return i > 1000; })));

  // Single pass: the test reads the first element and leaves the rest in the stream.
  std::istringstream in("1 2 3");
  EXPECT_TRUE(Enumerables::IsNotEmpty(std::views::istream<int>(in)));
  int next = 0;
  in >> next;
  // The check consumed the 1 to see that something was there. Reading one element more would leave
  // 3 here.
  EXPECT_EQ(next, 2);

  std::istringstream nothing("");
  EXPECT_TRUE(Enumerables::IsEmpty(std::views::istream<int>(nothing)));
}

TEST(EnumerablesTest, EmptyListIsFreshEveryTime) {
  auto a = Enumerables::EmptyList<int>();
  auto b = Enumerables::EmptyList<int>();
  // Changes one list to show that the other does not share its storage.
  a.push_back(1);
  EXPECT_EQ(a.size(), 1u);
  EXPECT_TRUE(b.empty());
}

}  // namespace
}  // namespace game::utils
