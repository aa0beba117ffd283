#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel : int32_t { Info = 0, Error = 1, Exception = 2 };

struct LogEntry {
  LogLevel level;
  std::string message;
};

/// The engine's log: information, error and exception entries. Entries go to stderr (at or
/// above the minimum level) and to every attached sink; sinks see every entry.
class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  static void Info(std::string_view message);
  static void Error(std::string_view message);
  /// Logs the error with its type and message as an exception entry.
  static void Exception(const std::exception& error);
  static void Exception(std::exception_ptr error);

  static void SetMinimumLevel(LogLevel level);
  static void SetStderr(bool on);
  /// Strings that must never appear in the log; each is replaced by "***" before writing.
  static void AddSecret(std::string secret);
  static void RemoveSecret(const std::string& secret);

  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  static void Write(LogLevel level, std::string_view message);
};

/// Records log entries while it lives; for tests and tools.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return m_Entries; }
  std::vector<std::string> Messages(LogLevel level) const;
  bool Contains(LogLevel level, std::string_view text) const;
  void Clear() { m_Entries.clear(); }

 private:
  int m_Id;
  std::vector<LogEntry> m_Entries;
};

const char* ToString(LogLevel level);

}  // namespace platform
