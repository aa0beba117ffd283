#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/analytics/Records.h"
#include "game/analytics/Uri.h"
#include "game/analytics/WebClient.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"

namespace game::analytics {

/// Queues analytics events and runs the daemon that posts them to the collector in batches,
/// with a session token it obtains, stores and renews. Everything runs on the main thread as
/// routines; no frame waits on the network. Own it through a shared_ptr: its routines hold
/// it until they end.
class EventProcessor : public std::enable_shared_from_this<EventProcessor> {
 public:
  static constexpr const char* UpHealthStatus = "UP";
  static constexpr const char* ActuatorUrl = "/actuator/health";
  static constexpr const char* EventUrl = "/event";
  static constexpr const char* SessionUrl = "/session";
  static constexpr const char* AuthorizationHeader = "Authorization";
  static constexpr const char* ContentTypeHeader = "Content-Type";
  static constexpr const char* SessionHeader = "Session";
  static constexpr const char* JsonContentType = "application/json";
  static constexpr const char* BearerToken = "Bearer ";
  static constexpr const char* OldTokenRequestParam = "oldToken";
  static constexpr const char* TokenPref = "Token";
  static constexpr const char* VersionPref = "Version";

  /// The shortest wait between cycles and retries; a shorter sendDelaySec is raised to it.
  static constexpr double MinSendDelaySec = 1;

  /// maxQueuedEvents below 1 keeps no bound.
  EventProcessor(std::string game, std::string version, std::string endpoint, std::shared_ptr<IWebClient> webClient,
                 int32_t eventBatchSize, double sendDelaySec, bool debugMode,
                 int32_t maxQueuedEvents = AnalyticsSettings::DefaultMaxQueuedEvents);

  /// Sets the stop flag; a wait under way ends at once, so the flag is seen without delay.
  void StopDaemon();
  /// Appends to the queue; past the bound the oldest queued event is dropped.
  void QueueEvent(EventData event);
  /// Sends this one event now, beside the queue; ends when that attempt is over.
  platform::Task<void> SendEvent(EventData event);
  /// Starts the daemon and returns at once.
  void StartDaemon();

  /// The daemon's routine (empty before StartDaemon); it ends once the stop flag is seen.
  const platform::Task<void>& Daemon() const { return m_Daemon; }
  size_t QueuedEvents() const;
  /// A copy of the queue, oldest first.
  std::vector<EventData> Queued() const;
  /// Events dropped for the bound since construction.
  uint64_t DroppedEvents() const;
  const std::string& SessionId() const { return m_SessionId; }
  const HeaderMap& Headers() const { return m_Headers; }

 private:
  void LogOnce(bool& logged, std::exception_ptr error);
  void LogFreshTokenRefused();
  /// A request carrying the token was taken.
  void TokenAccepted();
  std::string TokenHeader(const std::string& token) const { return BearerToken + token; }
  /// Joins a token request already under way rather than starting a second.
  platform::Task<void> GetSessionToken(bool authError);
  platform::Task<void> FetchSessionToken(bool authError);
  std::vector<EventData> GetEventBatch();
  platform::Task<bool> SendEvents(std::vector<EventData> events);
  platform::Task<bool> Ping();
  void PrintEvents(const std::vector<EventData>& eventData) const;
  /// Puts a batch that could not be delivered back at the front, in its order.
  void Requeue(const std::vector<EventData>& events);
  void TrimToBound(std::unique_lock<std::mutex>& lock);
  void SetToken(const std::string& token);
  /// Waits m_SendDelaySec, or less when the daemon is stopped meanwhile.
  platform::Task<void> WaitSendDelay();

  static platform::Task<void> RunDaemon(std::shared_ptr<EventProcessor> self);
  static platform::Task<void> RunSendEvent(std::shared_ptr<EventProcessor> self, EventData event);

  std::shared_ptr<IWebClient> m_WebClient;
  int32_t m_EventBatchSize;
  double m_SendDelaySec;
  std::string m_Version;
  bool m_DebugMode;
  Uri m_PingUri, m_TokenUri, m_EventUri;
  std::string m_SessionId;
  HeaderMap m_Headers;
  bool m_StopDaemon = false;
  bool m_OutageLogged = false;       // the current outage has had its log line
  bool m_PostFailureLogged = false;  // so have the posts failing since the last one taken
  bool m_RefusalLogged = false;      // so has a new token refused since the last request taken
  bool m_TokenFresh = false;         // issued, and no request has been taken with it yet
  platform::CancellationSource m_Stopping;
  platform::Task<void> m_Daemon;
  platform::Task<void> m_TokenFetch;

  mutable std::mutex m_QueueMutex;
  std::deque<EventData> m_Events;
  size_t m_MaxQueuedEvents;  // 0: no bound
  uint64_t m_Dropped = 0;
  bool m_Overflowing = false;  // dropping since the last delivered batch: logged once
};

/// The façade the game holds: creates and owns the processor.
class AnalyticsClient {
 public:
  AnalyticsClient(std::shared_ptr<IWebClient> webClient, const AnalyticsSettings& settings);
  /// A client that is gone has its daemon stop at its next check.
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  void StartDaemon() { m_Processor->StartDaemon(); }
  void QueueEvent(EventData event) { m_Processor->QueueEvent(std::move(event)); }
  platform::Task<void> SendEvent(EventData event) { return m_Processor->SendEvent(std::move(event)); }
  void StopDaemon() { m_Processor->StopDaemon(); }

  EventProcessor& Processor() { return *m_Processor; }

 private:
  std::shared_ptr<EventProcessor> m_Processor;
};

/// A random (version 4) UUID, lower case, 8-4-4-4-12.
std::string NewSessionId();

}  // namespace game::analytics
