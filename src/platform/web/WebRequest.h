#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/Task.h"
#include "platform/data/Fields.h"
#include "platform/web/NetworkRoute.h"

namespace platform {

/// How an exchange ended. Success: it completed and the server answered below 400.
enum class WebResult : int32_t { InProgress = 0, Success, ConnectionError, ProtocolError, DataProcessingError };
template <>
struct EnumNames<WebResult> {
  static constexpr std::pair<WebResult, const char*> Values[] = {{WebResult::InProgress, "InProgress"},
                                                                 {WebResult::Success, "Success"},
                                                                 {WebResult::ConnectionError, "ConnectionError"},
                                                                 {WebResult::ProtocolError, "ProtocolError"},
                                                                 {WebResult::DataProcessingError, "DataProcessingError"}};
};

/// One HTTP exchange, run by the engine's web layer without ever blocking a frame: Send starts
/// it, the engine polls every transfer once a frame, and the task Send returned ends on the
/// main thread when the exchange is over, whatever its result. Headers are sent in the order
/// set (setting a name again replaces its value). Hold the shared pointer while it runs;
/// dropping the last one aborts it (the task still ends, with nothing left to read). Settings
/// made after Send change nothing. Main thread only.
class WebRequest {
 public:
  static std::shared_ptr<WebRequest> Get(std::string url);
  /// A POST with `body` as it is (empty: no body and no content type of its own).
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body = {});

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  /// Throws std::invalid_argument for a name that is no HTTP token or a value with a line
  /// break or NUL, either of which would let it write more than one header.
  WebRequest& SetHeader(std::string name, std::string value);
  /// Seconds to connect and for the whole exchange (defaults 10 and 30); a value that is not
  /// a positive number leaves that limit as it was.
  WebRequest& SetTimeouts(double connectSeconds, double totalSeconds);
  /// Whether the response body is kept (on by default; off: Text stays empty). A kept body
  /// over 8 MiB ends the exchange as a DataProcessingError.
  WebRequest& KeepResponse(bool keep);

  /// Starts the exchange; a second call returns the same task.
  Task<void> Send();
  /// Ends a running exchange as a ConnectionError "aborted".
  void Abort();

  bool IsDone() const;
  WebResult Result() const;
  /// The HTTP status of the answer; 0 when none came.
  int64_t ResponseCode() const;
  const std::string& Text() const;
  /// Why it failed, for logs ("HTTP/1.1 404 Not Found", "Couldn't connect to server", ...);
  /// empty on success.
  const std::string& Error() const;

  const std::string& Url() const;
  const std::string& Method() const;
  const std::vector<std::pair<std::string, std::string>>& Headers() const;
  const std::string& Body() const;

  struct Impl;

 private:
  explicit WebRequest(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_Impl;
};

/// The web layer as a whole. It joins the running engine's frame at the first Send, Poll or
/// SetOffline of that engine's life, and from then on keeps the engine's reachability.
class WebRequests {
 public:
  WebRequests() = delete;
  /// Offline: nothing touches the network; every exchange fails at once as a ConnectionError
  /// "offline", and the engine's reachability reads NotReachable.
  static void SetOffline(bool offline);
  static bool IsOffline();
  /// Exchanges started and not yet over.
  static size_t InFlight();
  /// Moves every transfer on and completes those that are over; the engine calls it once a
  /// frame (tests may call it too).
  static void Poll();
  /// Where the engine's reachability comes from: a default route out of this machine, read
  /// every 5 s of the engine's real time while the web layer is part of its frame.
  static void SetNetworkRoute(NetworkRoute route);
};

}  // namespace platform
