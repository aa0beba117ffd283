#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace collector {

/// Bounds on what one event batch may hold.
struct EventLimits {
  size_t maxEvents = 1000;
  size_t maxParams = 32;
  size_t maxNameLength = 64;     // event and parameter names, in code points
  size_t maxStringLength = 256;  // string parameter values, in code points
};

/// One event as it is stored: its parameters kept as normalised JSON text.
struct Event {
  std::string name;
  std::string paramsJson;
  double gameTimeMinutes = 0;
};

/// A parsed batch, or the reason it was refused, naming the field (`[3].params[0].name: ...`).
struct BatchResult {
  std::vector<Event> events;
  std::optional<std::string> error;
};

/// A game or version path segment: 1–64 characters of [A-Za-z0-9._-].
bool IsValidSegment(std::string_view segment);
/// A lower-case UUID, 8-4-4-4-12 hex digits.
bool IsValidSession(std::string_view session);
/// The media type is application/json, parameters (charset) aside.
bool IsJsonContentType(std::string_view contentType);
/// The token of an `Authorization: Bearer <token>` header; empty if the header is of another kind.
std::string_view BearerToken(std::string_view authorization);

BatchResult ParseEventBatch(std::string_view body, const EventLimits& limits = {});

}  // namespace collector
