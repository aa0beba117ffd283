/*
 * Connects to the analytics SDK once its dependencies are confirmed and keeps the resulting app in
 * a mutex-guarded static. Start launches the check, OnDependencies stores the app, and Instance
 * returns null until that has happened or after ResetConnection.
 */
#include "game/analytics/FirebaseApplication.h"

#include <mutex>

#include <fmt/format.h>

#include "game/analytics/GameAnalyticsClient.h"
#include "game/progress/Singleton.h"
#include "platform/core/Log.h"

namespace game::components {
namespace {

std::mutex s_Mutex;
std::shared_ptr<platform::analytics::App> s_App;

}  // namespace

std::shared_ptr<platform::analytics::App> FirebaseApplication::Instance() {
  std::lock_guard guard(s_Mutex);
  return s_App;
}

void FirebaseApplication::ResetConnection() {
  std::lock_guard guard(s_Mutex);
  // Drops only this reference; copies already handed out by Instance keep the app alive.
  s_App.reset();
}

void FirebaseApplication::OnDependencies(platform::analytics::DependencyStatus status) {
  using platform::analytics::DependencyStatus;
  if (status == DependencyStatus::Available) {
    // Fetched before the lock is taken, so the mutex covers only the pointer assignment and never
    // an SDK call.
    std::shared_ptr<platform::analytics::App> app = platform::analytics::AnalyticsSdk::Current().DefaultInstance();
    {
      std::lock_guard guard(s_Mutex);
      s_App = std::move(app);
    }
    platform::Log::Info("Firebase connected");
  } else {
    platform::Log::Error(
        fmt::format("Could not resolve all Firebase dependencies: {0}", platform::analytics::ToString(status)));
  }
}

void FirebaseApplication::Awake() { m_IsInstance = Singleton<FirebaseApplication>::Register(this, true); }

void FirebaseApplication::Start() {
  if (!m_IsInstance) return;
  // Without a game client there is no configuration saying the SDK may run.
  const GameAnalyticsClient* client = GameAnalyticsClient::InstanceOrNull();
  if (!client || client->IsDebugMode()) return;
  // The callback is a static function that touches only static state, so it does not depend on
  // this component still existing.
  platform::analytics::AnalyticsSdk::Current().CheckAndFixDependencies(&FirebaseApplication::OnDependencies);
}

}  // namespace game::components
