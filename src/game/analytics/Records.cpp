/*
 * Defines the values the analytics pipeline works with and their JSON forms. Settings are plain
 * storage. Outgoing data nests: an event writes its parameters, and the free ToJson writes a batch
 * of events as one array. Incoming answers become a Token or an ActuatorHealth; a bad token
 * throws, while a bad health answer merely reads as empty.
 */
#include "game/analytics/Records.h"

#include <fmt/format.h>

#include <stdexcept>
#include "platform/json/Json.h"

namespace game::analytics {

// NaN and infinity survive the trip through text as doubles, and the JSON library writes such
// values as null.
OrderedJson JsonFloat(float value) { return std::stod(fmt::format("{}", value)); }

AnalyticsSettings::AnalyticsSettings(std::string game, std::string version, std::string endpoint,
                                     int32_t eventBatchSize, int32_t sendDelaySec, bool debugMode,
                                     int32_t maxQueuedEvents)
    : m_Game(std::move(game)),
      m_Version(std::move(version)),
      m_Endpoint(std::move(endpoint)),
      m_EventBatchSize(eventBatchSize),
      m_SendDelaySec(sendDelaySec),
      m_DebugMode(debugMode),
      m_MaxQueuedEvents(maxQueuedEvents) {}

// Returns copies of the strings and leaves out m_MaxQueuedEvents, which has its own getter.
std::tuple<std::string, std::string, std::string, int32_t, int32_t, bool> AnalyticsSettings::Deconstruct() const {
  return {m_Game, m_Version, m_Endpoint, m_EventBatchSize, m_SendDelaySec, m_DebugMode};
}

Parameter::Parameter(std::string name, std::string value) : m_Name(std::move(name)), m_Value(std::move(value)) {}
// Without this overload a string literal would pick the bool one, since pointer to bool is a
// standard conversion and beats the one to std::string. The pointer must not be null.
Parameter::Parameter(std::string name, const char* value) : m_Name(std::move(name)), m_Value(std::string(value)) {}
Parameter::Parameter(std::string name, int32_t value) : m_Name(std::move(name)), m_Value(value) {}
Parameter::Parameter(std::string name, bool value) : m_Name(std::move(name)), m_Value(value) {}
Parameter::Parameter(std::string name, float value) : m_Name(std::move(name)), m_Value(JsonFloat(value)) {}
Parameter::Parameter(std::string name, OrderedJson value) : m_Name(std::move(name)), m_Value(std::move(value)) {}

// An index of 3 becomes {"name":"level_idx","value":3}.
OrderedJson Parameter::ToJson() const {
  OrderedJson j = OrderedJson::object();
  j["name"] = m_Name;
  j["value"] = m_Value;
  return j;
}

EventData::EventData(std::string event, std::vector<Parameter> params, float gameTimeMinutes)
    : m_Event(std::move(event)), m_Params(std::move(params)), m_GameTimeMinutes(gameTimeMinutes) {}

OrderedJson EventData::ToJson() const {
  OrderedJson j = OrderedJson::object();
  j["event"] = m_Event;
  // Created as an array up front, so an event without parameters writes [] and not null.
  j["params"] = OrderedJson::array();
  for (const auto& p : m_Params) j["params"].push_back(p.ToJson());
  j["gameTimeMinutes"] = JsonFloat(m_GameTimeMinutes);
  return j;
}

OrderedJson ToJson(const std::vector<EventData>& events) {
  // An empty batch is likewise [].
  OrderedJson j = OrderedJson::array();
  for (const auto& e : events) j.push_back(e.ToJson());
  return j;
}

Token Token::FromJson(const platform::Json& json) {
  // An answer that is not an object, null included, skips the lookup and fails with the same error
  // as a missing token.
  const platform::Json* token = json.is_object() ? platform::FindMemberIgnoreCase(json, "token") : nullptr;
  if (!token || !token->is_string()) throw std::runtime_error("the session answer carries no token");
  std::string text = token->get<std::string>();
  // Checked here because the public constructor accepts any text.
  if (!Sendable(text)) throw std::runtime_error("the session answer's token cannot be sent in a header");
  return Token(std::move(text));
}

bool Token::Sendable(std::string_view token) {
  // The length 3 is needed: a view made from the bare literal would end at its NUL and look only
  // for the two line breaks. An empty token passes.
  return token.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

ActuatorHealth ActuatorHealth::FromJson(const platform::Json& json) {
  // An answer that is not an object, and a status that is not a string, both end up as the empty
  // status.
  const platform::Json* status = json.is_object() ? platform::FindMemberIgnoreCase(json, "status") : nullptr;
  return ActuatorHealth(status && status->is_string() ? status->get<std::string>() : std::string());
}

}  // namespace game::analytics
