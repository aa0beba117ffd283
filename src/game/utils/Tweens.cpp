#include "game/utils/Tweens.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "platform/core/Engine.h"

namespace game::utils {
namespace {

// A free function taking everything by value: its frame owns the state across suspensions.
template <class V>
platform::Routine Tween(V from, V to, float timeSec, std::function<void(V)> lambda,
                        std::optional<platform::Wait> instruction) {
  platform::Wait wait = instruction ? std::move(*instruction) : platform::FixedStep();
  float elapsed = 0;
  while (elapsed < timeSec) {
    float t = std::clamp(elapsed / timeSec, 0.0f, 1.0f);
    float value = static_cast<float>(from) + t * (static_cast<float>(to) - static_cast<float>(from));
    if constexpr (std::is_same_v<V, int>) lambda(static_cast<int>(value));
    else lambda(value);
    co_await wait;
    elapsed += platform::Engine::Current().FixedDeltaTime();
  }
  lambda(to);
}

}  // namespace

platform::Routine Tweens::Float(float from, float to, float timeSec, std::function<void(float)> lambda,
                                std::optional<platform::Wait> instruction) {
  return Tween<float>(from, to, timeSec, std::move(lambda), std::move(instruction));
}

platform::Routine Tweens::Int(int from, int to, float timeSec, std::function<void(int)> lambda,
                              std::optional<platform::Wait> instruction) {
  return Tween<int>(from, to, timeSec, std::move(lambda), std::move(instruction));
}

}  // namespace game::utils
