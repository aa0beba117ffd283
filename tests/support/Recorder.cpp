/*
 * Keeps the one step list in a function-local static, built on first use.
 */
#include "support/Recorder.h"

namespace testing_support {

std::vector<std::string>& Recorder::Steps() {
  static std::vector<std::string> steps;
  return steps;
}

}  // namespace testing_support
