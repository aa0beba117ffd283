#include "collector/CorsPolicy.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace collector {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// An origin is a scheme, a host and perhaps a port, nothing more: with a path or a trailing
// slash it would never equal what a browser sends, and the mistake would only show as refusals.
bool IsOrigin(std::string_view origin) {
  auto is = [](std::string_view text, auto allowed) {
    return std::all_of(text.begin(), text.end(), [&](char c) { return allowed(static_cast<unsigned char>(c)); });
  };
  size_t separator = origin.find("://");
  if (separator == std::string_view::npos || separator == 0 || !std::isalpha(static_cast<unsigned char>(origin[0]))) return false;
  if (!is(origin.substr(0, separator), [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
    return false;
  std::string_view host = origin.substr(separator + 3);
  size_t hostEnd = host.starts_with('[') ? host.find(']') + 1 : host.find(':');
  if (hostEnd == 0) return false;  // an unclosed bracket
  std::string_view port = hostEnd < host.size() ? host.substr(hostEnd) : std::string_view();
  host = host.substr(0, hostEnd);
  if (!port.empty() && (port.size() < 2 || port.size() > 6 || port[0] != ':' ||
                        !is(port.substr(1), [](unsigned char c) { return std::isdigit(c) != 0; })))
    return false;
  if (host.starts_with('['))
    return host.size() > 2 && is(host.substr(1, host.size() - 2), [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
  return !host.empty() && is(host, [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '.'; });
}

}  // namespace

CorsPolicy::CorsPolicy(const std::vector<std::string>& origins) {
  m_AnyOrigin = origins.empty();
  for (const auto& origin : origins) {
    if (origin == "*") {
      m_AnyOrigin = true;
    } else if (IsOrigin(origin)) {
      m_Origins.push_back(Lower(origin));
    } else {
      throw std::invalid_argument("CORS origin " + origin + ": expected * or scheme://host[:port]");
    }
  }
}

std::string CorsPolicy::AllowedOrigin(std::string_view origin) const {
  if (m_AnyOrigin) return "*";
  std::string lower = Lower(origin);
  if (std::find(m_Origins.begin(), m_Origins.end(), lower) != m_Origins.end()) return std::string(origin);
  return "";
}

CorsPolicy::Headers CorsPolicy::ForAnswer(std::string_view origin) const {
  Headers headers;
  std::string allowed = AllowedOrigin(origin);
  if (!allowed.empty()) headers.emplace_back("Access-Control-Allow-Origin", allowed);
  // The answer names the origin it was asked from, so a cache must keep one per origin.
  if (!m_AnyOrigin) headers.emplace_back("Vary", "Origin");
  return headers;
}

CorsPolicy::Headers CorsPolicy::ForPreflight(std::string_view origin) const {
  Headers headers;
  std::string allowed = AllowedOrigin(origin);
  if (!allowed.empty()) {
    headers.emplace_back("Access-Control-Allow-Origin", allowed);
    headers.emplace_back("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
    headers.emplace_back("Access-Control-Allow-Headers", "Authorization, Content-Type, Session");
    headers.emplace_back("Access-Control-Max-Age", "600");
  }
  headers.emplace_back("Vary", "Origin");
  return headers;
}

}  // namespace collector
