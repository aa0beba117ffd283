#pragma once
#include "platform/async/Routine.h"

namespace game::utils {

struct Enumerators {
  /// A routine over nothing: it ends at its first step.
  static platform::Routine EmptyEnumerator() { return platform::EmptyRoutine(); }
};

}  // namespace game::utils
