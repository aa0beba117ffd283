#pragma once
#include <functional>

namespace game::utils {

/// Runs code whose failure must not spread, such as fire-and-forget work.
class Exceptions {
 public:
  /// Runs callback. True when it returned normally; when it raised anything, the error goes to
  /// the engine's log as an exception entry, is not propagated, and the result is false.
  static bool SkipException(const std::function<void()>& callback);
};

}  // namespace game::utils
