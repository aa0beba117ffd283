#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "collector/SqliteStorage.h"
#include "collector/StaticFiles.h"
#include "collector/testing/RunningCollector.h"
#include "tools/collector/CollectorFixture.h"
#include "CollectorProcess.h"

namespace {

namespace fs = std::filesystem;
using collector_testing::RunningCollector;
using ::testing::HasSubstr;
using ::testing::Not;

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

std::string Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

/// An answer as it came over the wire.
struct RawAnswer {
  int status = 0;
  std::multimap<std::string, std::string> headers;  // names in lower case
  std::string body;

  bool Has(const std::string& name) const { return headers.count(Lower(name)) > 0; }
  std::string Header(const std::string& name) const {
    auto it = headers.find(Lower(name));
    return it == headers.end() ? "" : it->second;
  }
};

/// Sends `target` exactly as given, which httplib's client would re-encode, and reads the answer
/// to the end, which shows whether anything follows the headers.
RawAnswer Exchange(int port, const std::string& method, const std::string& target, const std::string& extraHeaders = "") {
  RawAnswer answer;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  timeval timeout{10, 0};  // a request that hangs the server fails the test instead
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string raw;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders + "\r\n";
    (void)!::write(fd, request.data(), request.size());
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) raw.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  size_t end = raw.find("\r\n\r\n");
  if (raw.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return answer;
  answer.status = std::stoi(raw.substr(9, 3));
  answer.body = raw.substr(end + 4);
  for (size_t line = raw.find("\r\n") + 2; line < end;) {
    size_t next = raw.find("\r\n", line);
    std::string field = raw.substr(line, next - line);
    size_t colon = field.find(':');
    answer.headers.emplace(Lower(field.substr(0, colon)), field.substr(field.find_first_not_of(' ', colon + 1)));
    line = next + 2;
  }
  return answer;
}

std::string Bytes(const std::string& seed, size_t size) {
  std::string out;
  for (size_t i = 0; out.size() < size; ++i) out += seed + std::to_string(i);
  out.resize(size);
  return out;
}

/// A web build in a folder of the test's own, with things beside it that must never be served,
/// and a collector serving it.
class CollectorWeb : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "collector-web-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_Dir = pattern;
    m_Web = m_Dir / "web";
    Write(m_Web / "index.html", "<!doctype html><title>Rollhop</title>");
    Write(m_Web / "rollhop.js", Bytes("js", 3000));
    Write(m_Web / "rollhop.wasm", Bytes("wasm", 200000));  // bigger than one read
    Write(m_Web / "rollhop.data", Bytes("data", 5000));
    for (const char* name : {"manifest.webmanifest", "sw.js", "icon-192.png", "logo.svg", "style.css", "favicon.ico",
                             "notes.txt", "app.json", "LICENSE", "upper.PNG", "rollhop.3fa9c2d1.wasm", "rollhop.3fa9c2d.wasm",
                             "assets/level.txt", "event", "actuator/health", "session/rollhop/1.0"})
      Write(m_Web / name, std::string("content of ") + name);
    // The variants are written after their files, as a build does.
    Write(m_Web / "rollhop.js.gz", "gzip of js");
    Write(m_Web / "rollhop.wasm.gz", Bytes("gz", 90000));
    Write(m_Web / "rollhop.wasm.br", Bytes("br", 80000));
    Write(m_Web / ".env", "SECRET=1");
    Write(m_Web / ".git/config", "secret config");
    Write(m_Dir / "outside/secret.txt", "secret outside");
    fs::create_symlink("../outside/secret.txt", m_Web / "out.txt");
    fs::create_directory_symlink("../outside", m_Web / "outdir");
    fs::create_symlink("rollhop.js", m_Web / "alias.js");
    fs::create_symlink(".env", m_Web / "env.txt");
    ASSERT_EQ(::mkfifo((m_Web / "pipe").c_str(), 0600), 0);
    Start({});
  }
  void TearDown() override {
    // A server thread left waiting on the FIFO would keep the stop waiting; a writer frees it.
    int fd = ::open((m_Web / "pipe").c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    m_Collector.reset();
    fs::remove_all(m_Dir);
  }

  void Start(collector::ServerConfig config) {
    m_Collector.reset();
    config.webDir = m_Web.string();
    m_Collector = std::make_unique<RunningCollector>(config, std::make_unique<collector::SqliteStorage>(m_Dir / "db.sqlite3"));
  }
  httplib::Client Client() const {
    auto client = m_Collector->Client();
    client.set_decompress(false);  // the bytes as sent
    return client;
  }
  RawAnswer Get(const std::string& target, const std::string& headers = "") const {
    return Exchange(m_Collector->Port(), "GET", target, headers);
  }

  fs::path m_Dir;
  fs::path m_Web;
  std::unique_ptr<RunningCollector> m_Collector;
};

