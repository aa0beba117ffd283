#include "platform/web/WebResponseReader.h"

#include <fmt/format.h>

namespace platform {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
  return line;
}

}  // namespace

std::optional<int> WebResponseReader::ParseStatusLine(std::string_view line) {
  line = TrimLineEnd(line);
  if (!line.starts_with("HTTP/")) return std::nullopt;
  size_t space = line.find(' ');
  if (space == std::string_view::npos || space == 5) return std::nullopt;  // a version must be there
  std::string_view rest = line.substr(space + 1);
  if (rest.size() < 3 || !IsDigit(rest[0]) || !IsDigit(rest[1]) || !IsDigit(rest[2])) return std::nullopt;
  if (rest.size() > 3 && rest[3] != ' ') return std::nullopt;
  return (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
}

void WebResponseReader::HeaderLine(std::string_view line) {
  // Only the first line of a block is a status line; a header that looks like one is not.
  bool first = m_AtBlockStart;
  m_AtBlockStart = TrimLineEnd(line).empty();
  if (!first) return;
  auto code = ParseStatusLine(line);
  if (!code) return;
  // A later answer (after a redirect or an interim 1xx) replaces the earlier one whole.
  m_StatusCode = *code;
  m_StatusLine = TrimLineEnd(line);
  m_Body.clear();
  m_Overflowed = false;
}

bool WebResponseReader::BodyChunk(std::string_view data) {
  if (!m_Keep) return true;
  if (m_Overflowed) return false;
  if (data.size() > m_Cap - m_Body.size()) {
    m_Overflowed = true;
    std::string().swap(m_Body);
    return false;
  }
  if (m_Keep) m_Body.append(data);
  return true;
}

std::string WebResponseReader::Describe(long code) const {
  if (!m_StatusLine.empty() && m_StatusCode == code) return m_StatusLine;
  return fmt::format("HTTP {}", code);
}

std::string WebResponseReader::OverflowMessage() const {
  return fmt::format("the response is larger than {} bytes", m_Cap);
}

}  // namespace platform
