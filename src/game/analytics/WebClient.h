#pragma once
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/analytics/Records.h"
#include "game/analytics/Uri.h"
#include "platform/async/Task.h"
#include "platform/json/Json.h"

namespace platform {
class WebRequest;
}

namespace game::analytics {

/// The server refused the request's credentials (it answered 401).
class AuthException : public std::runtime_error {
 public:
  explicit AuthException(const std::string& message) : std::runtime_error(message) {}
};

/// Request headers in the order they were first set; setting a name again replaces its value
/// in place, so a renewed "Authorization" keeps its slot.
class HeaderMap {
 public:
  using Entry = std::pair<std::string, std::string>;

  void Set(const std::string& name, std::string value);
  const std::string* Find(const std::string& name) const;
  const std::vector<Entry>& Entries() const { return m_Entries; }
  bool Empty() const { return m_Entries.empty(); }

 private:
  std::vector<Entry> m_Entries;
};

/// The body of a server's answer as JSON: null when it is empty. Throws DataError, naming
/// `source`, when it is not JSON.
platform::Json ParseAnswer(std::string_view body, const std::string& source);

/// A parsed answer as TResponse: none for null, else TResponse::FromJson (which may throw).
template <class TResponse>
std::optional<TResponse> AnswerAs(const platform::Json& json) {
  if (json.is_null()) return std::nullopt;
  return TResponse::FromJson(json);
}

/// Asynchronous HTTP for the analytics pipeline. Implementations move JSON (a virtual call
/// cannot be a template); the typed operations convert at the caller's side. A 401 ends the
/// task with AuthException, any other failure with a runtime_error carrying the error text.
class IWebClient {
 public:
  virtual ~IWebClient() = default;

  /// GET; the answer parsed, null when it had no body.
  virtual platform::Task<platform::Json> GetJson(const Uri& uri, const HeaderMap& headers) = 0;
  /// POST with no body and no content type of its own; the answer parsed, null when empty.
  virtual platform::Task<platform::Json> PostJson(const Uri& uri, const HeaderMap& headers) = 0;
  /// POST of JSON text as UTF-8; the answer is not read.
  virtual platform::Task<void> PostJson(const Uri& uri, const HeaderMap& headers, std::string body) = 0;

  // Values are named before each await: g++ 12 can destroy a temporary inside one twice.
  template <class TResponse>
  platform::Task<std::optional<TResponse>> Get(Uri uri, HeaderMap headers) {
    platform::Task<platform::Json> answer = GetJson(uri, headers);
    platform::Json json = co_await answer;
    co_return AnswerAs<TResponse>(json);
  }
  template <class TResponse>
  platform::Task<std::optional<TResponse>> Post(Uri uri, HeaderMap headers) {
    platform::Task<platform::Json> answer = PostJson(uri, headers);
    platform::Json json = co_await answer;
    co_return AnswerAs<TResponse>(json);
  }
  /// Always the empty value on success: the answer's body is ignored.
  template <class TRequest, class TResponse>
  platform::Task<std::optional<TResponse>> Post(Uri uri, HeaderMap headers, TRequest body) {
    std::string text = ToJson(body).dump();
    platform::Task<void> sent = PostJson(uri, headers, std::move(text));
    co_await sent;
    co_return std::nullopt;
  }
};

/// IWebClient over the engine's web requests: no state, no retry. Each exchange is bounded by
/// the web layer's time limits, or by these where they are positive.
class PlatformWebClient : public IWebClient {
 public:
  PlatformWebClient() = default;
  PlatformWebClient(double connectSeconds, double totalSeconds)
      : m_ConnectSeconds(connectSeconds), m_TotalSeconds(totalSeconds) {}

  platform::Task<platform::Json> GetJson(const Uri& uri, const HeaderMap& headers) override;
  platform::Task<platform::Json> PostJson(const Uri& uri, const HeaderMap& headers) override;
  platform::Task<void> PostJson(const Uri& uri, const HeaderMap& headers, std::string body) override;

 private:
  void Prepare(platform::WebRequest& request, const HeaderMap& headers) const;

  double m_ConnectSeconds = 0;
  double m_TotalSeconds = 0;
};

}  // namespace game::analytics
