#include "collector/Validation.h"


#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include "collector/Text.h"

namespace collector {

namespace {

using nlohmann::json;

// The parser has checked the UTF-8, so counting lead bytes counts code points.
size_t CodePoints(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// PostgreSQL text cannot hold U+0000, so neither storage is given one.
bool HasNul(const std::string& s) { return s.find('\0') != std::string::npos; }

std::optional<std::string> CheckName(const json& value, const std::string& at, size_t maxLength) {
  if (!value.is_string()) return at + ": expected a string";
  const auto& s = value.get_ref<const std::string&>();
  if (s.empty()) return at + ": expected a non-empty string";
  if (CodePoints(s) > maxLength) return fmt::format("{}: longer than {} characters", at, maxLength);
  if (HasNul(s)) return at + ": contains a NUL character";
  return std::nullopt;
}

}  // namespace

bool IsValidSegment(std::string_view segment) {
  if (segment.empty() || segment.size() > 64) return false;
  return std::all_of(segment.begin(), segment.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
  });
}

bool IsValidSession(std::string_view session) {
  if (session.size() != 36) return false;
  for (size_t i = 0; i < session.size(); ++i) {
    char c = session[i];
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool IsJsonContentType(std::string_view contentType) {
  return Lower(Trim(contentType.substr(0, contentType.find(';')))) == "application/json";
}

std::string_view BearerToken(std::string_view authorization) {
  authorization = Trim(authorization);
  if (authorization.size() < 7 || Lower(authorization.substr(0, 7)) != "bearer ") return {};
  return Trim(authorization.substr(7));
}

BatchResult ParseEventBatch(std::string_view body, const EventLimits& limits) {
  BatchResult result;
  auto fail = [&](std::string reason) {
    result.events.clear();
    result.error = std::move(reason);
    return result;
  };
  json batch = json::parse(body.begin(), body.end(), nullptr, false);
  if (batch.is_discarded()) return fail("body: malformed JSON");
  if (!batch.is_array()) return fail("body: expected an array of events");
  if (batch.size() > limits.maxEvents) return fail(fmt::format("body: more than {} events", limits.maxEvents));

  result.events.reserve(batch.size());
  for (size_t i = 0; i < batch.size(); ++i) {
    const json& item = batch[i];
    std::string at = fmt::format("[{}]", i);
    if (!item.is_object()) return fail(at + ": expected an object");

    auto name = item.find("event");
    if (name == item.end()) return fail(at + ".event: missing");
    if (auto error = CheckName(*name, at + ".event", limits.maxNameLength)) return fail(*error);

    auto time = item.find("gameTimeMinutes");
    if (time == item.end()) return fail(at + ".gameTimeMinutes: missing");
    if (!time->is_number()) return fail(at + ".gameTimeMinutes: expected a number");
    double minutes = time->get<double>();
    if (!(minutes >= 0)) return fail(at + ".gameTimeMinutes: expected a non-negative number");

    auto params = item.find("params");
    if (params == item.end()) return fail(at + ".params: missing");
    if (!params->is_array()) return fail(at + ".params: expected an array");
    if (params->size() > limits.maxParams) return fail(fmt::format("{}.params: more than {} parameters", at, limits.maxParams));

    json kept = json::array();
    for (size_t j = 0; j < params->size(); ++j) {
      const json& param = (*params)[j];
      std::string pat = fmt::format("{}.params[{}]", at, j);
      if (!param.is_object()) return fail(pat + ": expected an object");
      auto pname = param.find("name");
      if (pname == param.end()) return fail(pat + ".name: missing");
      if (auto error = CheckName(*pname, pat + ".name", limits.maxNameLength)) return fail(*error);
      auto value = param.find("value");
      if (value == param.end()) return fail(pat + ".value: missing");
      if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        if (CodePoints(text) > limits.maxStringLength)
          return fail(fmt::format("{}.value: longer than {} characters", pat, limits.maxStringLength));
        if (HasNul(text)) return fail(pat + ".value: contains a NUL character");
      } else if (!value->is_number() && !value->is_boolean()) {
        return fail(pat + ".value: expected a string, integer, bool or number");
      }
      // Only the two known fields are kept, so nothing unasked-for reaches the database.
      kept.push_back({{"name", *pname}, {"value", *value}});
    }
    result.events.push_back({name->get<std::string>(), kept.dump(), minutes});
  }
  return result;
}

}  // namespace collector
