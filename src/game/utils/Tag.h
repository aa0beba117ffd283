#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Enum.h"
#include "platform/core/SceneObject.h"

namespace game {

/// The scene tags by which objects are found and compared, always by the member's name.
enum class Tag : int32_t { Hero = 0, MainTilemap = 1, LevelBounds = 2 };
}  // namespace game

template <>
struct platform::EnumNames<game::Tag> {
  static constexpr std::pair<game::Tag, const char*> Values[] = {
      {game::Tag::Hero, "Hero"}, {game::Tag::MainTilemap, "MainTilemap"}, {game::Tag::LevelBounds, "LevelBounds"}};
};

namespace game {

inline std::string ToString(Tag tag) { return platform::EnumToString(tag); }

struct Tags {
  /// Whether the object carries the tag of that name.
  static bool HasTag(const platform::SceneObject& object, Tag tag) { return object.CompareTag(ToString(tag)); }
};

}  // namespace game
