// Feeds arbitrary bytes to the collector's request checks: the first line as the Session,
// Authorization and path segment values, the rest as an event batch. They must never crash,
// and a batch that is accepted must hold only what the limits allow and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "collector/Validation.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t newline = input.find('\n');
  std::string_view header = input.substr(0, newline);
  std::string_view body = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  if (collector::IsValidSession(header)) Check(header.size() == 36);
  if (collector::IsValidSegment(header)) Check(!header.empty() && header.size() <= 64);
  std::string_view token = collector::BearerToken(header);
  Check(token.empty() || (token.data() >= header.data() && token.data() + token.size() <= header.data() + header.size()));
  (void)collector::IsJsonContentType(header);

  collector::EventLimits limits;
  limits.maxEvents = 8;
  limits.maxParams = 4;
  limits.maxNameLength = 8;
  limits.maxStringLength = 16;
  collector::BatchResult batch = collector::ParseEventBatch(body, limits);
  if (batch.error) {
    Check(batch.events.empty() && !batch.error->empty());
    return 0;
  }
  Check(batch.events.size() <= limits.maxEvents);
  for (const collector::Event& event : batch.events) {
    Check(!event.name.empty() && CodePoints(event.name) <= limits.maxNameLength);
    Check(event.gameTimeMinutes >= 0);
    auto params = nlohmann::json::parse(event.paramsJson, nullptr, false);
    Check(params.is_array() && params.size() <= limits.maxParams);
    for (const auto& p : params) {
      Check(p.size() == 2 && p.at("name").is_string());
      const auto& value = p.at("value");
      Check(value.is_string() || value.is_number() || value.is_boolean());
      if (value.is_string()) Check(CodePoints(value.get<std::string>()) <= limits.maxStringLength);
    }
  }
  return 0;
}