TEST_F(CollectorWeb, PathsAreServedOnlyInsideTheFolder) {
  struct Case {
    const char* target;
    int status;
    const char* type = nullptr;  // for a 200
    const char* file = nullptr;  // what a 200 sends, under the folder
  } cases[] = {
      {"/", 200, "text/html; charset=utf-8", "index.html"},
      {"/index.html?v=2#top", 200, "text/html; charset=utf-8", "index.html"},
      {"/rollhop.js", 200, "text/javascript", "rollhop.js"},
      {"/rollhop.wasm", 200, "application/wasm", "rollhop.wasm"},
      {"/rollhop.data", 200, "application/octet-stream", "rollhop.data"},
      {"/manifest.webmanifest", 200, "application/manifest+json", "manifest.webmanifest"},
      {"/sw.js", 200, "text/javascript", "sw.js"},
      {"/icon-192.png", 200, "image/png", "icon-192.png"},
      {"/upper.PNG", 200, "image/png", "upper.PNG"},
      {"/logo.svg", 200, "image/svg+xml", "logo.svg"},
      {"/style.css", 200, "text/css", "style.css"},
      {"/favicon.ico", 200, "image/x-icon", "favicon.ico"},
      {"/notes.txt", 200, "text/plain; charset=utf-8", "notes.txt"},
      {"/app.json", 200, "application/json", "app.json"},
      {"/LICENSE", 200, "application/octet-stream", "LICENSE"},
      {"/rollhop.wasm.gz", 200, "application/octet-stream", "rollhop.wasm.gz"},
      {"/assets/level.txt", 200, "text/plain; charset=utf-8", "assets/level.txt"},
      {"/assets/level%2Etxt", 200, "text/plain; charset=utf-8", "assets/level.txt"},
      {"/alias.js", 200, "text/javascript", "rollhop.js"},  // a symlink that stays inside
      {"/missing.js", 404},
      {"/assets", 404},
      {"/assets/", 404},
      {"/.env", 404},
      {"/%2eenv", 404},
      {"/.git/config", 404},
      {"/env.txt", 404},  // a symlink to a dotfile
      {"/out.txt", 404},  // symlinks that lead out
      {"/outdir/secret.txt", 404},
      {"/pipe", 404},  // must not wait for a writer
      {"/../outside/secret.txt", 400},
      {"/assets/../../outside/secret.txt", 400},
      {"/./index.html", 400},
      {"/%2e%2e/outside/secret.txt", 400},
      {"/%2E%2E%2Foutside%2Fsecret.txt", 400},
      {"/assets%2f..%2f..%2foutside/secret.txt", 400},
      {"/%252e%252e/outside/secret.txt", 404},  // decoded once: a folder named %2e%2e
      {"/..%5coutside%5csecret.txt", 400},
      {"/assets\\level.txt", 400},
      {"/index.html%00.png", 400},
      {"/%zz", 400},
      {"/%2", 400},
      {"//etc/passwd", 400},
      {"/assets//level.txt", 400},
      {"http://127.0.0.1/index.html", 400},
  };
  for (const auto& c : cases) {
    RawAnswer answer = Get(c.target);
    EXPECT_EQ(answer.status, c.status) << c.target << ": " << answer.body;
    EXPECT_EQ(answer.Header("X-Content-Type-Options"), "nosniff") << c.target;
    EXPECT_THAT(answer.body, Not(HasSubstr("secret"))) << c.target;
    if (c.status == 200) {
      EXPECT_EQ(answer.Header("Content-Type"), c.type) << c.target;
      EXPECT_EQ(answer.body, Read(m_Web / c.file)) << c.target;
      EXPECT_EQ(answer.Header("Content-Length"), std::to_string(answer.body.size())) << c.target;
    } else {
      EXPECT_EQ(answer.Header("Content-Type"), "application/json") << c.target;
      EXPECT_TRUE(nlohmann::json::parse(answer.body, nullptr, false).contains("error")) << c.target << ": " << answer.body;
    }
  }
}

