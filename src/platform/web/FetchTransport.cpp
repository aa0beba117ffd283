// The browser's transport: each exchange one fetch() of the page, run by the browser and read
// back on the next frame's poll. JavaScript only ever queues what came back; nothing of it
// writes into the program's memory unasked, so an exchange dropped while running cannot be
// written to after it is gone. (emscripten_fetch of emscripten 3.1.6 frees an exchange closed
// in flight while its request still runs and later writes the answer into the freed memory.)
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/web/WebExchange.h"
#include "platform/web/WebResponseReader.h"

// clang-format off
EM_JS(void, rollhop_fetch_start, (int id, const char* method, const char* url, const char* headers, const char* body,
                                  int bodyLength, int timeoutMs, int keep, int cap), {
  var fetches = Module.rollhopFetches || (Module.rollhopFetches = {running: new Map(), done: []});
  var controller = new AbortController();
  var why = null;
  var timer = setTimeout(function() { why = "timed out after " + timeoutMs + " ms"; controller.abort(); }, timeoutMs);
  var init = {method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headers)), signal: controller.signal,
              cache: "no-store", credentials: "omit", redirect: "follow"};
  if (bodyLength > 0) init.body = HEAPU8.slice(body, body + bodyLength);
  var finish = function(answer) {
    clearTimeout(timer);
    if (!fetches.running.has(id)) return;
    fetches.running.delete(id);
    answer.id = id;
    fetches.done.push(answer);
  };
  fetches.running.set(id, controller);
  var read = async function(response) {
    var parts = [], total = 0;
    // A body nobody reads is let go, so that its connection is free again.
    if (!keep && response.body) response.body.cancel().catch(function() {});
    if (keep && response.body) {
      var reader = response.body.getReader();
      for (;;) {
        var chunk = await reader.read();
        if (chunk.done) break;
        total += chunk.value.length;
        if (total > cap) { controller.abort(); return {status: response.status, statusText: response.statusText, over: true}; }
        parts.push(chunk.value);
      }
    }
    var bytes = new Uint8Array(total), at = 0;
    for (var p of parts) { bytes.set(p, at); at += p.length; }
    return {status: response.status, statusText: response.statusText, body: bytes};
  };
  fetch(UTF8ToString(url), init).then(read).then(finish, function(e) {
    finish({status: 0, error: why || (e && e.message) || String(e)});
  });
});

EM_JS(void, rollhop_fetch_cancel, (int id), {
  var fetches = Module.rollhopFetches;
  if (!fetches) return;
  var controller = fetches.running.get(id);
  fetches.running.delete(id);
  if (controller) controller.abort();
});

// The next exchange over, made current for the reads below; 0 when none is.
EM_JS(int, rollhop_fetch_next, (), {
  var fetches = Module.rollhopFetches;
  fetches.current = fetches && fetches.done.length ? fetches.done.shift() : null;
  return fetches && fetches.current ? fetches.current.id : 0;
});
EM_JS(int, rollhop_fetch_status, (), { return Module.rollhopFetches.current.status; });
EM_JS(int, rollhop_fetch_over, (), { return Module.rollhopFetches.current.over ? 1 : 0; });
EM_JS(int, rollhop_fetch_body_length, (), {
  var body = Module.rollhopFetches.current.body;
  return body ? body.length : 0;
});
EM_JS(void, rollhop_fetch_copy_body, (char* out), {
  var body = Module.rollhopFetches.current.body;
  if (body) HEAPU8.set(body, out);
});
// The error, else the status text, UTF-8; the caller frees it.
EM_JS(char*, rollhop_fetch_text, (), {
  var c = Module.rollhopFetches.current;
  var text = c.error || c.statusText || "";
  return allocateUTF8(text);
});
EM_JS(int, rollhop_browser_online, (), { return navigator.onLine ? 1 : 0; });
// clang-format on

namespace platform {
namespace {

class FetchTransfers;

class FetchTransfer final : public WebTransfer {
 public:
  FetchTransfer(WebRequest::Impl& request, int id) : m_Request(request), m_Id(id) {}
  ~FetchTransfer() override;
  WebRequest::Impl& Request() { return m_Request; }
  int Id() const { return m_Id; }

 private:
  WebRequest::Impl& m_Request;
  int m_Id;
};

/// The exchanges in flight and the engine system that reads them back each frame.
class FetchTransfers {
 public:
  static FetchTransfers& Instance() {
    static FetchTransfers* instance = new FetchTransfers();  // requests may outlive any static
    return *instance;
  }

  void Start(WebRequest::Impl& request) {
    Attach();
    auto transfer = std::make_unique<FetchTransfer>(request, m_NextId++);
    FetchTransfer& started = *transfer;
    request.transfer = std::move(transfer);
    if (m_Offline) {
      m_Waiting.emplace_back(&started, "offline");
      return;
    }
    nlohmann::json headers = nlohmann::json::array();
    for (const auto& [name, value] : request.headers) headers.push_back({name, value});
    long timeout = web_exchange::Millis(request.totalSeconds);
    rollhop_fetch_start(started.Id(), request.method.c_str(), request.url.c_str(), headers.dump().c_str(),
                        request.body.data(), static_cast<int>(request.body.size()),
                        static_cast<int>(std::min<long>(timeout, std::numeric_limits<int>::max())), request.keep ? 1 : 0,
                        static_cast<int>(WebResponseReader::DefaultCap));
    m_Running.push_back(&started);
  }

