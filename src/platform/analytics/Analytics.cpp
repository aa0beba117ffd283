/*
 * Keeps the one analytics SDK the process uses and implements the desktop one that stands in by
 * default. Callers go through Current, and SetCurrent swaps the SDK behind it. The desktop SDK
 * writes events to the log and keeps them in memory, with one mutex guarding its events, its check
 * count and its app object.
 */
#include "platform/analytics/Analytics.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform::analytics {
namespace {

// Built on first use, so it is ready even for callers that run during static initialization.
std::unique_ptr<AnalyticsSdk>& Installed() {
  static std::unique_ptr<AnalyticsSdk> sdk = std::make_unique<DesktopAnalyticsSdk>();
  return sdk;
}

}  // namespace

std::string ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a number outside the enum, such as one cast from an integer.
  return "UnavailableOther";
}

AnalyticsSdk& AnalyticsSdk::Current() { return *Installed(); }

// Null installs a fresh desktop SDK, so Current has an object to return. The caller owns the
// returned SDK, and references taken from Current earlier last only as long as it does.
std::unique_ptr<AnalyticsSdk> AnalyticsSdk::SetCurrent(std::unique_ptr<AnalyticsSdk> sdk) {
  std::unique_ptr<AnalyticsSdk> previous = std::move(Installed());
  Installed() = sdk ? std::move(sdk) : std::make_unique<DesktopAnalyticsSdk>();
  return previous;
}

void DesktopAnalyticsSdk::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  {
    // The inner block releases the lock before the answer is posted.
    std::lock_guard guard(m_Mutex);
    ++m_Checks;
  }
  // Answered later, as a real SDK does, so that callers never rely on a synchronous answer.
  Engine::Current().Post([done = std::move(done), status = m_Status] { done(status); });
}

std::shared_ptr<App> DesktopAnalyticsSdk::DefaultInstance() {
  std::lock_guard guard(m_Mutex);
  // Created on the first request; later calls share the same object.
  if (!m_App) m_App = std::make_shared<App>("[DEFAULT]");
  return m_App;
}

void DesktopAnalyticsSdk::LogEvent(const std::string& name, const std::vector<IntParameter>& params) {
  // An event "level_end" with level 3 is logged as "Analytics SDK event level_end level=3".
  std::string text = fmt::format("Analytics SDK event {}", name);
  for (const IntParameter& p : params) text += fmt::format(" {}={}", p.name, p.value);
  Log::Info(text);
  // Locked only after logging, so the mutex is not held during the log call.
  std::lock_guard guard(m_Mutex);
  m_Events.push_back({name, params});
}

std::vector<LoggedEvent> DesktopAnalyticsSdk::Events() const {
  // Returns a copy made under the lock, so the caller can read it while new events arrive.
  std::lock_guard guard(m_Mutex);
  return m_Events;
}

int DesktopAnalyticsSdk::DependencyChecks() const {
  std::lock_guard guard(m_Mutex);
  return m_Checks;
}

}  // namespace platform::analytics
