#include "platform/web/WebRequest.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <strings.h>

#include <fmt/format.h>

#include "platform/web/WebExchange.h"

namespace platform {
namespace {

// RFC 9110 token characters: a name with anything else would change the request's framing.
bool IsHeaderName(const std::string& name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

bool IsHeaderValue(const std::string& value) { return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos; }

}  // namespace

namespace web_exchange {
long Millis(double seconds) { return static_cast<long>(std::ceil(std::min(seconds, 1e6) * 1000)); }
bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }
}  // namespace web_exchange

WebRequest::Impl::~Impl() {
  if (!Running()) return;
  // Dropped while running: nobody is left to read a result, but whoever awaits the task
  // must not wait for ever.
  transfer.reset();
  completion.TrySetResult();
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::make_unique<Impl>(std::move(url), "GET", std::string())));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::make_unique<Impl>(std::move(url), "POST", std::move(body))));
}

WebRequest::WebRequest(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
WebRequest::~WebRequest() = default;

WebRequest& WebRequest::SetHeader(std::string name, std::string value) {
  if (!IsHeaderName(name)) throw std::invalid_argument(fmt::format("not a header name: '{}'", name));
  if (!IsHeaderValue(value)) throw std::invalid_argument(fmt::format("header '{}' has a line break or NUL in its value", name));
  if (m_Impl->sent) return *this;
  auto& list = m_Impl->headers;
  auto same = std::find_if(list.begin(), list.end(), [&](const auto& h) { return strcasecmp(h.first.c_str(), name.c_str()) == 0; });
  if (same != list.end()) same->second = std::move(value);
  else list.emplace_back(std::move(name), std::move(value));
  return *this;
}

WebRequest& WebRequest::SetTimeouts(double connectSeconds, double totalSeconds) {
  if (m_Impl->sent) return *this;
  if (std::isfinite(connectSeconds) && connectSeconds > 0) m_Impl->connectSeconds = connectSeconds;
  if (std::isfinite(totalSeconds) && totalSeconds > 0) m_Impl->totalSeconds = totalSeconds;
  return *this;
}

WebRequest& WebRequest::KeepResponse(bool keep) {
  if (!m_Impl->sent) m_Impl->keep = keep;
  return *this;
}

Task<void> WebRequest::Send() {
  if (!m_Impl->sent) {
    m_Impl->sent = true;
    StartTransfer(*m_Impl);
  }
  return m_Impl->completion.GetTask();
}

void WebRequest::Abort() {
  if (!m_Impl->Running()) return;
  m_Impl->code = 0;
  m_Impl->Fail(WebResult::ConnectionError, "aborted");
  m_Impl->text.clear();
  m_Impl->Finish();
  m_Impl->completion.TrySetResult();
}

bool WebRequest::IsDone() const { return m_Impl->done; }
WebResult WebRequest::Result() const { return m_Impl->result; }
int64_t WebRequest::ResponseCode() const { return m_Impl->code; }
const std::string& WebRequest::Text() const { return m_Impl->text; }
const std::string& WebRequest::Error() const { return m_Impl->error; }
const std::string& WebRequest::Url() const { return m_Impl->url; }
const std::string& WebRequest::Method() const { return m_Impl->method; }
const std::vector<std::pair<std::string, std::string>>& WebRequest::Headers() const { return m_Impl->headers; }
const std::string& WebRequest::Body() const { return m_Impl->body; }

}  // namespace platform
