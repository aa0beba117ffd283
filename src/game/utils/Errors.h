#pragma once
#include <stdexcept>
#include <string>

namespace game::utils {

/// A broken invariant of the game, carrying its message.
class GameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The one way the game raises a broken invariant. Callers format their messages.
class Errors {
 public:
  Errors() = delete;

  /// Throws GameError with the message; never returns.
  [[noreturn]] static void Throw(const std::string& message);

  /// Throw typed as giving a T, for expression position:
  /// `return found ? *found : Errors::Throw<Level&>("...");`
  template <class T>
  [[noreturn]] static T Throw(const std::string& message) {
    Throw(message);
  }
};

}  // namespace game::utils
