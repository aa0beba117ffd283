#include "support/EngineFixture.h"

#include <cstdlib>

#include "platform/data/SceneLoader.h"
#include "platform/graph/GraphVariables.h"
#include "platform/store/MemoryStore.h"
#include "platform/web/WebRequest.h"

namespace testing_support {

EngineFixture::EngineFixture() {
  auto clock = std::make_unique<platform::VirtualClock>();
  m_Clock = clock.get();
  m_Engine = std::make_unique<platform::Engine>(std::move(clock));
  const char* data = std::getenv("ROLLHOP_DATA_DIR");
  m_Engine->SetDataDir(data ? data : "data");
  m_PreviousStore = platform::Store::SetCurrent(std::make_unique<platform::MemoryStore>());
  // Tests never reach the internet; those of the web layer turn it back on for loopback.
  platform::WebRequests::SetOffline(true);
  platform::Log::SetStderr(false);
}

EngineFixture::~EngineFixture() {
  m_Engine.reset();
  platform::Templates::ClearCache();
  platform::GraphVariables::ResetApplication();  // they outlive scenes, not tests
  platform::Store::SetCurrent(std::move(m_PreviousStore));
  platform::Log::SetStderr(true);
}

void EngineFixture::StepSeconds(double seconds, double frame) {
  for (double t = 0; t + 1e-9 < seconds; t += frame) m_Engine->Step(frame);
}

}  // namespace testing_support
