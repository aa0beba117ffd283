#include "collector/CollectorServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>

#include "collector/StaticFiles.h"
#include "collector/Token.h"

namespace collector {

namespace {

using nlohmann::json;

constexpr const char* SessionPath = R"(/session/([^/]*)/([^/]*))";
constexpr const char* AnyPath = R"([\s\S]*)";

// The analytics' own paths: never a file, and the only ones CORS opens to other origins.
bool IsApiPath(const std::string& path) {
  return path == "/event" || path.starts_with("/session/") || path.starts_with("/actuator/");
}

// Repeated fields mean what one field holding their values joined by commas does.
std::string Joined(const httplib::Request& req, const char* name) {
  std::string joined;
  auto [begin, end] = req.headers.equal_range(name);
  for (auto it = begin; it != end; ++it) {
    if (!joined.empty()) joined += ", ";
    joined += it->second;
  }
  return joined;
}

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
    : m_Config(config),
      m_Storage(storage),
      m_Limiter(config.rate, config.burst),
      m_Cors(config.corsOrigins),
      m_Files(config.webDir.empty() ? nullptr : std::make_unique<StaticFiles>(config.webDir)),
      m_Server(std::make_unique<Listener>()) {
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

void CollectorServer::ServeFile(const httplib::Request& req, httplib::Response& res) const {
  // The analytics' paths keep the answer they had without files: not found.
  if (IsApiPath(req.path)) {
    res.status = 404;
    return;
  }
  // httplib would cut the content to a requested Range yet keep the 200; ranges are not offered.
  const_cast<httplib::Request&>(req).ranges.clear();
  std::string acceptEncoding = Joined(req, "Accept-Encoding");
  std::string ifNoneMatch = Joined(req, "If-None-Match");
  StaticAnswer answer = m_Files->Answer({req.method, req.target, acceptEncoding, ifNoneMatch});
  res.status = answer.status;
  for (const auto& [name, value] : answer.headers) res.set_header(name, value);
  if (!answer.body.empty()) return res.set_content(answer.body, answer.contentType);
  if (answer.contentType.empty()) return;  // a 304
  if (req.method == "HEAD" || answer.contentLength == 0) {
    res.set_header("Content-Type", answer.contentType);
    res.set_header("Content-Length", std::to_string(answer.contentLength));
    return;
  }
  // Streamed, not set as the body: httplib would compress a text body once more.
  res.set_content_provider(answer.contentLength, answer.contentType,
                           [file = answer.file](size_t offset, size_t length, httplib::DataSink& sink) {
                             char buffer[64 * 1024];
                             ssize_t n = file->ReadAt(offset, buffer, std::min(length, sizeof buffer));
                             // A file cut short meanwhile ends the answer early rather than pad it.
                             return n > 0 && sink.write(buffer, static_cast<size_t>(n));
                           });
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

  m_Server->Options(AnyPath, [this](const httplib::Request& req, httplib::Response& res) {
    if (IsApiPath(req.path)) {
      res.status = 204;
      for (const auto& [name, value] : m_Cors.ForPreflight(req.get_header_value("Origin"))) res.set_header(name, value);
    } else if (m_Files) {
      ServeFile(req, res);
    } else {
      res.status = 404;
    }
  });
  // Every analytics answer says which origins may read it, refusals and failures too, so that a
  // game on another origin learns why it was refused.
  m_Server->set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (IsApiPath(req.path) && req.method != "OPTIONS") {
      for (const auto& [name, value] : m_Cors.ForAnswer(req.get_header_value("Origin"))) res.set_header(name, value);
    }
    // httplib gives every empty answer a length of 0, which a 204 must not carry nor a 304 claim.
    if (res.status == 204 || res.status == 304) res.headers.erase("Content-Length");
  });

  // Registered after the analytics' routes, which are matched first; every method, so that the
  // others are answered 405 rather than 404.
  if (m_Files) {
    auto serve = [this](const httplib::Request& req, httplib::Response& res) { ServeFile(req, res); };
    m_Server->Get(AnyPath, serve);
    m_Server->Post(AnyPath, serve);
    m_Server->Put(AnyPath, serve);
    m_Server->Delete(AnyPath, serve);
    m_Server->Patch(AnyPath, serve);
  }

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
