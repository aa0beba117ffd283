#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace collector {

/// Which web origins may read the analytics answers, and the CORS headers that say so. Tokens
/// travel in a bearer header, never in a cookie, so nothing here ever allows credentials.
class CorsPolicy {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  /// `origins`: exact origins (`scheme://host[:port]`, as a browser sends them) or `*` for any;
  /// none allows any. Throws std::invalid_argument naming the first malformed one.
  explicit CorsPolicy(const std::vector<std::string>& origins = {});

  /// The headers of an answer to a request carrying `origin` ("" for none), errors included.
  Headers ForAnswer(std::string_view origin) const;
  /// The whole of the headers of a 204 answering a preflight `OPTIONS` from `origin`; for an
  /// origin not allowed, only `Vary`, which the browser takes as a refusal.
  Headers ForPreflight(std::string_view origin) const;

 private:
  /// What Access-Control-Allow-Origin says to `origin`; "" when nothing may be said.
  std::string AllowedOrigin(std::string_view origin) const;

  bool m_AnyOrigin = true;
  std::vector<std::string> m_Origins;  // lower case
};

}  // namespace collector