  void Forget(FetchTransfer& transfer) {
    if (std::erase(m_Running, &transfer) > 0) rollhop_fetch_cancel(transfer.Id());
    std::erase_if(m_Waiting, [&](const auto& w) { return w.first == &transfer; });
  }

  void Poll() {
    Attach();
    if (m_Running.empty() && m_Waiting.empty()) return;
    // Gathered first and signalled last: a completion that runs at once may start or drop
    // requests, and must not do so while the lists are being walked.
    std::vector<TaskCompletionSource<void>> done;
    std::vector<std::pair<FetchTransfer*, std::string>> told = std::move(m_Waiting);
    m_Waiting.clear();
    if (m_Offline) {
      for (FetchTransfer* transfer : m_Running) {
        rollhop_fetch_cancel(transfer->Id());
        told.emplace_back(transfer, "offline");
      }
      m_Running.clear();
    }
    for (auto& [transfer, why] : told) {
      WebRequest::Impl& r = transfer->Request();
      r.Fail(WebResult::ConnectionError, why);
      done.push_back(r.completion);
      r.Finish();
    }
    while (int id = rollhop_fetch_next()) {
      auto it = std::find_if(m_Running.begin(), m_Running.end(), [id](FetchTransfer* t) { return t->Id() == id; });
      if (it == m_Running.end()) continue;
      FetchTransfer* transfer = *it;
      m_Running.erase(it);
      WebRequest::Impl& r = transfer->Request();
      Read(r);
      done.push_back(r.completion);
      r.Finish();
    }
    for (auto& completion : done) completion.TrySetResult();
  }

  size_t InFlight() const { return m_Running.size() + m_Waiting.size(); }

  void SetOffline(bool offline) {
    m_Offline = offline;
    Attach();
    if (Engine* engine = Engine::CurrentOrNull()) UpdateReachability(*engine);
  }
  bool IsOffline() const { return m_Offline; }

 private:
  class FrameSystem : public EngineSystem {
   public:
    void Frame() override {
      FetchTransfers& self = Instance();
      self.Poll();
      if (Engine* engine = Engine::CurrentOrNull(); engine && engine->RealTime() >= self.m_NextReachabilityCheck)
        self.UpdateReachability(*engine);
    }
  };

  static constexpr double ReachabilityCheckSeconds = 5;

  void Attach() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine || engine->HasSystem(m_System)) return;
    engine->AddSystem(m_System);
    m_NextReachabilityCheck = -std::numeric_limits<double>::infinity();
  }

  void UpdateReachability(Engine& engine) {
    m_NextReachabilityCheck = engine.RealTime() + ReachabilityCheckSeconds;
    bool reachable = !m_Offline && rollhop_browser_online();
    engine.SetInternetReachability(reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                                             : NetworkReachability::NotReachable);
  }

  // The current answer of rollhop_fetch_next into the request.
  static void Read(WebRequest::Impl& r) {
    int status = rollhop_fetch_status();
    char* text = rollhop_fetch_text();
    std::string said = text ? text : "";
    free(text);
    r.code = status;
    if (status == 0) {
      r.Fail(WebResult::ConnectionError, said.empty() ? "the request failed" : said);
      return;
    }
    if (rollhop_fetch_over()) {
      r.Fail(WebResult::DataProcessingError, WebResponseReader().OverflowMessage());
      return;
    }
    r.text.resize(static_cast<size_t>(rollhop_fetch_body_length()));
    if (!r.text.empty()) rollhop_fetch_copy_body(r.text.data());
    if (status >= 400) r.Fail(WebResult::ProtocolError, said.empty() ? fmt::format("HTTP {}", status) : fmt::format("HTTP {} {}", status, said));
    else r.result = WebResult::Success;
  }

  FrameSystem m_System;
  std::vector<FetchTransfer*> m_Running;
  std::vector<std::pair<FetchTransfer*, std::string>> m_Waiting;  // to be told at the next poll
  bool m_Offline = false;
  int m_NextId = 1;
  double m_NextReachabilityCheck = 0;
};

FetchTransfer::~FetchTransfer() { FetchTransfers::Instance().Forget(*this); }

}  // namespace

void StartTransfer(WebRequest::Impl& request) { FetchTransfers::Instance().Start(request); }

void WebRequests::SetOffline(bool offline) { FetchTransfers::Instance().SetOffline(offline); }
bool WebRequests::IsOffline() { return FetchTransfers::Instance().IsOffline(); }
size_t WebRequests::InFlight() { return FetchTransfers::Instance().InFlight(); }
void WebRequests::Poll() { FetchTransfers::Instance().Poll(); }
// The browser says whether it is online (navigator.onLine); it has no routing tables to read.
void WebRequests::SetNetworkRoute(NetworkRoute) {}

}  // namespace platform
