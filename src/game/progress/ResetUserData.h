#pragma once
#include <string_view>

#include "platform/core/Component.h"

namespace game::components {

/// Sends a player whose data was written by version 1.1 back to the first level, once: the
/// store remembers that the reset was done, since "Version" is not rewritten on every run
/// (never in analytics debug mode) and the player would otherwise lose progress at each start.
class ResetUserData : public platform::Component {
 public:
  static constexpr std::string_view VersionPref = "Version";
  static constexpr std::string_view Version1p1 = "1.1";
  static constexpr std::string_view DonePref = "ResetUserData1p1Done";

  void Awake() override;
};

}  // namespace game::components
