#pragma once
#include <cstdint>
#include <string>

#include "platform/async/Routine.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game::components {

/// Probes the network for the whole game and keeps one flag: connected when a known public
/// page was fetched and holds its marker text. Probes come every 10 s of game time while not
/// connected, every 60 s while connected; the flag reads false until the first one.
class InternetConnection : public platform::Component {
 public:
  static constexpr int CheckInternetInterval = 10;
  static constexpr int ConnectedCheckInterval = 60;

  /// A page that is reliably there and a text it is known to contain.
  std::string probeAddress = "https://www.example.com/";
  std::string pageMarker = "Example Domain";
  int32_t lostInternetMessageLevelInterval = 4;
  /// Seconds a probe may take before it counts as no connection.
  float probeTimeout = 8;

  static void Describe(platform::Fields<InternetConnection>& f);
  static InternetConnection& Instance();
  static InternetConnection* InstanceOrNull();

  bool IsConnected() const { return m_IsConnected; }
  /// The probe's answer; no connection while there is no probe.
  static bool Connected();
  int32_t LostInternetMessageLevelInterval() const { return lostInternetMessageLevelInterval; }

  void Awake() override;

 private:
  platform::Routine Probe();

  bool m_IsConnected = false;
};

}  // namespace game::components
