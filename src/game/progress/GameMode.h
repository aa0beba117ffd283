#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Enum.h"

namespace game {

/// Which block groups of a level are on, and which skin the hero wears.
enum class GameMode : int32_t { Regular = 0, Rewarded = 1, Hard = 2 };
}  // namespace game

template <>
struct platform::EnumNames<game::GameMode> {
  static constexpr std::pair<game::GameMode, const char*> Values[] = {
      {game::GameMode::Regular, "Regular"}, {game::GameMode::Rewarded, "Rewarded"}, {game::GameMode::Hard, "Hard"}};
};

namespace game {

inline std::string ToString(GameMode mode) { return platform::EnumToString(mode); }

}  // namespace game
