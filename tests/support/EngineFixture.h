#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace testing_support {

/// A fresh engine on a virtual clock with an in-memory store and the repository's data.
class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture();
  ~EngineFixture() override;

  platform::Engine& engine() { return *m_Engine; }
  platform::VirtualClock& clock() { return *m_Clock; }
  /// Steps whole frames of `frame` real seconds until `seconds` have passed.
  void StepSeconds(double seconds, double frame = 1.0 / 60.0);

  platform::LogCapture log;

 private:
  platform::VirtualClock* m_Clock;
  std::unique_ptr<platform::Engine> m_Engine;
  std::unique_ptr<platform::Store> m_PreviousStore;
};

}  // namespace testing_support
