/*
 * Delivers queued events through a daemon that first obtains a session token, then in each cycle
 * pings the collector, posts one batch and waits. Ping and SendEvents both answer a refused token
 * by calling GetSessionToken, which replaces the Authorization header they share. A batch leaves
 * the queue before it is posted and goes back to the front if delivery fails. SendEvent uses the
 * same posting path without touching the queue. The stop flag is tested between steps, so a
 * request already under way is not cut short.
 */
#include "game/analytics/EventProcessor.h"

#include <array>
#include <random>

#include <fmt/format.h>

#include "game/utils/Errors.h"
#include "platform/async/Delay.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace game::analytics {

using platform::Log;
using platform::Task;

std::string NewSessionId() {
  std::random_device device;
  std::array<uint8_t, 16> b{};
  for (size_t i = 0; i < b.size(); i += 4) {
    uint32_t r = device();
    // Spreads one 32-bit draw over four bytes, lowest byte first; four draws fill all 16.
    for (size_t k = 0; k < 4; ++k) b[i + k] = static_cast<uint8_t>(r >> (8 * k));
  }
  // Keeps the low four bits and forces the high ones: 0xab becomes 0x4b.
  b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
  // Forces the top two bits to 10, so 0xff becomes 0xbf and the first digit of this group is 8, 9,
  // a or b.
  b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  std::string s;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += fmt::format("{:02x}", b[i]);
  }
  return s;
}

// The delay test is written so that NaN also falls back to the minimum. The version parameter is
// moved from here, so the body must read m_Version instead. No Authorization header exists until
// SetToken adds one.
EventProcessor::EventProcessor(std::string game, std::string version, std::string endpoint,
                               std::shared_ptr<IWebClient> webClient, int32_t eventBatchSize, double sendDelaySec,
                               bool debugMode, int32_t maxQueuedEvents)
    : m_WebClient(std::move(webClient)),
      m_EventBatchSize(eventBatchSize),
      // A delay of 0 (or less) would ping and retry every frame: a request storm.
      m_SendDelaySec(sendDelaySec >= MinSendDelaySec ? sendDelaySec : MinSendDelaySec),
      m_Version(std::move(version)),
      m_DebugMode(debugMode),
      m_SessionId(NewSessionId()),
      m_MaxQueuedEvents(maxQueuedEvents > 0 ? static_cast<size_t>(maxQueuedEvents) : 0) {
  m_Headers.Set(ContentTypeHeader, JsonContentType);
  m_Headers.Set(SessionHeader, m_SessionId);
  Uri base(endpoint);
  m_PingUri = base.Resolve(ActuatorUrl);
  // Escaped, so that a "/", "?" or "#" in them cannot change the request's target.
  m_TokenUri = base.Resolve(std::string(SessionUrl) + "/" + PercentEncode(game) + "/" + PercentEncode(m_Version));
  m_EventUri = base.Resolve(EventUrl);
}

void EventProcessor::StopDaemon() {
  // The flag is set before the wait is cancelled, because the routine that wakes up tests it next.
  m_StopDaemon = true;
  m_Stopping.Cancel();
}

Task<void> EventProcessor::WaitSendDelay() {
  // A stopped wait is no error: the caller's next check of the flag ends it.
  try {
    co_await platform::Delay(m_SendDelaySec, m_Stopping.Token());
  } catch (const platform::TaskCanceledError&) {
  }
}

void EventProcessor::QueueEvent(EventData event) {
  std::unique_lock lock(m_QueueMutex);
  m_Events.push_back(std::move(event));
  TrimToBound(lock);
}

// Returned events are the oldest, so they are also the first to go if the queue filled up
// meanwhile. With a bound of 5, 4 events queued and a batch of 3 returned, 2 events of the batch
// are dropped.
void EventProcessor::Requeue(const std::vector<EventData>& events) {
  std::unique_lock lock(m_QueueMutex);
  m_Events.insert(m_Events.begin(), events.begin(), events.end());
  TrimToBound(lock);
}

// The caller must hold the lock and must not touch the queue afterwards: when something was
// dropped, the lock comes back released so that logging happens outside it.
void EventProcessor::TrimToBound(std::unique_lock<std::mutex>& lock) {
  if (m_MaxQueuedEvents == 0 || m_Events.size() <= m_MaxQueuedEvents) return;
  size_t drop = m_Events.size() - m_MaxQueuedEvents;
  m_Events.erase(m_Events.begin(), m_Events.begin() + static_cast<std::ptrdiff_t>(drop));
  m_Dropped += drop;
  bool first = !m_Overflowing;
  m_Overflowing = true;
  lock.unlock();
  if (first)
    Log::Error(fmt::format("Analytics queue full ({} events): dropping the oldest until the collector takes them",
                           m_MaxQueuedEvents));
}

std::vector<EventData> EventProcessor::Queued() const {
  std::lock_guard lock(m_QueueMutex);
  return {m_Events.begin(), m_Events.end()};
}

