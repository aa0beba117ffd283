#include "collector/CollectorServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>

#include "collector/Token.h"

namespace collector {

namespace {

using nlohmann::json;

constexpr const char* SessionPath = R"(/session/([^/]*)/([^/]*))";

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, std::string_view reason) { Answer(res, status, {{"error", reason}}); }

struct Listener : httplib::Server {
  // httplib queues five connections; more clients than that connecting at once would wait
  // out a second's SYN retry.
  void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

}  // namespace

CollectorServer::CollectorServer(const ServerConfig& config, Storage& storage)
    : m_Config(config), m_Storage(storage), m_Limiter(config.rate, config.burst), m_Server(std::make_unique<Listener>()) {
  m_Server->set_payload_max_length(m_Config.bodyLimit);
  // A stop waits for kept-alive connections, so they are not kept long.
  m_Server->set_keep_alive_timeout(2);
  m_Server->set_read_timeout(10);
  // Headers and body are written apart; without this the answer waits out a delayed ACK.
  m_Server->set_tcp_nodelay(true);
  Routes();
}

CollectorServer::~CollectorServer() = default;

int CollectorServer::Bind() {
  int port = m_Config.port;
  if (port == 0) {
    port = m_Server->bind_to_any_port(m_Config.host);
    if (port <= 0) throw std::runtime_error(fmt::format("cannot listen on {}", m_Config.host));
  } else if (!m_Server->bind_to_port(m_Config.host, port)) {
    throw std::runtime_error(fmt::format("cannot listen on {}:{}", m_Config.host, port));
  }
  static_cast<Listener&>(*m_Server).WidenBacklog();
  return port;
}

bool CollectorServer::Run() { return m_Server->listen_after_bind(); }

void CollectorServer::Stop() { m_Server->stop(); }

bool CollectorServer::Running() const { return m_Server->is_running(); }

void CollectorServer::Session(const std::string& game, const std::string& version, const httplib::Request& req,
                              httplib::Response& res) {
  if (!IsValidSegment(game)) return Refuse(res, 400, "game: expected 1-64 characters of A-Z a-z 0-9 . _ -");
  if (!IsValidSegment(version)) return Refuse(res, 400, "version: expected 1-64 characters of A-Z a-z 0-9 . _ -");
  std::optional<int64_t> player;
  if (req.has_param("oldToken")) {
    if (auto owner = m_Storage.FindToken(Sha256Hex(req.get_param_value("oldToken")))) player = owner->playerId;
  }
  std::string token = NewToken();
  m_Storage.GrantToken(Sha256Hex(token), player, game, version, NowMs());
  Answer(res, 200, {{"token", token}});
}

void CollectorServer::Routes() {
  m_Server->Get("/actuator/health", [this](const httplib::Request&, httplib::Response& res) {
    bool up = m_Storage.Healthy();
    Answer(res, up ? 200 : 503, {{"status", up ? "UP" : "DOWN"}});
  });

  m_Server->Post(SessionPath, [this](const httplib::Request& req, httplib::Response& res) {
    Session(req.matches[1], req.matches[2], req, res);
  });
  // httplib refuses a POST with neither Content-Length nor chunks before routing it, yet a
  // session request has no body to announce; such a request has nothing left to read.
  m_Server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    static const std::regex path(SessionPath);
    std::smatch match;
    if (req.method != "POST" || req.has_header("Content-Length") || req.has_header("Transfer-Encoding") ||
        !std::regex_match(req.path, match, path))
      return httplib::Server::HandlerResponse::Unhandled;
    Session(match[1], match[2], req, res);
    return httplib::Server::HandlerResponse::Handled;
  });

  m_Server->Post("/event", [this](const httplib::Request& req, httplib::Response& res) {
    // The header's copy must outlive the view of its token.
    std::string authorization = req.get_header_value("Authorization");
    std::string_view token = BearerToken(authorization);
    if (token.empty()) return Refuse(res, 401, "Authorization: expected a bearer token");
    std::string hash = Sha256Hex(token);
    auto owner = m_Storage.FindToken(hash);
    if (!owner) return Refuse(res, 401, "Authorization: unknown token");
    if (!m_Limiter.Allow(hash)) return Refuse(res, 429, "too many requests for this token");
    if (!IsJsonContentType(req.get_header_value("Content-Type"))) return Refuse(res, 400, "Content-Type: expected application/json");
    std::string session = req.get_header_value("Session");
    if (!IsValidSession(session)) return Refuse(res, 400, "Session: expected a lower-case UUID");
    BatchResult batch = ParseEventBatch(req.body, m_Config.limits);
    if (batch.error) return Refuse(res, 400, *batch.error);
    m_Storage.StoreEvents(*owner, session, NowMs(), batch.events);
    Answer(res, 200, {{"stored", batch.events.size()}});
  });

  // A failing database answers 503 and is logged; neither names a token.
  m_Server->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "rollhop-collector: %s %s: %s\n", req.method.c_str(), req.path.c_str(), what.c_str());
    Refuse(res, 503, "storage unavailable");
  });
}

}  // namespace collector
