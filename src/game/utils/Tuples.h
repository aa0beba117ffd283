#pragma once
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace game::utils {
namespace detail {

template <class T>
inline constexpr bool IsStdPair = false;
template <class A, class B>
inline constexpr bool IsStdPair<std::pair<A, B>> = true;

}  // namespace detail

/// Pairs are std::pair (first is the key, second the value), triples std::tuple of three.
/// The adapters turn a two- or three-argument callable into one taking a pair or a triple, as
/// map walks and algorithms hand them out.
class Tuples {
 public:
  Tuples() = delete;

  /// A function of one pair giving func(pair.first, pair.second). Keeps its own copy of func
  /// (wrap it in std::ref to share one), since a reference could outlive a temporary callable.
  template <class F>
  static auto AsPairFunc(F&& func) {
    return [func = std::forward<F>(func)](auto&& pair) -> decltype(auto) {
      return std::invoke(func, pair.first, pair.second);
    };
  }

  /// A function of one triple giving func(first, second, third). Holds func as AsPairFunc does.
  template <class F>
  static auto AsTupleFunc(F&& func) {
    return [func = std::forward<F>(func)](auto&& triple) -> decltype(auto) { return std::apply(func, triple); };
  }

  /// An action of one pair calling func(pair.first, pair.second). Holds func as AsPairFunc does.
  template <class F>
  static auto AsPairAction(F&& func) {
    return [func = std::forward<F>(func)](auto&& pair) { std::invoke(func, pair.first, pair.second); };
  }

  /// An action of one triple calling func(first, second, third). Holds func as AsPairFunc does.
  template <class F>
  static auto AsTupleAction(F&& func) {
    return [func = std::forward<F>(func)](auto&& triple) { std::apply(func, triple); };
  }

  /// The pair (key, value). A pair as the first argument makes a triple instead (below).
  template <class K, class V>
    requires(!detail::IsStdPair<std::remove_cvref_t<K>>)
  static std::pair<std::decay_t<K>, std::decay_t<V>> To(K&& key, V&& value) {
    return {std::forward<K>(key), std::forward<V>(value)};
  }

  /// The triple (pair.first, pair.second, value). Takes map entries too (their const key is
  /// copied as a plain value).
  template <class P, class V>
    requires detail::IsStdPair<std::remove_cvref_t<P>>
  static auto To(P&& pair, V&& value) {
    using Pair = std::remove_cvref_t<P>;
    return std::tuple<std::remove_const_t<typename Pair::first_type>, std::remove_const_t<typename Pair::second_type>,
                      std::decay_t<V>>(std::forward<P>(pair).first, std::forward<P>(pair).second,
                                       std::forward<V>(value));
  }

  /// The triple (first, second, value).
  template <class T1, class T2, class T3>
  static std::tuple<std::decay_t<T1>, std::decay_t<T2>, std::decay_t<T3>> To(T1&& first, T2&& second, T3&& value) {
    return {std::forward<T1>(first), std::forward<T2>(second), std::forward<T3>(value)};
  }
};

}  // namespace game::utils
