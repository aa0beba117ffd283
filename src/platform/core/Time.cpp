/*
 * Forwards static calls to the current engine, so game code can read clocks and application
 * settings without holding an engine. No state is kept here: each value is read from, or written
 * to, whichever engine is current at the time of the call.
 */
#include "platform/core/Time.h"

#include "platform/core/Application.h"
#include "platform/core/BuildInfo.h"
#include "platform/core/Engine.h"

namespace platform {

float Time::DeltaTime() { return Engine::Current().DeltaTime(); }
float Time::UnscaledDeltaTime() { return Engine::Current().UnscaledDeltaTime(); }
float Time::FixedDeltaTime() { return Engine::Current().FixedDeltaTime(); }
void Time::SetFixedDeltaTime(float dt) { Engine::Current().SetFixedDeltaTime(dt); }
float Time::TimeScale() { return Engine::Current().TimeScale(); }
void Time::SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
double Time::GameTime() { return Engine::Current().GameTime(); }
double Time::RealTime() { return Engine::Current().RealTime(); }
uint64_t Time::FrameCount() { return Engine::Current().FrameCount(); }

bool Application::IsPlaying() {
  // Unlike the other engine calls here, this one allows for there being no current engine and then
  // answers false.
  Engine* e = Engine::CurrentOrNull();
  return e && e->IsPlaying();
}
void Application::Quit() { Engine::Current().Quit(); }
std::string Application::Version() { return build::Version; }
int Application::TargetFrameRate() { return Engine::Current().TargetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { Engine::Current().SetTargetFrameRate(fps); }
NetworkReachability Application::InternetReachability() { return Engine::Current().InternetReachability(); }

}  // namespace platform
