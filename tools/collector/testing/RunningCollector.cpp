/*
 * Runs a collector server inside the test's own process: construction binds, starts the serving
 * thread and waits until it runs, and destruction stops the server before joining that thread.
 */
#include "collector/testing/RunningCollector.h"

#include <chrono>
#include <nlohmann/json.hpp>

namespace collector_testing {

namespace {

collector::ServerConfig OnAnyPort(collector::ServerConfig config) {
  config.port = 0;
  return config;
}

}  // namespace

// m_Storage is declared before m_Server, so it exists when the server is given a reference to it
// and outlives the server on destruction.
RunningCollector::RunningCollector(collector::ServerConfig config, std::unique_ptr<collector::Storage> storage)
    : m_Storage(std::move(storage)), m_Server(OnAnyPort(std::move(config)), *m_Storage) {
  // Binding comes before the thread starts, so m_Port is settled before a client needs it.
  m_Port = m_Server.Bind();
  m_Thread = std::thread([this] { m_Server.Run(); });
  // Stop does nothing to a server not yet running, which would then serve for ever.
  while (!m_Server.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RunningCollector::~RunningCollector() {
  m_Server.Stop();
  m_Thread.join();
}

httplib::Client RunningCollector::Client() const {
  httplib::Client client("127.0.0.1", m_Port);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  return client;
}

std::string RunningCollector::NewToken(const std::string& path) const {
  auto res = Client().Post(path);
  if (!res || res->status != 200) return "";
  return nlohmann::json::parse(res->body).at("token").get<std::string>();
}

}  // namespace collector_testing
