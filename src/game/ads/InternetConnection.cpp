/*
 * Polls the network from one endless routine and leaves the outcome in a flag that callers read at
 * once, without waiting for a request. Awake starts the routine only when the singleton
 * registration succeeds, so a rejected duplicate never probes.
 */
#include "game/ads/InternetConnection.h"

#include <memory>

#include "game/progress/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/web/WebRequest.h"

namespace game::components {

void InternetConnection::Describe(platform::Fields<InternetConnection>& f) {
  f.Add("probeAddress", &InternetConnection::probeAddress)
      .Add("pageMarker", &InternetConnection::pageMarker)
      .Add("lostInternetMessageLevelInterval", &InternetConnection::lostInternetMessageLevelInterval)
      .Add("probeTimeout", &InternetConnection::probeTimeout);
}

InternetConnection& InternetConnection::Instance() { return Singleton<InternetConnection>::Instance(); }
InternetConnection* InternetConnection::InstanceOrNull() {
  return Singleton<InternetConnection>::Instantiated() ? &Singleton<InternetConnection>::Instance() : nullptr;
}

bool InternetConnection::Connected() {
  const InternetConnection* probe = InstanceOrNull();
  return probe && probe->IsConnected();
}

void InternetConnection::Awake() {
  if (Singleton<InternetConnection>::Register(this, true)) StartRoutine(Probe());
}

platform::Routine InternetConnection::Probe() {
  for (;;) {
    // The wait comes before the probe, and the last result sets its length. The first probe
    // therefore runs 10 s after the start, and a connection lost just after a good probe is
    // noticed about 60 s later.
    co_await platform::Seconds(m_IsConnected ? ConnectedCheckInterval : CheckInternetInterval);
    // With no network at all the request is skipped, and the next try follows at the 10 s pace.
    if (platform::Engine::Current().InternetReachability() == platform::NetworkReachability::NotReachable) {
      m_IsConnected = false;
      continue;
    }
    std::shared_ptr<platform::WebRequest> request = platform::WebRequest::Get(probeAddress);
    request->SetTimeouts(probeTimeout, probeTimeout);
    platform::Task<void> sent = request->Send();
    // Built apart from the await: a capturing temporary inside it is destroyed twice (g++ 12).
    platform::Wait finished = platform::WaitUntil([sent] { return sent.IsDone(); });
    co_await finished;
    // Any failure, a page without the marker included (a captive network's login page), is
    // no connection.
    m_IsConnected = request->Result() == platform::WebResult::Success && request->Text().find(pageMarker) != std::string::npos;
  }
}

}  // namespace game::components
