// rollhop-collector: serves the analytics protocol over SQLite or PostgreSQL, or writes the level report.
#include <pthread.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "collector/CollectorServer.h"
#include "collector/PostgresStorage.h"
#include "collector/Report.h"
#include "collector/SqliteStorage.h"
#include "collector/StaticFiles.h"

namespace {

std::unique_ptr<collector::Storage> OpenStorage(const std::string& db) {
  if (collector::IsPostgresUri(db)) return std::make_unique<collector::PostgresStorage>(db);
  return std::make_unique<collector::SqliteStorage>(db);
}

int Serve(const collector::ServerConfig& config, const std::string& db) {
  // Signals go to one waiting thread, not to whichever server thread they land on.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  auto storage = OpenStorage(db);
  collector::CollectorServer server(config, *storage);
  int port = server.Bind();
  std::fprintf(stderr, "rollhop-collector: listening on %s:%d, database %s\n", config.host.c_str(), port,
               collector::RedactedUri(db).c_str());
  if (!config.webDir.empty()) std::fprintf(stderr, "rollhop-collector: serving the files of %s\n", config.webDir.c_str());

  std::atomic<bool> signalled = false;
  std::atomic<bool> finished = false;
  std::thread waiter([&] {
    int received = 0;
    sigwait(&signals, &received);
    signalled = true;
    if (finished) return;
    std::fprintf(stderr, "rollhop-collector: stopping\n");
    // A stop before the server is serving is lost, so it is repeated until Run returns.
    while (!finished) {
      server.Stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  bool served = server.Run();
  finished = true;
  // Run also ends on a listening failure; the waiter must still be released.
  if (!signalled) pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  if (!served) {
    std::fprintf(stderr, "rollhop-collector: the server failed to listen\n");
    return 1;
  }
  return 0;
}

int Report(const std::string& db, const std::string& out) {
  // Opening creates a missing file, and a mistyped name would report on nothing.
  if (!collector::IsPostgresUri(db) && !std::filesystem::exists(db)) throw std::runtime_error("no database " + db);
  auto storage = OpenStorage(db);
  std::ofstream file(out, std::ios::binary);
  file << collector::RenderReportHtml(collector::BuildLevelStats(*storage));
  file.close();
  if (!file) throw std::runtime_error("cannot write " + out);
  std::fprintf(stderr, "rollhop-collector: wrote %s\n", out.c_str());
  return 0;
}

// A check run while the command line is read, before a database is opened or created: what
// `make` throws for the value is the message.
template <typename Make>
CLI::Validator Makes(Make make, const char* what) {
  return CLI::Validator(
      [make](std::string& value) -> std::string {
        try {
          make(value);
          return "";
        } catch (const std::exception& e) {
          return e.what();
        }
      },
      what);
}

}  // namespace

constexpr const char* DbHelp = "SQLite database file, or postgresql://user:password@host/database";

int main(int argc, char** argv) {
  CLI::App app{"Rollhop analytics collector"};
  collector::ServerConfig config;
  std::string db = "rollhop-collector.sqlite3";
  app.add_option("--port", config.port, "port to listen on (0: any free one)")->capture_default_str()->check(CLI::Range(0, 65535));
  app.add_option("--host", config.host, "address to listen on")->capture_default_str();
  app.add_option("--db", db, DbHelp)->capture_default_str();
  app.add_option("--body-limit", config.bodyLimit, "largest request body in bytes")->capture_default_str()->check(CLI::PositiveNumber);
  app.add_option("--web", config.webDir, "folder of the web build to serve on the other paths")
      ->check(Makes([](const std::string& dir) { collector::StaticFiles{dir}; }, "DIR"));
  app.add_option("--cors-origin", config.corsOrigins, "origin allowed to call the analytics from a browser; repeatable, * for any (the default)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->check(Makes([](const std::string& origin) { collector::CorsPolicy{{origin}}; }, "ORIGIN"));
  double rate = config.rate;
  app.add_option("--rate", rate, "event requests a second per token; bursts of twice as many")->capture_default_str()->check(CLI::PositiveNumber);

  auto* report = app.add_subcommand("report", "write the per-level HTML report");
  std::string out = "report.html";
  report->add_option("--db", db, DbHelp)->required();
  report->add_option("--out", out, "HTML file to write")->capture_default_str();

  CLI11_PARSE(app, argc, argv);
  config.rate = rate;
  config.burst = 2 * rate;
  try {
    if (*report) return Report(db, out);
    return Serve(config, db);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rollhop-collector: %s\n", e.what());
    return 1;
  }
}
