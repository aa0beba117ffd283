/*
 * Checks adapters that let a function with separate parameters be called with one pair or tuple,
 * and a builder that makes pairs and triples. Func adapters pass the result on, while the Action
 * ones are used for their side effects. Result types are checked at compile time and values at run
 * time.
 */
#include "game/utils/Tuples.h"

#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include <gtest/gtest.h>

namespace game::utils {
namespace {

TEST(TuplesTest, AdaptersSpreadTheirArgument) {
  const auto join = [](const std::string& a, int b) { return a + std::to_string(b); };
  const auto pairFunc = Tuples::AsPairFunc(join);
  EXPECT_EQ(pairFunc(std::pair<std::string, int>("x", 1)), "x1");

  // Map entries have a const key; the adapter must take them as they come.
  const std::map<std::string, int> map{{"k", 7}};
  // The entry is a pair with a const string key, a different type from the pair used above. A
  // parameter fixed to the plain type would force a converted copy.
  EXPECT_EQ(pairFunc(*map.begin()), "k7");

  // Giving the arguments different decimal places shows their order: 1 * 100 + 2 * 10 + 3 = 123.
  const auto tupleFunc = Tuples::AsTupleFunc([](int a, int b, int c) { return a * 100 + b * 10 + c; });
  EXPECT_EQ(tupleFunc(std::tuple(1, 2, 3)), 123);

  std::string heard;
  const auto pairAction = Tuples::AsPairAction([&](const std::string& k, int v) { heard += k + std::to_string(v); });
  const auto tupleAction = Tuples::AsTupleAction([&](char a, char b, char c) { heard += {a, b, c}; });
  pairAction(*map.begin());
  tupleAction(std::tuple('a', 'b', 'c'));
  pairAction(std::pair<std::string, int>("z", 0));
  // The calls append k7, abc and z0 in turn.
  EXPECT_EQ(heard, "k7abcz0");
}

TEST(TuplesTest, AdapterOutlivesATemporaryCallable) {
  // The lambda and its captured suffix are gone once make returns, so the adapter must hold its
  // own copy. A stored reference would dangle here.
  auto make = [] {
    std::string suffix = "!";
    return Tuples::AsPairFunc([suffix](const std::string& a, const std::string& b) { return a + b + suffix; });
  };
  const auto adapter = make();
  EXPECT_EQ(adapter(std::pair<std::string, std::string>("a", "b")), "ab!");
}

TEST(TuplesTest, ToBuildsPairsAndTriples) {
  const auto pair = Tuples::To(std::string("key"), 2);
  // The variable is declared const, so that const is removed before the types are compared.
  static_assert(std::is_same_v<std::remove_const_t<decltype(pair)>, std::pair<std::string, int>>);
  EXPECT_EQ(pair.first, "key");
  EXPECT_EQ(pair.second, 2);

  // A pair as the first argument, const or not, extends it to a triple.
  std::pair<std::string, int> mutablePair{"m", 1};
  const auto fromMutable = Tuples::To(mutablePair, 2.5);
  static_assert(std::is_same_v<std::remove_const_t<decltype(fromMutable)>, std::tuple<std::string, int, double>>);
  EXPECT_EQ(fromMutable, std::make_tuple(std::string("m"), 1, 2.5));
  // Extending a named pair copies its members and must not move the string out of it.
  EXPECT_EQ(mutablePair.first, "m");
  EXPECT_EQ(Tuples::To(pair, 'x'), std::make_tuple(std::string("key"), 2, 'x'));

  const std::map<int, std::string> map{{4, "four"}};
  const auto fromEntry = Tuples::To(*map.begin(), true);
  // The key of a map entry is const int, but the triple holds a plain int.
  static_assert(std::is_same_v<std::remove_const_t<decltype(fromEntry)>, std::tuple<int, std::string, bool>>);
  EXPECT_EQ(fromEntry, std::make_tuple(4, std::string("four"), true));

  EXPECT_EQ(Tuples::To(1, "two", 3.0), std::make_tuple(1, "two", 3.0));
}

}  // namespace
}  // namespace game::utils