size_t EventProcessor::QueuedEvents() const {
  std::lock_guard lock(m_QueueMutex);
  return m_Events.size();
}

uint64_t EventProcessor::DroppedEvents() const {
  std::lock_guard lock(m_QueueMutex);
  return m_Dropped;
}

// Moves the events out, so the caller holds the only copy and must requeue them if they are not
// delivered. A batch size of 0 or less yields an empty batch.
std::vector<EventData> EventProcessor::GetEventBatch() {
  std::vector<EventData> batch;
  batch.reserve(m_EventBatchSize > 0 ? static_cast<size_t>(m_EventBatchSize) : 0);
  std::lock_guard lock(m_QueueMutex);
  for (int32_t i = 0; i < m_EventBatchSize && !m_Events.empty(); ++i) {
    batch.push_back(std::move(m_Events.front()));
    m_Events.pop_front();
  }
  return batch;
}

namespace {
// A token is a credential: whatever carries it (or its escaped form) into the log shows "***".
void Redact(const std::string& token) {
  if (token.empty()) return;
  platform::Log::AddSecret(token);
  if (PercentEncode(token) != token) platform::Log::AddSecret(PercentEncode(token));
}
}  // namespace

void EventProcessor::SetToken(const std::string& token) {
  Redact(token);
  m_Headers.Set(AuthorizationHeader, TokenHeader(token));
}

Task<void> EventProcessor::GetSessionToken(bool authError) {
  // The daemon and an immediate send may both be refused at once: they share one new token.
  if (!m_TokenFetch.IsValid() || m_TokenFetch.IsDone()) m_TokenFetch = FetchSessionToken(authError);
  return m_TokenFetch;
}

