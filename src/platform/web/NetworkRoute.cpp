/*
 * Decides whether the machine has a default route by scanning the kernel's routing tables as text.
 * Each table is read whole, cut into lines and then fields, and tested line by line until one
 * qualifies. The fields are views into the table text, so that text must outlive the scan.
 */
#include "platform/web/NetworkRoute.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

// Route flags shared by both tables (linux/route.h, linux/ipv6_route.h).
constexpr unsigned long RouteUp = 0x0001;
// A reject route refuses the traffic it matches, so it is no way out even when up.
constexpr unsigned long RouteReject = 0x0200;

// Runs of separators count as one and yield no empty fields; a blank line gives an empty list.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The whole text must be hex: "0003" gives 3, while "Flags" stops after the F and fails, as does a
// number too large for the type.
bool Hex(std::string_view text, unsigned long& out) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
  return error == std::errc() && end == text.data() + text.size();
}

bool AllZero(std::string_view hex) { return !hex.empty() && hex.find_first_not_of('0') == std::string_view::npos; }

bool UsableDefault(std::string_view iface, std::string_view flagsText) {
  unsigned long flags = 0;
  if (iface == "lo" || !Hex(flagsText, flags)) return false;
  return (flags & RouteUp) && !(flags & RouteReject);
}

// A last line without a newline is still tested. Blank lines reach the predicate too, so it must
// check the field count before indexing.
template <class F>
bool AnyLine(std::string_view table, F&& isDefault) {
  size_t start = 0;
  while (start < table.size()) {
    size_t end = table.find('\n', start);
    if (end == std::string_view::npos) end = table.size();
    if (isDefault(Fields(table.substr(start, end - start)))) return true;
    start = end + 1;
  }
  return false;
}

// An unreadable file gives empty text, which AnyLine treats as no route. Files under /proc report
// size 0, so the content is streamed to its end instead of sized first.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

NetworkRoute::NetworkRoute() : NetworkRoute("/proc/net/route", "/proc/net/ipv6_route") {}

NetworkRoute::NetworkRoute(std::filesystem::path ipv4Table, std::filesystem::path ipv6Table)
    : m_Ipv4Table(std::move(ipv4Table)), m_Ipv6Table(std::move(ipv6Table)) {}

bool NetworkRoute::Reachable() const {
  return HasDefaultRouteV4(ReadAll(m_Ipv4Table)) || HasDefaultRouteV6(ReadAll(m_Ipv6Table));
}

bool NetworkRoute::HasDefaultRouteV4(std::string_view table) {
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the heading line fails the hex test.
  return AnyLine(table, [](const std::vector<std::string_view>& f) {
    return f.size() >= 8 && f[1].size() == 8 && AllZero(f[1]) && f[7].size() == 8 && AllZero(f[7]) &&
           UsableDefault(f[0], f[3]);
  });
}

bool NetworkRoute::HasDefaultRouteV6(std::string_view table) {
  // Destination PrefixLength Source SourcePrefix NextHop Metric RefCnt Use Flags Iface.
  return AnyLine(table, [](const std::vector<std::string_view>& f) {
    // The interface is the last field here, not the first as in the IPv4 table.
    return f.size() >= 10 && f[0].size() == 32 && AllZero(f[0]) && f[1] == "00" && UsableDefault(f[9], f[8]);
  });
}

}  // namespace platform
