#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform::analytics {

/// What the SDK's dependency check found; only Available lets it run.
enum class DependencyStatus : int32_t {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};

/// The status's name as the SDK reports it ("UnavailableMissing").
std::string ToString(DependencyStatus status);

/// The SDK's default application object.
class App {
 public:
  explicit App(std::string name) : m_Name(std::move(name)) {}
  const std::string& Name() const { return m_Name; }

 private:
  std::string m_Name;
};

struct IntParameter {
  std::string name;
  int64_t value = 0;
  bool operator==(const IntParameter&) const = default;
};

struct LoggedEvent {
  std::string name;
  std::vector<IntParameter> params;
  bool operator==(const LoggedEvent&) const = default;
};

/// The mobile analytics SDK as the game uses it.
class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  /// Checks and, where it can, repairs the SDK's dependencies; done may be called from
  /// another thread, never from inside this call.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual std::shared_ptr<App> DefaultInstance() = 0;
  virtual void LogEvent(const std::string& name, const std::vector<IntParameter>& params) = 0;

  /// The SDK in use; until one is set, a desktop one whose dependencies are available.
  static AnalyticsSdk& Current();
  /// Installs an SDK and returns the previous one.
  static std::unique_ptr<AnalyticsSdk> SetCurrent(std::unique_ptr<AnalyticsSdk> sdk);
};

/// The SDK on a desktop: nothing leaves the machine; each event goes to the engine's log at
/// info level and is kept. The dependency check answers on the next frame.
class DesktopAnalyticsSdk final : public AnalyticsSdk {
 public:
  explicit DesktopAnalyticsSdk(DependencyStatus status = DependencyStatus::Available) : m_Status(status) {}

  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  std::shared_ptr<App> DefaultInstance() override;
  void LogEvent(const std::string& name, const std::vector<IntParameter>& params) override;

  std::vector<LoggedEvent> Events() const;
  int DependencyChecks() const;

 private:
  DependencyStatus m_Status;
  std::shared_ptr<App> m_App;
  mutable std::mutex m_Mutex;
  std::vector<LoggedEvent> m_Events;
  int m_Checks = 0;
};

}  // namespace platform::analytics
