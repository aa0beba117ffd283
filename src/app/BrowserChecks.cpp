#include "app/BrowserChecks.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/BrowserPage.h"
#include "platform/core/Enum.h"
#include "platform/json/Json.h"
#include "platform/web/WebRequest.h"

namespace app {
namespace {

struct Check {
  std::string name;
  std::shared_ptr<platform::WebRequest> request;
  platform::Task<void> sent;
  // Whether what came back is what this exchange must give.
  std::function<bool(const platform::WebRequest&)> expected;
  int framesAfterDone = 0;
  bool reported = false;
};

bool Is(const platform::WebRequest& r, platform::WebResult result, int64_t code) {
  return r.IsDone() && r.Result() == result && r.ResponseCode() == code;
}

}  // namespace

struct BrowserChecks::Impl {
  std::vector<Check> checks;
  std::vector<platform::Task<void>> dropped;  // of requests let go while running
  platform::Json results = platform::Json::array();
  int frames = 0;

  void Add(std::string name, std::shared_ptr<platform::WebRequest> request,
           std::function<bool(const platform::WebRequest&)> expected) {
    platform::Task<void> sent = request->Send();
    checks.push_back({std::move(name), std::move(request), sent, std::move(expected)});
  }
};

BrowserChecks::BrowserChecks(const std::string& base) : m_Impl(std::make_unique<Impl>()) {
  using platform::WebRequest;
  using platform::WebResult;
  Impl& i = *m_Impl;
  i.Add("an answer", WebRequest::Get(base + "actuator/health"),
        [](const WebRequest& r) { return Is(r, WebResult::Success, 200) && !r.Text().empty() && r.Error().empty(); });
  i.Add("a refusal", WebRequest::Get(base + "no-such-file"), [](const WebRequest& r) {
    return Is(r, WebResult::ProtocolError, 404) && r.Error().rfind("HTTP 404", 0) == 0;
  });
  auto post = WebRequest::Post(base + "event", "[]");
  post->SetHeader("Content-Type", "application/json").SetHeader("Authorization", "Bearer nobody");
  i.Add("headers and a body", post, [](const WebRequest& r) {
    return Is(r, WebResult::ProtocolError, 401) && r.Text().find("error") != std::string::npos;
  });
  i.Add("no server", WebRequest::Get("http://127.0.0.1:9/"),
        [](const WebRequest& r) { return Is(r, WebResult::ConnectionError, 0) && !r.Error().empty(); });
  auto unkept = WebRequest::Get(base + "index.html");
  unkept->KeepResponse(false);
  i.Add("a body not kept", unkept, [](const WebRequest& r) { return Is(r, WebResult::Success, 200) && r.Text().empty(); });
  i.Add("a body over the cap", WebRequest::Get(base + "big.bin"), [](const WebRequest& r) {
    return r.IsDone() && r.Result() == WebResult::DataProcessingError && r.Text().empty();
  });
  auto aborted = WebRequest::Get(base + "rollhop.wasm");
  i.Add("aborted", aborted, [](const WebRequest& r) {
    return Is(r, WebResult::ConnectionError, 0) && r.Error() == "aborted" && r.Text().empty();
  });
  aborted->Abort();
  // Let go while running: whoever awaits it hears the end, and nothing comes after.
  i.dropped.push_back(WebRequest::Get(base + "rollhop.data")->Send());
  platform::WebRequests::SetOffline(true);
  i.Add("offline", WebRequest::Get(base + "index.html"),
        [](const WebRequest& r) { return Is(r, WebResult::ConnectionError, 0) && r.Error() == "offline"; });
  platform::WebRequests::SetOffline(false);
}

BrowserChecks::~BrowserChecks() = default;

bool BrowserChecks::Frame() {
  Impl& i = *m_Impl;
  platform::WebRequests::Poll();
  bool going = ++i.frames < 60 * 30;
  size_t settled = 0;
  for (Check& c : i.checks) {
    // A finished exchange stays as it ended for a while: nothing late may change it.
    if (c.request->IsDone()) ++c.framesAfterDone;
    if (c.framesAfterDone < 30 || c.reported) {
      settled += c.reported;
      continue;
    }
    c.reported = true;
    ++settled;
    const platform::WebRequest& r = *c.request;
    i.results.push_back({{"check", c.name}, {"ok", c.sent.IsDone() && c.expected(r)}, {"result", platform::EnumToString(r.Result())},
                         {"code", r.ResponseCode()}, {"error", r.Error()}, {"bytes", r.Text().size()}});
  }
  bool done = settled == i.checks.size();
  if (done || !going) {
    bool droppedEnded = true;
    for (const auto& task : i.dropped) droppedEnded = droppedEnded && task.IsDone();
    i.results.push_back({{"check", "dropped while running"}, {"ok", droppedEnded}});
    BrowserPage::ChecksDone(i.results.dump());
    return false;
  }
  return true;
}

}  // namespace app