TEST_F(CollectorWeb, APrecompressedVariantIsSentWhenAccepted) {
  // Beside its file, but older: left from an earlier build.
  Write(m_Web / "rollhop.data.gz", "stale");
  fs::last_write_time(m_Web / "rollhop.data.gz", fs::last_write_time(m_Web / "rollhop.data") - std::chrono::seconds(10));
  struct Case {
    const char* path;
    const char* acceptEncoding;  // nullptr: none sent
    const char* encoding;        // "" for the plain file
    bool varies;
  } cases[] = {
      {"/rollhop.wasm", "gzip, deflate, br", "br", true},
      {"/rollhop.wasm", "br", "br", true},
      {"/rollhop.wasm", "BR;Q=0.5", "br", true},
      {"/rollhop.wasm", "*", "br", true},
      {"/rollhop.wasm", "gzip", "gzip", true},
      {"/rollhop.wasm", "x-gzip", "gzip", true},
      {"/rollhop.wasm", "gzip, br;q=0", "gzip", true},
      {"/rollhop.wasm", "br;q=0.000, *", "gzip", true},
      {"/rollhop.wasm", "br;q=0, gzip;q=0", "", true},
      {"/rollhop.wasm", "*;q=0", "", true},
      {"/rollhop.wasm", "gzip;q=high", "", true},
      {"/rollhop.wasm", "identity", "", true},
      {"/rollhop.wasm", "", "", true},
      {"/rollhop.wasm", nullptr, "", true},
      {"/rollhop.js", "br, gzip", "gzip", true},
      {"/rollhop.js", "br", "", true},
      {"/icon-192.png", "br, gzip", "", false},
      {"/rollhop.data", "gzip", "", false},
  };
  for (const auto& c : cases) {
    httplib::Headers headers;
    if (c.acceptEncoding) headers.emplace("Accept-Encoding", c.acceptEncoding);
    auto res = Client().Get(c.path, headers);
    std::string label = std::string(c.path) + " with " + (c.acceptEncoding ? c.acceptEncoding : "(none)");
    ASSERT_TRUE(res) << label;
    EXPECT_EQ(res->status, 200) << label;
    std::string suffix = std::string(c.encoding) == "br" ? ".br" : std::string(c.encoding) == "gzip" ? ".gz" : "";
    EXPECT_EQ(res->body, Read(m_Web / (std::string(c.path).substr(1) + suffix))) << label;
    EXPECT_EQ(res->get_header_value("Content-Encoding"), c.encoding) << label;
    EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(res->body.size())) << label;
    EXPECT_EQ(res->get_header_value("Content-Type"), collector::StaticFiles::MediaType(c.path)) << label;
    EXPECT_EQ(res->get_header_value("Vary"), c.varies ? "Accept-Encoding" : "") << label;
  }
  // Two fields mean what one listing both does.
  RawAnswer split = Get("/rollhop.wasm", "Accept-Encoding: gzip\r\nAccept-Encoding: br\r\n");
  EXPECT_EQ(split.Header("Content-Encoding"), "br");
}

TEST_F(CollectorWeb, ETagsRevalidateAndARebuildShowsAtOnce) {
  RawAnswer plain = Get("/rollhop.js");
  RawAnswer gzip = Get("/rollhop.js", "Accept-Encoding: gzip\r\n");
  std::string etag = plain.Header("ETag");
  ASSERT_THAT(etag, ::testing::MatchesRegex("\"[^\"]+\""));  // strong
  EXPECT_NE(gzip.Header("ETag"), etag);

  struct Case {
    std::string ifNoneMatch;
    int status;
  } cases[] = {
      {etag, 304},
      {"W/" + etag, 304},
      {"\"other\", " + etag, 304},
      {"*", 304},
      {"\"other\"", 200},
      {gzip.Header("ETag"), 200},
      {etag.substr(0, etag.size() - 1), 200},
  };
  for (const auto& c : cases) {
    RawAnswer answer = Get("/rollhop.js", "If-None-Match: " + c.ifNoneMatch + "\r\n");
    EXPECT_EQ(answer.status, c.status) << c.ifNoneMatch;
    EXPECT_EQ(answer.Header("ETag"), etag) << c.ifNoneMatch;
    if (c.status == 304) {
      EXPECT_EQ(answer.body, "") << c.ifNoneMatch;
      // A 304 may only claim the length a 200 would have; it claims none.
      EXPECT_FALSE(answer.Has("Content-Length")) << c.ifNoneMatch;
      EXPECT_EQ(answer.Header("Cache-Control"), "no-cache") << c.ifNoneMatch;
      EXPECT_EQ(answer.Header("Vary"), "Accept-Encoding") << c.ifNoneMatch;
    }
  }
  // The gzip variant's own tag revalidates the gzip variant.
  EXPECT_EQ(Get("/rollhop.js", "Accept-Encoding: gzip\r\nIf-None-Match: " + gzip.Header("ETag") + "\r\n").status, 304);

  // A rebuild while serving: the new files are sent, under new tags, without a restart.
  Write(m_Web / "rollhop.js", "rebuilt js");
  Write(m_Web / "rollhop.js.gz", "rebuilt gzip");
  RawAnswer rebuilt = Get("/rollhop.js", "If-None-Match: " + etag + "\r\n");
  EXPECT_EQ(rebuilt.status, 200);
  EXPECT_EQ(rebuilt.body, "rebuilt js");
  EXPECT_NE(rebuilt.Header("ETag"), etag);
  EXPECT_EQ(Get("/rollhop.js", "Accept-Encoding: gzip\r\n").body, "rebuilt gzip");
}

