#pragma once
#include "platform/async/Coroutine.h"
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/async/Routine.h"
#include "platform/async/Wait.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class Engine;

struct RoutineRecord {
  RoutineId id = 0;
  Routine root;
  std::coroutine_handle<> leaf;  // the innermost frame to resume
  Ref<Component> host;
  Wait wait;
  double wakeTime = 0;
  uint64_t armedFrame = 0;
  uint64_t armedFixedStep = 0;
  bool waiting = false;
  bool running = false;
  bool finished = false;
  bool invoke = false;
};

/// Holds the started routines and resumes each at the frame-loop phase its wait belongs to.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine) : m_Engine(engine) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineId Start(Component& host, Routine routine, bool invoke = false);
  void Stop(RoutineId id);
  /// Ends the host's routines (only its repeated calls when invokeOnly).
  void StopAll(const Component& host, bool invokeOnly = false);
  bool HasAny(const Component& host, bool invokeOnly) const;
  size_t Count() const;

  void ResumeFixedStep();
  void ResumeFrame();
  void ResumeRealTime();
  /// Frees the frames of finished and stopped routines; only at safe points of the frame.
  void Sweep();
  void Clear();

  /// Called by a suspending routine: records what it waits for.
  void Arm(RoutineRecord& record, std::coroutine_handle<> leaf, const Wait& wait);

 private:
  template <class Ready>
  void ResumeWhere(Ready ready);
  void Resume(RoutineRecord& record);
  void Finish(RoutineRecord& record);

  Engine& m_Engine;
  RoutineId m_NextId = 1;
  std::vector<std::unique_ptr<RoutineRecord>> m_Records;
};

}  // namespace platform
