#pragma once
#include <string>

#include "platform/core/Engine.h"

namespace platform {

/// The application's state, for code that has no engine at hand.
struct Application {
  /// False while levels are imported or previewed in editing mode.
  static bool IsPlaying();
  static void Quit();
  /// The version string of this build.
  static std::string Version();
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
  static NetworkReachability InternetReachability();
};

}  // namespace platform