// Without an auth error, a stored token saved under the current version is reused with no request,
// and one saved under another version is sent along as the old token. After an auth error the
// stored token is ignored. Requests repeat until one succeeds; a stop ends the task with an error
// that the awaiting caller receives.
Task<void> EventProcessor::FetchSessionToken(bool authError) {
  if (m_DebugMode) {
    Log::Info(fmt::format("Analytics debug: GetSessionToken(authError = {})", authError ? "True" : "False"));
    co_return;
  }
  platform::Store& store = platform::Store::Current();
  bool updateVersion = false;
  if (!authError) {
    // One that cannot be sent (kept by an older build) would be refused by every request.
    if (auto stored = store.GetString(TokenPref); stored && Token::Sendable(*stored)) {
      Redact(*stored);
      auto version = store.GetString(VersionPref);
      if (version && *version == m_Version) {
        SetToken(*stored);
        co_return;
      }
      updateVersion = true;
    }
  }
  while (true) {
    if (m_StopDaemon) utils::Errors::Throw("Daemon stopped");
    Uri uri = m_TokenUri;
    if (updateVersion) {
      if (auto stored = platform::Store::Current().GetString(TokenPref)) {
        Redact(*stored);
        uri = m_TokenUri.Resolve(fmt::format("?{}={}", OldTokenRequestParam, PercentEncode(*stored)));
      }
    }
    // Carries the exception out of the handler, since C++ forbids co_await inside a catch block.
    // The refused flags in Ping and SendEvents serve the same purpose.
    std::exception_ptr error;
    try {
      HeaderMap none;  // the session request carries none of the pipeline's headers
      auto answer = m_WebClient->Post<Token>(uri, none);
      auto token = co_await answer;
      // Turns an empty answer into an exception so that it takes the same log, wait and retry path
      // as a failed request.
      if (!token) throw std::runtime_error("the session answer was empty");
      platform::Store& current = platform::Store::Current();
      current.SetString(TokenPref, token->token());
      // Saved together with the token, because the next start compares this version to decide
      // whether the token can be reused.
      current.SetString(VersionPref, m_Version);
      SetToken(token->token());
      m_TokenFresh = true;
      m_OutageLogged = false;
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    LogOnce(m_OutageLogged, error);
    co_await WaitSendDelay();
  }
}

// A collector that is not there, or that fails every post, fails every cycle: the first
// failure of such a run is logged, the rest would only fill the log.
void EventProcessor::LogOnce(bool& logged, std::exception_ptr error) {
  if (logged) return;
  logged = true;
  Log::Exception(error);
}

// Renewing a token refused as soon as it was issued changes nothing: say so, once.
void EventProcessor::LogFreshTokenRefused() {
  LogOnce(m_RefusalLogged,
          std::make_exception_ptr(AuthException("the collector refuses the session tokens it has just issued")));
}

void EventProcessor::TokenAccepted() {
  m_TokenFresh = false;
  m_RefusalLogged = false;
}

// Returns true only for a health status of UP. A refusal renews the token but still returns false,
// so the daemon sends nothing until a later ping succeeds.
Task<bool> EventProcessor::Ping() {
  if (m_DebugMode) {
    Log::Info("Analytics debug: Ping()");
    co_return true;
  }
  bool refused = false;
  try {
    auto health = co_await m_WebClient->Get<ActuatorHealth>(m_PingUri, m_Headers);
    const bool up = health && health->status() == UpHealthStatus;
    if (up) {
      m_OutageLogged = false;
      TokenAccepted();
    }
    co_return up;
  } catch (const AuthException&) {
    refused = true;
  } catch (...) {
    LogOnce(m_OutageLogged, std::current_exception());
  }
  if (refused) {
    // Still fresh means that no request has been accepted since the token was issued, so this is
    // not a matter of an old token having expired.
    if (m_TokenFresh) LogFreshTokenRefused();
    co_await GetSessionToken(true);
  }
  co_return false;
}

// Keeps trying the same events while the collector answers pings. Returns false when a ping fails
// after a failed post, or when the stop flag is seen; the events are then undelivered and remain
// the caller's concern.
Task<bool> EventProcessor::SendEvents(std::vector<EventData> events) {
  if (m_DebugMode) {
    PrintEvents(events);
    co_return true;
  }
  bool freshToken = false;  // the last attempt carried a token fetched just before it
  while (!m_StopDaemon) {
    bool refused = false;
    std::exception_ptr error;
    try {
      co_await m_WebClient->Post<std::vector<EventData>, Token>(m_EventUri, m_Headers, events);
      m_PostFailureLogged = false;
      TokenAccepted();
      co_return true;
    } catch (const AuthException&) {
      refused = true;
    } catch (...) {
      error = std::current_exception();
    }
    if (refused) {
      // A new token refused at once: asking again at once would only hammer the server.
      if (freshToken) {
        LogFreshTokenRefused();
        co_await WaitSendDelay();
        if (m_StopDaemon) break;
      }
      co_await GetSessionToken(true);
      freshToken = true;
      continue;
    }
    // Separates an outage, where the batch is given up for now, from a collector that is up but
    // fails the post, where the same batch is tried again after the delay.
    if (!co_await Ping()) co_return false;
    LogOnce(m_PostFailureLogged, error);
    co_await WaitSendDelay();
    // After this wait the token no longer counts as just fetched, so the next refusal renews it
    // without a further delay.
    freshToken = false;
  }
  co_return false;
}

void EventProcessor::PrintEvents(const std::vector<EventData>& eventData) const {
  for (const auto& event : eventData) Log::Info("Analytics debug: " + event.ToJson().dump());
}

void EventProcessor::StartDaemon() {
  // The processor must already be owned by a shared_ptr, or shared_from_this throws. The routine
  // is static and takes that pointer by value, which keeps the object alive across its
  // suspensions.
  m_Daemon = RunDaemon(shared_from_this());
  platform::Spawn(m_Daemon);
}

Task<void> EventProcessor::RunDaemon(std::shared_ptr<EventProcessor> self) {
  co_await self->GetSessionToken(false);
  while (!self->m_StopDaemon) {
    // The batch is taken only after a good ping, so during an outage events stay in the queue.
    // Each cycle sends at most one batch, which limits how fast a backlog drains.
    if (co_await self->Ping()) {
      auto batch = self->GetEventBatch();
      if (!batch.empty()) {
        // Passes a copy, because the original is needed for Requeue if delivery fails.
        if (co_await self->SendEvents(batch)) {
          std::lock_guard lock(self->m_QueueMutex);
          // Lets the next overflow be logged again.
          self->m_Overflowing = false;
        } else {
          Log::Error("Send events failed");
          // Kept for a later cycle rather than lost to an outage.
          self->Requeue(batch);
        }
      }
    }
    co_await self->WaitSendDelay();
  }
}

Task<void> EventProcessor::SendEvent(EventData event) { return RunSendEvent(shared_from_this(), std::move(event)); }

Task<void> EventProcessor::RunSendEvent(std::shared_ptr<EventProcessor> self, EventData event) {
  std::vector<EventData> batch{std::move(event)};
  bool failed = false;
  // An exception, such as the one a stop raises during a token request, ends here as a log line
  // and does not reach whoever awaits the task.
  try {
    (void)co_await self->SendEvents(std::move(batch));
  } catch (...) {
    failed = true;
  }
  if (failed) Log::Error("Send events failed");
}

AnalyticsClient::AnalyticsClient(std::shared_ptr<IWebClient> webClient, const AnalyticsSettings& settings) {
  auto [game, version, endpoint, batchSize, delay, debug] = settings.Deconstruct();
  m_Processor = std::make_shared<EventProcessor>(game, version, endpoint, std::move(webClient), batchSize,
                                                 static_cast<double>(delay), debug, settings.maxQueuedEvents());
}

// The running routines share ownership of the processor, so releasing the client's pointer alone
// would leave the daemon looping.
AnalyticsClient::~AnalyticsClient() { m_Processor->StopDaemon(); }

}  // namespace game::analytics
