#pragma once
#include <filesystem>
#include <string_view>

namespace platform {

/// Whether the machine has a way out: a default route (IPv4 or IPv6) through an interface
/// other than loopback, read from the kernel's routing tables. It says nothing of whether a
/// given server answers; it tells a machine with no network from one with some.
class NetworkRoute {
 public:
  /// The kernel's tables (/proc/net/route and /proc/net/ipv6_route).
  NetworkRoute();
  /// Tables read from these files instead; a missing file holds no route.
  NetworkRoute(std::filesystem::path ipv4Table, std::filesystem::path ipv6Table);

  /// Reads the tables now.
  bool Reachable() const;

  /// A default route in the text of /proc/net/route.
  static bool HasDefaultRouteV4(std::string_view table);
  /// A default route in the text of /proc/net/ipv6_route.
  static bool HasDefaultRouteV6(std::string_view table);

 private:
  std::filesystem::path m_Ipv4Table;
  std::filesystem::path m_Ipv6Table;
};

}  // namespace platform