TEST_F(CollectorWeb, HeadSendsTheHeadersOfItsGetAndNoBody) {
  for (const char* acceptEncoding : {"", "Accept-Encoding: br\r\n"}) {
    RawAnswer get = Get("/rollhop.wasm", acceptEncoding);
    RawAnswer head = Exchange(m_Collector->Port(), "HEAD", "/rollhop.wasm", acceptEncoding);
    EXPECT_EQ(head.status, 200) << acceptEncoding;
    EXPECT_EQ(head.body, "") << acceptEncoding;
    for (const char* name : {"Content-Length", "Content-Type", "Content-Encoding", "ETag", "Cache-Control", "Vary"})
      EXPECT_EQ(head.Header(name), get.Header(name)) << name << " " << acceptEncoding;
    EXPECT_EQ(head.Header("Content-Length"), std::to_string(get.body.size())) << acceptEncoding;
  }
  RawAnswer missing = Exchange(m_Collector->Port(), "HEAD", "/missing.js");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "");
}

TEST_F(CollectorWeb, OnlyNamesCarryingAHashAreCachedForGood) {
  EXPECT_EQ(Get("/rollhop.3fa9c2d1.wasm").Header("Cache-Control"), "public, max-age=31536000, immutable");
  for (const char* path : {"/", "/index.html", "/sw.js", "/manifest.webmanifest", "/rollhop.wasm", "/rollhop.3fa9c2d.wasm"}) {
    RawAnswer answer = Get(path);
    EXPECT_EQ(answer.status, 200) << path;
    EXPECT_EQ(answer.Header("Cache-Control"), "no-cache") << path;
    EXPECT_FALSE(answer.Has("Service-Worker-Allowed")) << path;  // sw.js at the root needs none
  }
  struct Case {
    const char* name;
    bool hashed;
  } names[] = {
      {"rollhop.3fa9c2d1.wasm", true}, {"app.DEADBEEF00.js", true},   {"a.b.0123456789abcdef.c", true},
      {"rollhop.3fa9c2d.wasm", false}, {"rollhop.3fa9c2dz.wasm", false}, {"rollhop.3fa9c2d1", false},
      {"3fa9c2d1.wasm", false},        {"rollhop.wasm", false},          {"icon-12345678.png", false},
  };
  for (const auto& c : names) EXPECT_EQ(collector::StaticFiles::IsContentHashed(c.name), c.hashed) << c.name;
}

TEST_F(CollectorWeb, OtherMethodsOnFilesAre405) {
  auto client = Client();
  std::vector<std::pair<const char*, httplib::Result>> answers;
  answers.emplace_back("POST", client.Post("/index.html", "x", "text/plain"));
  answers.emplace_back("PUT", client.Put("/index.html", "x", "text/plain"));
  answers.emplace_back("PATCH", client.Patch("/rollhop.wasm", "x", "text/plain"));
  answers.emplace_back("DELETE", client.Delete("/index.html"));
  answers.emplace_back("OPTIONS", client.Options("/missing.js"));
  for (auto& [method, res] : answers) {
    ASSERT_TRUE(res) << method;
    EXPECT_EQ(res->status, 405) << method;
    EXPECT_EQ(res->get_header_value("Allow"), "GET, HEAD") << method;
  }
  EXPECT_EQ(Read(m_Web / "index.html"), "<!doctype html><title>Rollhop</title>");
}

