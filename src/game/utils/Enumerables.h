#pragma once
#include <ranges>
#include <vector>

namespace game::utils {

/// Walking and testing sequences (any range) and keyed maps.
class Enumerables {
 public:
  Enumerables() = delete;

  /// Calls callback with each element, in order, at once; returns the same range object so
  /// that calls chain. An error from callback stops the walk and propagates unchanged.
  template <std::ranges::range R, class F>
  static R& OnEach(R& enumerable, F&& callback) {
    for (auto&& element : enumerable) callback(element);
    return enumerable;
  }

  /// Calls callback(key, value) for each entry, in the map's own order; returns the same map.
  /// Works on any range of pairs. Errors as in OnEach.
  template <std::ranges::range M, class F>
  static M& OnEachPair(M& dictionary, F&& callback) {
    for (auto&& entry : dictionary) callback(entry.first, entry.second);
    return dictionary;
  }

  /// True when the range yields no element. Sized ranges (arrays, vectors, spans) answer from
  /// their size; any other range looks at its first position only and never counts, so an
  /// endless or single-pass range is fine.
  template <std::ranges::range R>
  static bool IsEmpty(R&& enumerable) {
    if constexpr (std::ranges::sized_range<R>)
      return std::ranges::size(enumerable) == 0;
    else
      return std::ranges::begin(enumerable) == std::ranges::end(enumerable);
  }

  template <std::ranges::range R>
  static bool IsNotEmpty(R&& enumerable) {
    return !IsEmpty(enumerable);
  }

  /// A new, empty list; never a shared one.
  template <class T>
  static std::vector<T> EmptyList() {
    return {};
  }
};

}  // namespace game::utils
