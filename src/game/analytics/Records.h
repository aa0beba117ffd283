#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json/JsonFwd.h"

namespace game::analytics {

/// Written JSON keeps members in the order they were added; the collector reads them so.
using OrderedJson = nlohmann::ordered_json;

/// A float widened through its shortest decimal text, so that 1.1f is written 1.1 and not
/// 1.100000023841858; a whole value still keeps its decimal place (2.0).
OrderedJson JsonFloat(float value);

class AnalyticsSettings {
 public:
  static constexpr int32_t DefaultMaxQueuedEvents = 10000;

  AnalyticsSettings(std::string game, std::string version, std::string endpoint, int32_t eventBatchSize,
                    int32_t sendDelaySec, bool debugMode, int32_t maxQueuedEvents = DefaultMaxQueuedEvents);

  /// The six values in the constructor's order.
  std::tuple<std::string, std::string, std::string, int32_t, int32_t, bool> Deconstruct() const;

  const std::string& game() const { return m_Game; }
  const std::string& version() const { return m_Version; }
  const std::string& endpoint() const { return m_Endpoint; }
  int32_t eventBatchSize() const { return m_EventBatchSize; }
  int32_t sendDelaySec() const { return m_SendDelaySec; }
  bool debugMode() const { return m_DebugMode; }
  /// Most events kept while the collector cannot be reached; past it the oldest go.
  int32_t maxQueuedEvents() const { return m_MaxQueuedEvents; }

 private:
  std::string m_Game, m_Version, m_Endpoint;
  int32_t m_EventBatchSize, m_SendDelaySec;
  bool m_DebugMode;
  int32_t m_MaxQueuedEvents;
};

class Parameter {
 public:
  Parameter(std::string name, std::string value);
  Parameter(std::string name, const char* value);
  Parameter(std::string name, int32_t value);
  Parameter(std::string name, bool value);
  Parameter(std::string name, float value);
  Parameter(std::string name, OrderedJson value);

  const std::string& name() const { return m_Name; }
  const OrderedJson& value() const { return m_Value; }
  OrderedJson ToJson() const;
  bool operator==(const Parameter&) const = default;

 private:
  std::string m_Name;
  OrderedJson m_Value;
};

class EventData {
 public:
  EventData(std::string event, std::vector<Parameter> params, float gameTimeMinutes);

  const std::string& event() const { return m_Event; }
  const std::vector<Parameter>& params() const { return m_Params; }
  float gameTimeMinutes() const { return m_GameTimeMinutes; }
  OrderedJson ToJson() const;
  bool operator==(const EventData&) const = default;

 private:
  std::string m_Event;
  std::vector<Parameter> m_Params;
  float m_GameTimeMinutes;
};

class Token {
 public:
  explicit Token(std::string token) : m_Token(std::move(token)) {}
  const std::string& token() const { return m_Token; }
  /// Throws when the answer carries no string "token" (letter case aside), or one that is not
  /// Sendable.
  static Token FromJson(const platform::Json& json);
  /// Whether it can go in a header: a line break or NUL would be refused by every request
  /// that carries it, and the pipeline would send nothing again.
  static bool Sendable(std::string_view token);

 private:
  std::string m_Token;
};

class ActuatorHealth {
 public:
  explicit ActuatorHealth(std::string status) : m_Status(std::move(status)) {}
  const std::string& status() const { return m_Status; }
  /// A missing "status" reads as empty, which is not up.
  static ActuatorHealth FromJson(const platform::Json& json);

 private:
  std::string m_Status;
};

/// The events body: an array of the events in order.
OrderedJson ToJson(const std::vector<EventData>& events);

}  // namespace game::analytics
