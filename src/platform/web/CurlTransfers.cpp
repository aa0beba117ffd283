#include "platform/web/CurlTransfers.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace platform {

CurlTransfers& CurlTransfers::Instance() {
  static CurlTransfers* instance = new CurlTransfers();
  return *instance;
}

CurlTransfers::CurlTransfers() {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl did not start");
  m_Multi = curl_multi_init();
  if (!m_Multi) throw std::runtime_error("libcurl gave no multi handle");
}

void CurlTransfers::FrameSystem::Frame() { Instance().Frame(); }

void CurlTransfers::Attach() {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine || engine->HasSystem(m_System)) return;
  engine->AddSystem(m_System);
  m_NextRouteCheck = -std::numeric_limits<double>::infinity();
}

void CurlTransfers::Start(Client& client, CURL* easy) {
  Attach();
  if (m_Offline) {
    m_Waiting.emplace_back(&client, "offline");
    return;
  }
  if (CURLMcode added = curl_multi_add_handle(m_Multi, easy); added != CURLM_OK) {
    m_Waiting.emplace_back(&client, curl_multi_strerror(added));
    return;
  }
  m_Running.emplace_back(&client, easy);
}

void CurlTransfers::Stop(Client& client, CURL* easy) {
  auto running = std::find_if(m_Running.begin(), m_Running.end(), [&](const auto& r) { return r.first == &client; });
  if (running != m_Running.end()) {
    curl_multi_remove_handle(m_Multi, easy);
    m_Running.erase(running);
  }
  std::erase_if(m_Waiting, [&](const auto& w) { return w.first == &client; });
}

void CurlTransfers::Poll() {
  Attach();
  if (m_Running.empty() && m_Waiting.empty()) return;
  // Gathered first and signalled last: a completion that runs at once (no engine) may start
  // or drop requests, and must not do so while the lists are being walked.
  std::vector<std::pair<Client*, std::string>> told = std::move(m_Waiting);
  m_Waiting.clear();
  std::vector<std::pair<Client*, CURLcode>> finished;
  if (m_Offline) {
    for (auto& [client, easy] : m_Running) {
      curl_multi_remove_handle(m_Multi, easy);
      told.emplace_back(client, "offline");
    }
    m_Running.clear();
  } else if (!m_Running.empty()) {
    int running = 0;
    if (CURLMcode performed = curl_multi_perform(m_Multi, &running); performed != CURLM_OK)
      Log::Error(fmt::format("web transfers: {}", curl_multi_strerror(performed)));
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_Multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      CURLcode code = message->data.result;
      auto it = std::find_if(m_Running.begin(), m_Running.end(), [&](const auto& r) { return r.second == easy; });
      curl_multi_remove_handle(m_Multi, easy);
      if (it == m_Running.end()) continue;
      finished.emplace_back(it->first, code);
      m_Running.erase(it);
    }
  }
  std::vector<TaskCompletionSource<void>> done;
  done.reserve(told.size() + finished.size());
  for (auto& [client, why] : told) done.push_back(client->Finish(CURLE_OK, why));
  for (auto& [client, code] : finished) done.push_back(client->Finish(code, {}));
  for (auto& completion : done) completion.TrySetResult();
}

void CurlTransfers::Frame() {
  Poll();
  if (Engine* engine = Engine::CurrentOrNull()) {
    if (engine->RealTime() >= m_NextRouteCheck) UpdateReachability(*engine);
  }
}

void CurlTransfers::UpdateReachability(Engine& engine) {
  m_NextRouteCheck = engine.RealTime() + RouteCheckSeconds;
  bool reachable = !m_Offline && m_Route.Reachable();
  engine.SetInternetReachability(reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                                           : NetworkReachability::NotReachable);
}

void CurlTransfers::SetOffline(bool offline) {
  m_Offline = offline;
  Attach();
  if (Engine* engine = Engine::CurrentOrNull()) UpdateReachability(*engine);
}

void CurlTransfers::SetNetworkRoute(NetworkRoute route) {
  m_Route = std::move(route);
  m_NextRouteCheck = -std::numeric_limits<double>::infinity();
}

bool CurlTransfers::IsLoopbackUrl(const std::string& url) {
  CURLU* parsed = curl_url();
  if (!parsed) return false;
  char* hostPart = nullptr;
  bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &hostPart, 0) == CURLUE_OK;
  std::string host = ok && hostPart ? hostPart : "";
  curl_free(hostPart);
  curl_url_cleanup(parsed);
  if (host.empty()) return false;
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  if (host == "localhost") return true;
  if (host.front() == '[' && host.back() == ']') {
    in6_addr v6{};
    return inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &v6) == 1 &&
           std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
  }
  in_addr v4{};
  return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace platform
