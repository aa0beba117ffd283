// Feeds arbitrary bytes to the analytics client as the body of the collector's session and
// health answers, read as the client reads them: they must never crash or throw anything but
// a std::exception, and a token that is read must be one that can be sent back in a header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>

#include "game/analytics/Records.h"
#include "game/analytics/WebClient.h"

namespace {

using namespace game::analytics;

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  platform::Json json;
  try {
    json = ParseAnswer(body, "answer");
  } catch (const std::exception&) {
    return 0;
  }
  if (body.empty()) Check(json.is_null());

  try {
    std::optional<Token> token = AnswerAs<Token>(json);
    Check(token.has_value() != json.is_null());
    if (token) Check(Token::Sendable(token->token()));
  } catch (const std::exception&) {
    Check(!json.is_null());
  }

  // Health is read leniently: any JSON at all is an answer, up or not.
  std::optional<ActuatorHealth> health = AnswerAs<ActuatorHealth>(json);
  Check(health.has_value() != json.is_null());
  return 0;
}
