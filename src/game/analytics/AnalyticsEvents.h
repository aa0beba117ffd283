#pragma once
#include <cstdint>
#include <string>

namespace game::analytics {

/// The level the state graph's application variables name; empty and 0 where unset.
struct CurrentLevel {
  std::string name;
  int32_t idx = 0;
};

CurrentLevel GetCurrentLevel();
/// The game manager's level-repeat flag; false without a game manager.
bool IsLevelRepeat();

}  // namespace game::analytics
