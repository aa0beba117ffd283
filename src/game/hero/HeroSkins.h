/*
 * Defines the hero's skins and the text that the enum helpers use for each.
 */
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Enum.h"

namespace game {

enum class HeroSkins : int32_t { Regular = 0, Rewarded = 1, Donated = 2 };
std::string ToString(HeroSkins skin);

}  // namespace game

template <>
struct platform::EnumNames<game::HeroSkins> {
  // A new skin needs its pair here as well as its place in HeroSkin's AllSkins.
  static constexpr std::pair<game::HeroSkins, const char*> Values[] = {
      {game::HeroSkins::Regular, "Regular"}, {game::HeroSkins::Rewarded, "Rewarded"}, {game::HeroSkins::Donated, "Donated"}};
};
