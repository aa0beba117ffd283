#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace game::analytics {

/// An absolute URI with RFC 3986 reference resolution, enough to derive the collector's URLs
/// from its configured endpoint.
class Uri {
 public:
  Uri() = default;
  /// Splits text into its components; raises GameError for text that is no absolute URI.
  explicit Uri(std::string_view text);

  /// The target of `reference` taken relative to this URI (RFC 3986, 5.2).
  Uri Resolve(std::string_view reference) const;
  std::string ToString() const;

  const std::string& Scheme() const { return m_Scheme; }
  const std::string& Path() const { return m_Path; }
  const std::optional<std::string>& Query() const { return m_Query; }

  bool operator==(const Uri&) const = default;

 private:
  std::string m_Scheme;
  std::optional<std::string> m_Authority;
  std::string m_Path;
  std::optional<std::string> m_Query;
  std::optional<std::string> m_Fragment;
};

/// Percent-encodes every byte but the unreserved ones (letters, digits, "-._~"), so that the
/// value cannot end a query parameter or a path segment early.
std::string PercentEncode(std::string_view value);

}  // namespace game::analytics
