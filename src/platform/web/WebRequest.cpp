#include "platform/web/WebRequest.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <strings.h>

#include <fmt/format.h>

#include "platform/web/WebResponseReader.h"
#include "platform/web/WebTransfers.h"

namespace platform {
namespace {

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// RFC 9110 token characters: a name with anything else would change the request's framing.
bool IsHeaderName(const std::string& name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

bool IsHeaderValue(const std::string& value) { return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos; }

long Millis(double seconds) { return static_cast<long>(std::ceil(std::min(seconds, 1e6) * 1000)); }

}  // namespace

struct WebRequest::Impl final : WebTransfers::Client {
  std::string url;
  std::string method;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  double connectSeconds = 10;
  double totalSeconds = 30;
  bool keep = true;

  bool sent = false;
  bool done = false;
  WebResult result = WebResult::InProgress;
  int64_t code = 0;
  std::string text;
  std::string error;

  TaskCompletionSource<void> completion;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  WebResponseReader reader;

  Impl(std::string url_, std::string method_, std::string body_)
      : url(std::move(url_)), method(std::move(method_)), body(std::move(body_)) {}

  ~Impl() {
    if (!easy) return;
    // Dropped while running: nobody is left to read a result, but whoever awaits the task
    // must not wait for ever.
    WebTransfers::Instance().Stop(*this, easy);
    Release();
    completion.TrySetResult();
  }

  bool Running() const { return sent && !done; }

  void Release() {
    if (easy) curl_easy_cleanup(easy);
    easy = nullptr;
    curl_slist_free_all(headerList);
    headerList = nullptr;
  }

  void Fail(WebResult r, std::string why) {
    result = r;
    error = std::move(why);
  }

  TaskCompletionSource<void> Finish(CURLcode curlCode, const std::string& why) override {
    if (!why.empty()) {
      Fail(WebResult::ConnectionError, why);
    } else {
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      code = status;
      if (curlCode == CURLE_OK) {
        if (status >= 400) Fail(WebResult::ProtocolError, reader.Describe(status));
        else result = WebResult::Success;
      } else if (curlCode == CURLE_WRITE_ERROR && reader.Overflowed()) {
        Fail(WebResult::DataProcessingError, reader.OverflowMessage());
      } else {
        std::string detail = errorBuffer;
        std::string message = curl_easy_strerror(curlCode);
        if (!detail.empty() && detail != message) message += ": " + detail;
        Fail(WebResult::ConnectionError, std::move(message));
      }
      if (!reader.Overflowed()) text = reader.TakeBody();
    }
    done = true;
    Release();
    return completion;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    static_cast<Impl*>(self)->reader.HeaderLine(std::string_view(data, size * count));
    return size * count;
  }
  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    // Anything short of the whole chunk makes curl end the transfer with a write error.
    return static_cast<Impl*>(self)->reader.BodyChunk(std::string_view(data, size * count)) ? size * count : 0;
  }

  void Start() {
    sent = true;
    reader = WebResponseReader(WebResponseReader::DefaultCap, keep);
    easy = curl_easy_init();
    if (!easy) {
      Fail(WebResult::ConnectionError, "the transfer could not be set up");
      done = true;
      completion.TrySetResult();
      return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(connectSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(totalSeconds));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // The environment's proxy is for the world outside; this machine is reached directly.
    if (WebTransfers::IsLoopbackUrl(url)) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");

    bool post = method == "POST";
    bool hasType = false, hasExpect = false;
    for (const auto& [name, value] : headers) {
      hasType = hasType || SameName(name, "Content-Type");
      hasExpect = hasExpect || SameName(name, "Expect");
      // "Name;" is how curl is told to send a header with no value ("Name:" would drop it).
      headerList = curl_slist_append(headerList, (value.empty() ? name + ";" : name + ": " + value).c_str());
    }
    if (post) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());  // body is fixed once sent
      // A round trip of waiting for "100 Continue" is a frame or more for nothing.
      if (!hasExpect) headerList = curl_slist_append(headerList, "Expect:");
      if (body.empty() && !hasType) headerList = curl_slist_append(headerList, "Content-Type:");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    WebTransfers::Instance().Start(*this, easy);
  }

  void Abort() {
    if (!Running()) return;
    WebTransfers::Instance().Stop(*this, easy);
    code = 0;
    Fail(WebResult::ConnectionError, "aborted");
    text.clear();
    done = true;
    Release();
    completion.TrySetResult();
  }
};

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
  if (!m_Impl->sent) m_Impl->Start();
  return m_Impl->completion.GetTask();
}

void WebRequest::Abort() { m_Impl->Abort(); }

bool WebRequest::IsDone() const { return m_Impl->done; }
WebResult WebRequest::Result() const { return m_Impl->result; }
int64_t WebRequest::ResponseCode() const { return m_Impl->code; }
const std::string& WebRequest::Text() const { return m_Impl->text; }
const std::string& WebRequest::Error() const { return m_Impl->error; }
const std::string& WebRequest::Url() const { return m_Impl->url; }
const std::string& WebRequest::Method() const { return m_Impl->method; }
const std::vector<std::pair<std::string, std::string>>& WebRequest::Headers() const { return m_Impl->headers; }
const std::string& WebRequest::Body() const { return m_Impl->body; }

void WebRequests::SetOffline(bool offline) { WebTransfers::Instance().SetOffline(offline); }
bool WebRequests::IsOffline() { return WebTransfers::Instance().IsOffline(); }
size_t WebRequests::InFlight() { return WebTransfers::Instance().InFlight(); }
void WebRequests::Poll() { WebTransfers::Instance().Poll(); }
void WebRequests::SetNetworkRoute(NetworkRoute route) { WebTransfers::Instance().SetNetworkRoute(std::move(route)); }

}  // namespace platform
