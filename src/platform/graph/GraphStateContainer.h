#pragma once
#include <cstdint>

namespace platform {

/// What a machine calls when it enters or leaves a state bound to a state value. The machine
/// looks for it among the components of its own object.
class GraphStateContainer {
 public:
  virtual ~GraphStateContainer() = default;
  virtual void OnGraphStateEnter(int32_t state) = 0;
  virtual void OnGraphStateExit(int32_t state) = 0;
};

}  // namespace platform
