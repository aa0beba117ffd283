/*
 * Runs the pipeline's HTTP exchanges on the engine's web requests. Each operation creates a
 * request, lets Prepare apply headers and time limits, and gives it to AwaitResult, which sends it
 * and turns the completion callback into an awaitable JSON answer or an exception.
 */
#include "game/analytics/WebClient.h"

#include <memory>

#include "game/utils/Promise.h"
#include "platform/web/WebRequest.h"

namespace game::analytics {
namespace {

using platform::Json;
using platform::WebRequest;

// Sends the request and ends with its parsed answer (null when unread or empty). The
// handler holds the request, so it stays alive while in flight and is released after.
platform::Task<Json> AwaitResult(std::shared_ptr<WebRequest> request, bool readBody) {
  utils::Promise<Json> promise([request, readBody](auto resolve, auto reject) {
    request->Send().OnEnded([request, readBody, resolve, reject] {
      // ParseAnswer may throw on a malformed body; the catch turns that into a failed task instead
      // of letting it escape the callback.
      try {
        if (request->Result() == platform::WebResult::Success) {
          resolve(readBody ? ParseAnswer(request->Text(), request->Url()) : Json());
        } else if (request->ResponseCode() == 401) {
          // AuthException is itself a runtime_error, so a caller that treats 401 differently must
          // catch it first.
          reject(std::make_exception_ptr(AuthException(request->Error())));
        } else {
          reject(std::make_exception_ptr(std::runtime_error(request->Error())));
        }
      } catch (...) {
        reject(std::current_exception());
      }
    });
  });
  platform::Task<Json> answer = promise.Start();
  co_return co_await answer;
}

}  // namespace

Json ParseAnswer(std::string_view body, const std::string& source) {
  // Empty text is not valid JSON, so it must not reach the parser.
  return body.empty() ? Json() : platform::ParseJson(body, source);
}

// Names are compared exactly: "authorization" and "Authorization" would be two entries.
void HeaderMap::Set(const std::string& name, std::string value) {
  for (auto& entry : m_Entries) {
    if (entry.first == name) {
      entry.second = std::move(value);
      return;
    }
  }
  m_Entries.emplace_back(name, std::move(value));
}

// The pointer refers into m_Entries, so a later Set that adds a name can invalidate it.
const std::string* HeaderMap::Find(const std::string& name) const {
  for (const auto& entry : m_Entries)
    if (entry.first == name) return &entry.second;
  return nullptr;
}

// Has to run before AwaitResult, which sends the request.
void PlatformWebClient::Prepare(WebRequest& request, const HeaderMap& headers) const {
  for (const auto& [name, value] : headers.Entries()) request.SetHeader(name, value);
  request.SetTimeouts(m_ConnectSeconds, m_TotalSeconds);  // one not positive keeps the layer's own
}

platform::Task<Json> PlatformWebClient::GetJson(const Uri& uri, const HeaderMap& headers) {
  auto request = WebRequest::Get(uri.ToString());
  Prepare(*request, headers);
  platform::Task<Json> answer = AwaitResult(std::move(request), true);
  co_return co_await answer;
}

platform::Task<Json> PlatformWebClient::PostJson(const Uri& uri, const HeaderMap& headers) {
  auto request = WebRequest::Post(uri.ToString());
  Prepare(*request, headers);
  platform::Task<Json> answer = AwaitResult(std::move(request), true);
  co_return co_await answer;
}

platform::Task<void> PlatformWebClient::PostJson(const Uri& uri, const HeaderMap& headers, std::string body) {
  auto request = WebRequest::Post(uri.ToString(), std::move(body));
  // The response is not kept, which is why readBody is false below and Text() is not called.
  request->KeepResponse(false);
  Prepare(*request, headers);
  platform::Task<Json> answer = AwaitResult(std::move(request), false);
  // There is no value to use, but the await still passes on a failed send.
  co_await answer;
}

}  // namespace game::analytics
