#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "platform/async/Task.h"
#include "platform/core/Engine.h"
#include "platform/web/NetworkRoute.h"

namespace platform {

/// The program's one curl multi handle and the engine system that moves it on each frame:
/// the desktop's transport, behind WebRequest and WebRequests. Main thread only.
class CurlTransfers {
 public:
  /// What a transfer is to the multi handle: told once when it is over, then forgotten.
  class Client {
   public:
    /// `why` is set when the transfer never ran (offline, not startable) and code is then
    /// meaningless. Returns the completion to signal once every finished transfer is read.
    virtual TaskCompletionSource<void> Finish(CURLcode code, const std::string& why) = 0;

   protected:
    ~Client() = default;
  };

  /// Never destroyed: requests may outlive any static that would hold it.
  static CurlTransfers& Instance();

  /// Runs `easy` for client; if it cannot run (or the layer is offline) the client is told
  /// so at the next poll.
  void Start(Client& client, CURL* easy);
  /// Forgets a client that is still running or waiting, and takes its handle off the multi.
  void Stop(Client& client, CURL* easy);

  void Poll();
  size_t InFlight() const { return m_Running.size() + m_Waiting.size(); }
  void SetOffline(bool offline);
  bool IsOffline() const { return m_Offline; }
  void SetNetworkRoute(NetworkRoute route);

  /// Joins the current engine's frame if it has not yet (engines come and go in tests).
  void Attach();

  /// Whether a URL names this machine, which no proxy should be asked for.
  static bool IsLoopbackUrl(const std::string& url);

  static constexpr double RouteCheckSeconds = 5;

 private:
  CurlTransfers();

  class FrameSystem : public EngineSystem {
   public:
    void Frame() override;
  };

  void Frame();
  void UpdateReachability(Engine& engine);

  CURLM* m_Multi = nullptr;
  FrameSystem m_System;
  std::vector<std::pair<Client*, CURL*>> m_Running;
  std::vector<std::pair<Client*, std::string>> m_Waiting;  // to be told at the next poll
  bool m_Offline = false;
  NetworkRoute m_Route;
  double m_NextRouteCheck = 0;
};

}  // namespace platform
