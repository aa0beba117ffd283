// The desktop's transport: each exchange a curl easy handle on the program's multi handle.
#include <curl/curl.h>

#include "platform/web/CurlTransfers.h"
#include "platform/web/WebExchange.h"
#include "platform/web/WebResponseReader.h"

namespace platform {
namespace {

using web_exchange::Millis;
using web_exchange::SameName;

class CurlTransfer final : public WebTransfer, public CurlTransfers::Client {
 public:
  explicit CurlTransfer(WebRequest::Impl& request) : m_Request(request) {}

  ~CurlTransfer() override {
    if (m_Easy) CurlTransfers::Instance().Stop(*this, m_Easy);
    Release();
  }

  /// False, with the request failed, when curl cannot set the transfer up.
  bool Start() {
    const WebRequest::Impl& r = m_Request;
    m_Reader = WebResponseReader(WebResponseReader::DefaultCap, r.keep);
    m_Easy = curl_easy_init();
    if (!m_Easy) {
      m_Request.Fail(WebResult::ConnectionError, "the transfer could not be set up");
      return false;
    }
    curl_easy_setopt(m_Easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(m_Easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_Easy, CURLOPT_ERRORBUFFER, m_ErrorBuffer);
    curl_easy_setopt(m_Easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(r.connectSeconds));
    curl_easy_setopt(m_Easy, CURLOPT_TIMEOUT_MS, Millis(r.totalSeconds));
    curl_easy_setopt(m_Easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_Easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_Easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_Easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(m_Easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
    curl_easy_setopt(m_Easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_Easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
    curl_easy_setopt(m_Easy, CURLOPT_WRITEDATA, this);
    // The environment's proxy is for the world outside; this machine is reached directly.
    if (CurlTransfers::IsLoopbackUrl(r.url)) curl_easy_setopt(m_Easy, CURLOPT_NOPROXY, "*");

    bool post = r.method == "POST";
    bool hasType = false, hasExpect = false;
    for (const auto& [name, value] : r.headers) {
      hasType = hasType || SameName(name, "Content-Type");
      hasExpect = hasExpect || SameName(name, "Expect");
      // "Name;" is how curl is told to send a header with no value ("Name:" would drop it).
      m_Headers = curl_slist_append(m_Headers, (value.empty() ? name + ";" : name + ": " + value).c_str());
    }
    if (post) {
      curl_easy_setopt(m_Easy, CURLOPT_POST, 1L);
      curl_easy_setopt(m_Easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      curl_easy_setopt(m_Easy, CURLOPT_POSTFIELDS, r.body.data());  // the body is fixed once sent
      // A round trip of waiting for "100 Continue" is a frame or more for nothing.
      if (!hasExpect) m_Headers = curl_slist_append(m_Headers, "Expect:");
      if (r.body.empty() && !hasType) m_Headers = curl_slist_append(m_Headers, "Content-Type:");
    }
    curl_easy_setopt(m_Easy, CURLOPT_HTTPHEADER, m_Headers);
    CurlTransfers::Instance().Start(*this, m_Easy);
    return true;
  }

  TaskCompletionSource<void> Finish(CURLcode curlCode, const std::string& why) override {
    WebRequest::Impl& r = m_Request;
    if (!why.empty()) {
      r.Fail(WebResult::ConnectionError, why);
    } else {
      long status = 0;
      curl_easy_getinfo(m_Easy, CURLINFO_RESPONSE_CODE, &status);
      r.code = status;
      if (curlCode == CURLE_OK) {
        if (status >= 400) r.Fail(WebResult::ProtocolError, m_Reader.Describe(status));
        else r.result = WebResult::Success;
      } else if (curlCode == CURLE_WRITE_ERROR && m_Reader.Overflowed()) {
        r.Fail(WebResult::DataProcessingError, m_Reader.OverflowMessage());
      } else {
        std::string detail = m_ErrorBuffer;
        std::string message = curl_easy_strerror(curlCode);
        if (!detail.empty() && detail != message) message += ": " + detail;
        r.Fail(WebResult::ConnectionError, std::move(message));
      }
      if (!m_Reader.Overflowed()) r.text = m_Reader.TakeBody();
    }
    Release();  // the multi handle has let go of it already
    TaskCompletionSource<void> completion = r.completion;
    r.Finish();  // destroys this transfer: nothing of it is touched after
    return completion;
  }

 private:
  void Release() {
    if (m_Easy) curl_easy_cleanup(m_Easy);
    m_Easy = nullptr;
    curl_slist_free_all(m_Headers);
    m_Headers = nullptr;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    static_cast<CurlTransfer*>(self)->m_Reader.HeaderLine(std::string_view(data, size * count));
    return size * count;
  }
  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    // Anything short of the whole chunk makes curl end the transfer with a write error.
    return static_cast<CurlTransfer*>(self)->m_Reader.BodyChunk(std::string_view(data, size * count)) ? size * count : 0;
  }

  WebRequest::Impl& m_Request;
  CURL* m_Easy = nullptr;
  curl_slist* m_Headers = nullptr;
  char m_ErrorBuffer[CURL_ERROR_SIZE] = {};
  WebResponseReader m_Reader;
};

}  // namespace

void StartTransfer(WebRequest::Impl& request) {
  auto transfer = std::make_unique<CurlTransfer>(request);
  CurlTransfer& started = *transfer;
  request.transfer = std::move(transfer);
  if (!started.Start()) {
    request.Finish();
    request.completion.TrySetResult();
  }
}

void WebRequests::SetOffline(bool offline) { CurlTransfers::Instance().SetOffline(offline); }
bool WebRequests::IsOffline() { return CurlTransfers::Instance().IsOffline(); }
size_t WebRequests::InFlight() { return CurlTransfers::Instance().InFlight(); }
void WebRequests::Poll() { CurlTransfers::Instance().Poll(); }
void WebRequests::SetNetworkRoute(NetworkRoute route) { CurlTransfers::Instance().SetNetworkRoute(std::move(route)); }

}  // namespace platform
