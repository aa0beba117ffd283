/*
 * Sends log entries to stderr and to attached sinks, with registered secrets masked first. The
 * Info, Error and Exception calls all end in Write, which masks and prints under one mutex, then
 * calls the sinks after unlocking. Settings, secrets and sinks sit in one shared state that the
 * setters change under the same mutex. LogCapture is itself a sink that stores what it receives.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <typeinfo>

#include <cxxabi.h>

namespace platform {
namespace {

struct LogState {
  std::mutex mutex;
  LogLevel minimum = LogLevel::Info;
  bool toStderr = true;
  int nextId = 1;
  std::map<int, Log::Sink> sinks;
  std::vector<std::string> secrets;
};

LogState& State() {
  static LogState state;
  return state;
}

std::string Redact(std::string text, const std::vector<std::string>& secrets) {
  for (const auto& secret : secrets) {
    // An empty string matches at any position, so the loop below would insert asterisks without
    // end.
    if (secret.empty()) continue;
    // The search resumes past the three inserted asterisks; a secret of "*" would otherwise keep
    // matching its own replacement.
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
      text.replace(at, secret.size(), "***");
  }
  return text;
}

std::string Demangle(const char* name) {
  int status = 0;
  char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string result = status == 0 && out ? out : name;
  // The demangled name is allocated with malloc, so it is copied first and then freed here; free
  // accepts the null of a failed call.
  std::free(out);
  return result;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
  auto& s = State();
  std::map<int, Sink> sinks;
  LogEntry entry{level, {}};
  {
    std::lock_guard lock(s.mutex);
    entry.message = Redact(std::string(message), s.secrets);
    if (s.toStderr && level >= s.minimum)
      std::fprintf(stderr, "[%s] %s\n", ToString(level), entry.message.c_str());
    // Calling a copy outside the lock lets a sink log, or add and remove sinks, without
    // deadlocking on the non-recursive mutex.
    sinks = s.sinks;
  }
  for (auto& [id, sink] : sinks) sink(entry);
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Exception(const std::exception& error) {
  Write(LogLevel::Exception, Demangle(typeid(error).name()) + ": " + error.what());
}

void Log::Exception(std::exception_ptr error) {
  // Rethrowing recovers the stored error's type: standard exceptions go to the overload above,
  // anything else gets a fixed text.
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Exception(e);
  } catch (...) {
    Write(LogLevel::Exception, "unknown exception");
  }
}

void Log::SetMinimumLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minimum = level;
}

void Log::SetStderr(bool on) {
  std::lock_guard lock(State().mutex);
  State().toStderr = on;
}

void Log::AddSecret(std::string secret) {
  std::lock_guard lock(State().mutex);
  State().secrets.push_back(std::move(secret));
}

void Log::RemoveSecret(const std::string& secret) {
  std::lock_guard lock(State().mutex);
  std::erase(State().secrets, secret);
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  // Ids only count up, so a removed sink's id is not handed to the next one.
  int id = State().nextId++;
  State().sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  State().sinks.erase(id);
}

LogCapture::LogCapture() : m_Id(Log::AddSink([this](const LogEntry& e) { m_Entries.push_back(e); })) {}
LogCapture::~LogCapture() { Log::RemoveSink(m_Id); }

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& e : m_Entries)
    if (e.level == level) out.push_back(e.message);
  return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& e : m_Entries)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace platform
