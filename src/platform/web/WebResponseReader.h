#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Reads one HTTP answer as the transfer hands it over: header lines one at a time (status
/// lines included, one per answer when redirects or interim answers come first) and body
/// chunks. The body is kept up to a cap and never grows past it. No network, no engine: the
/// web layer feeds it from the transfer's callbacks, and the fuzz target feeds it anything.
class WebResponseReader {
 public:
  static constexpr size_t DefaultCap = size_t{8} << 20;

  explicit WebResponseReader(size_t cap = DefaultCap, bool keepBody = true) : m_Cap(cap), m_Keep(keepBody) {}

  /// One header line with or without its line end.
  void HeaderLine(std::string_view line);
  /// A piece of the body; false once the body passes the cap (it is then dropped: nothing
  /// of a body that cannot be kept whole is kept).
  bool BodyChunk(std::string_view data);

  /// The last status line, without its line end ("HTTP/1.1 404 Not Found"); empty if none came.
  const std::string& StatusLine() const { return m_StatusLine; }
  /// The status of the last status line; 0 if none came or it was unreadable.
  int StatusCode() const { return m_StatusCode; }
  bool Overflowed() const { return m_Overflowed; }
  size_t Cap() const { return m_Cap; }
  const std::string& Body() const { return m_Body; }
  std::string TakeBody() { return std::move(m_Body); }
  /// What a failed answer is reported as: the status line, else "HTTP <code>".
  std::string Describe(long code) const;
  /// Why a body was not kept.
  std::string OverflowMessage() const;

  /// The status of a status line ("HTTP/1.1 200 OK", "HTTP/2 404"), or none if it is not one.
  static std::optional<int> ParseStatusLine(std::string_view line);

 private:
  size_t m_Cap;
  bool m_Keep;
  bool m_Overflowed = false;
  bool m_AtBlockStart = true;
  int m_StatusCode = 0;
  std::string m_StatusLine;
  std::string m_Body;
};

}  // namespace platform
