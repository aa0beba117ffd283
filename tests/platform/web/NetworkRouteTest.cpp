/*
 * Checks how the routing tables that Linux keeps as text are read to decide whether the network
 * can be reached. Two parsers take the IPv4 and IPv6 tables as strings, so the tests can feed them
 * rows directly; the last test goes through files, where a default route in either table is
 * enough. A default route counts when it is up, does not reject, and is not on the loopback
 * device.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/web/NetworkRoute.h"

namespace {

using platform::NetworkRoute;

constexpr const char* Heading = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(NetworkRoute, Ipv4DefaultRoutes) {
  // Numbers in the rows are hex. Flags 0003 are up (1) plus gateway (2), 0002 lacks the up bit,
  // and 0201 is up but rejecting. Destination and mask must both be zero: a mask of 000000FF
  // covers one block of addresses, not everything. A row that ends before its mask cannot be
  // judged and does not count.
  struct Case {
    const char* name;
    std::string rows;
    bool reachable;
  } cases[] = {
      {"gateway on eth0", "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", true},
      {"device route, no gateway", "wwan0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", true},
      {"after a local subnet", "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                               "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n", true},
      {"no line end", "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0", true},
      {"spaces and CRLF", "eth0 00000000 010200C0 0003 0 0 0 00000000 0 0 0\r\n", true},
      {"only a local subnet", "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false},
      {"loopback", "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"down", "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"reject", "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"zero destination, narrow mask", "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t000000FF\t0\t0\t0\n", false},
      {"cut short", "eth0\t00000000\t010200C0\t0003\n", false},
      {"flags not hex", "eth0\t00000000\t010200C0\tzz\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"nothing", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NetworkRoute::HasDefaultRouteV4(Heading + c.rows), c.reachable) << c.name;
    // Without a heading the first line is already a route, so a parser that always skips one line
    // would miss it.
    EXPECT_EQ(NetworkRoute::HasDefaultRouteV4(c.rows), c.reachable) << c.name << " (no heading)";
  }
  // The heading itself must not pass for a route.
  EXPECT_FALSE(NetworkRoute::HasDefaultRouteV4(Heading));
}

TEST(NetworkRoute, Ipv6DefaultRoutes) {
  // An IPv6 address is written as 32 hex digits without colons.
  const std::string zero(32, '0');
  // Builds a row in the table's field order: destination, prefix length, source, source prefix,
  // next hop, three counters, flags, device. The run of spaces before the device makes sure that
  // fields are split on any amount of space.
  auto row = [&](const std::string& dest, const char* prefix, const char* flags, const char* iface) {
    return dest + " " + prefix + " " + zero + " 00 fd000000000000000000000000000001 00000400 00000002 00000000 " + flags +
           "     " + iface + "\n";
  };
  // The prefix length is hex too, and only 00 with a zero address is a default: "80" is a single
  // address. The rejecting row on eth0 tests the flag by itself, while the one on lo fails on both
  // counts. In "among others" the good row comes last, so unfit rows must not end the search.
  struct Case {
    const char* name;
    std::string table;
    bool reachable;
  } cases[] = {
      {"default via eth0", row(zero, "00", "00000003", "eth0"), true},
      {"unreachable default on lo", row(zero, "00", "00200200", "lo"), false},
      {"rejecting default", row(zero, "00", "00000201", "eth0"), false},
      {"down", row(zero, "00", "00000002", "eth0"), false},
      {"a prefix, not a default", row("fd000000000000000000000000000000", "40", "00000001", "eth0"), false},
      {"zero address, long prefix", row(zero, "80", "00000001", "eth0"), false},
      {"among others", row("fe800000000000000000000000000000", "40", "00000001", "eth0") +
                           row(zero, "00", "00200200", "lo") + row(zero, "00", "00000003", "eth0"), true},
      {"cut short", zero + " 00 " + zero + "\n", false},
      {"nothing", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NetworkRoute::HasDefaultRouteV6(c.table), c.reachable) << c.name;
}

TEST(NetworkRoute, ReadsEitherFileAndTakesAMissingOneAsEmpty) {
  // The process id keeps test runs at the same time out of each other's files.
  auto dir = std::filesystem::temp_directory_path() / ("rollhop-route-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary that closes at the end of the statement, so the row is on disk
  // before it is read.
  std::ofstream(dir / "v4") << Heading << "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  std::ofstream(dir / "v6") << std::string(32, '0') << " 00 " << std::string(32, '0') << " 00 " << std::string(32, '0')
                            << " 00000400 00000002 00000000 00000003 eth0\n";
  std::ofstream(dir / "empty") << "";
  // A missing file must neither throw nor hide the route found in the other one.
  EXPECT_TRUE(NetworkRoute(dir / "v4", dir / "missing").Reachable());
  EXPECT_TRUE(NetworkRoute(dir / "missing", dir / "v6").Reachable());
  EXPECT_FALSE(NetworkRoute(dir / "empty", dir / "empty").Reachable());
  EXPECT_FALSE(NetworkRoute(dir / "missing", dir / "missing").Reachable());
  std::filesystem::remove_all(dir);
}

}  // namespace
