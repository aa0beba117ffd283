#pragma once
#include <memory>

#include "platform/analytics/Analytics.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game::components {

/// Starts the mobile analytics SDK, unless analytics runs in debug mode, and holds its
/// application object once the SDK reports its dependencies available.
class FirebaseApplication : public platform::Component {
 public:
  static void Describe(platform::Fields<FirebaseApplication>&) {}

  /// The SDK's application object; empty until connected.
  static std::shared_ptr<platform::analytics::App> Instance();
  static bool IsConnected() { return Instance() != nullptr; }
  /// The SDK's answer; it may come on another thread.
  static void OnDependencies(platform::analytics::DependencyStatus status);
  /// Back to not connected, for a fresh engine in tests.
  static void ResetConnection();

  void Awake() override;
  void Start() override;

 private:
  bool m_IsInstance = false;
};

}  // namespace game::components