TEST_F(CollectorWeb, TheAnalyticsKeepTheirAnswersBesideTheFiles) {
  // The folder holds files named like the analytics' paths; the analytics answer them.
  auto client = Client();
  std::string token = m_Collector->NewToken("/session/rollhop/1.0");
  EXPECT_EQ(token.size(), 64u);
  auto stored = collector_testing::PostEvents(m_Collector->Client(), token, collector_testing::OneEvent().dump(), {{"Origin", "https://game.example"}});
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->status, 200);
  EXPECT_EQ(nlohmann::json::parse(stored->body), nlohmann::json({{"stored", 1}}));
  EXPECT_EQ(stored->get_header_value("Access-Control-Allow-Origin"), "*");
  auto health = client.Get("/actuator/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(nlohmann::json::parse(health->body), nlohmann::json({{"status", "UP"}}));
  for (const char* path : {"/event", "/session/rollhop/1.0", "/actuator/health2"}) {
    auto res = client.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
    EXPECT_THAT(res->body, Not(HasSubstr("content of"))) << path;
  }
  // Files are for this origin's pages; CORS is the analytics' alone.
  auto page = client.Get("/", {{"Origin", "https://game.example"}});
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->has_header("Access-Control-Allow-Origin"));

  // Without a folder, nothing is served besides the analytics.
  RunningCollector bare({}, std::make_unique<collector::SqliteStorage>(m_Dir / "bare.sqlite3"));
  for (const char* path : {"/", "/index.html"}) {
    auto res = bare.Client().Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
  }
}

TEST_F(CollectorWeb, AFolderThatCannotBeServedIsAStartupError) {
  Write(m_Dir / "empty/readme.txt", "no index");
  Write(m_Dir / "plain-file", "not a folder");
  for (const fs::path& dir : {m_Dir / "missing", m_Dir / "empty", m_Dir / "plain-file"}) {
    collector::ServerConfig config;
    config.webDir = dir.string();
    collector::SqliteStorage storage(m_Dir / "other.sqlite3");
    try {
      collector::CollectorServer server(config, storage);
      ADD_FAILURE() << dir << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(dir.string()));
    }
    // The program says so before it opens, or creates, a database.
    auto db = m_Dir / "never.sqlite3";
    auto err = m_Dir / "err.txt";
    std::string command = std::string(ROLLHOP_COLLECTOR_BIN) + " --port 0 --db " + db.string() + " --web " + dir.string() + " 2>" + err.string();
    EXPECT_NE(std::system(command.c_str()), 0) << command;
    EXPECT_THAT(Read(err), HasSubstr(dir.string())) << command;
    EXPECT_FALSE(fs::exists(db)) << command;
  }
}

// The program's own flags reach the server.
TEST_F(CollectorWeb, TheProgramServesItsFolderAndItsOrigins) {
  int port = collector_testing::FreePort();
  ASSERT_GT(port, 0);
  std::string portText = std::to_string(port);
  std::string db = (m_Dir / "program.sqlite3").string();
  std::string web = m_Web.string();
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::execl(ROLLHOP_COLLECTOR_BIN, ROLLHOP_COLLECTOR_BIN, "--port", portText.c_str(), "--db", db.c_str(), "--web", web.c_str(),
            "--cors-origin", "https://game.example", "--cors-origin", "http://localhost:8080", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  EXPECT_TRUE(collector_testing::WaitUntilUp(port));
  RawAnswer page = Exchange(port, "GET", "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, Read(m_Web / "index.html"));
  for (const char* origin : {"https://game.example", "http://localhost:8080"}) {
    RawAnswer preflight = Exchange(port, "OPTIONS", "/event", std::string("Origin: ") + origin + "\r\nAccess-Control-Request-Method: POST\r\n");
    EXPECT_EQ(preflight.status, 204) << origin;
    EXPECT_EQ(preflight.Header("Access-Control-Allow-Origin"), origin);
  }
  RawAnswer other = Exchange(port, "OPTIONS", "/event", "Origin: https://other.example\r\nAccess-Control-Request-Method: POST\r\n");
  EXPECT_FALSE(other.Has("Access-Control-Allow-Origin"));
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
