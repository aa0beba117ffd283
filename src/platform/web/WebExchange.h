#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/Task.h"
#include "platform/web/WebRequest.h"

namespace platform {

/// The transport's side of one exchange: CurlTransfer on the desktop, FetchTransfer in the
/// browser. Made when the exchange is sent; destroying it takes the exchange off the network
/// with no word to the request.
class WebTransfer {
 public:
  virtual ~WebTransfer() = default;
};

/// What a WebRequest is, whichever transport runs it: the settings made before Send, and the
/// result the transport fills in.
struct WebRequest::Impl {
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
  std::unique_ptr<WebTransfer> transfer;

  Impl(std::string url_, std::string method_, std::string body_)
      : url(std::move(url_)), method(std::move(method_)), body(std::move(body_)) {}
  ~Impl();

  bool Running() const { return sent && !done; }
  void Fail(WebResult r, std::string why) {
    result = r;
    error = std::move(why);
  }
  /// Over: the transfer is let go; the task is left for the caller to end (a transport ends
  /// the tasks of a poll together, once its lists are settled).
  void Finish() {
    done = true;
    transfer.reset();
  }
};

/// Starts the exchange on the build's transport: sets request.transfer, or fails the request
/// and ends its task when it cannot start. The transport ends the task when the exchange is
/// over, from the frame's poll, on the main thread.
void StartTransfer(WebRequest::Impl& request);

/// The settings every transport applies alike.
namespace web_exchange {
/// Milliseconds of a timeout in seconds, rounded up and capped.
long Millis(double seconds);
bool SameName(const std::string& a, const char* b);
}  // namespace web_exchange

}  // namespace platform
