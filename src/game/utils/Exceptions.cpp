/*
 * Runs a callback and turns whatever it throws, even types outside std::exception, into a log
 * entry and false.
 */
#include "game/utils/Exceptions.h"

#include <exception>

#include "platform/core/Log.h"

namespace game::utils {

bool Exceptions::SkipException(const std::function<void()>& callback) {
  try {
    callback();
    return true;
  } catch (...) {
    platform::Log::Exception(std::current_exception());
    return false;
  }
}

}  // namespace game::utils
