#include "app/PlayScript.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/FlowSession.h"

namespace app {
namespace {

using Json = nlohmann::json;

constexpr double DefaultTimeout = 60;
constexpr double MaxSeconds = 3600;

[[noreturn]] void Bad(const std::string& file, size_t index, const std::string& why) {
  throw std::invalid_argument(fmt::format("{}: step {}: {}", file, index + 1, why));
}

double Seconds(const Json& value, const std::string& file, size_t index, const char* field) {
  if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0 || value.get<double>() > MaxSeconds)
    Bad(file, index, fmt::format("'{}' must be a number of seconds from 0 to {}, not {}", field, MaxSeconds, value.dump()));
  return value.get<double>();
}

std::string Name(const Json& value, const std::string& file, size_t index, const char* field) {
  if (!value.is_string() || value.get<std::string>().empty())
    Bad(file, index, fmt::format("'{}' must be a non-empty text, not {}", field, value.dump()));
  return value.get<std::string>();
}

}  // namespace

std::string ScriptStep::Describe() const {
  switch (kind) {
    case Kind::Wait: return fmt::format("wait {} s", seconds);
    case Kind::Tap: return "tap";
    case Kind::Press: return "press " + name;
    case Kind::WaitForState: return "wait for state " + name;
    case Kind::WaitForEvent: return "wait for event " + name;
    case Kind::AssertState: return "assert state " + name;
    case Kind::Screenshot: return "screenshot " + name;
  }
  return {};
}

std::vector<ScriptStep> ParseScript(std::string_view text, const std::string& file) {
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw std::invalid_argument(fmt::format("{}: not JSON", file));
  if (!doc.is_array()) throw std::invalid_argument(fmt::format("{}: a script is a JSON list of steps", file));
  std::vector<ScriptStep> steps;
  for (size_t i = 0; i < doc.size(); ++i) {
    const Json& item = doc[i];
    if (!item.is_object() || item.size() != 1)
      Bad(file, i, fmt::format("a step is an object with one of wait, tap, press, waitFor, assert, screenshot; not {}",
                               item.dump()));
    const std::string key = item.begin().key();
    const Json& value = item.begin().value();
    ScriptStep step;
    if (key == "wait") {
      step.seconds = Seconds(value, file, i, "wait");
    } else if (key == "tap") {
      if (value != true) Bad(file, i, "'tap' takes true");
      step.kind = ScriptStep::Kind::Tap;
    } else if (key == "press") {
      step.kind = ScriptStep::Kind::Press;
      step.name = Name(value, file, i, "press");
    } else if (key == "assert") {
      step.kind = ScriptStep::Kind::AssertState;
      step.name = Name(value.is_object() && value.contains("state") ? value["state"] : value, file, i, "assert");
    } else if (key == "screenshot") {
      step.kind = ScriptStep::Kind::Screenshot;
      step.name = Name(value, file, i, "screenshot");
      if (!step.name.ends_with(".png")) Bad(file, i, "'screenshot' names a .png file");
    } else if (key == "waitFor") {
      step.kind = ScriptStep::Kind::WaitForState;
      step.seconds = DefaultTimeout;
      if (value.is_string()) {
        step.name = Name(value, file, i, "waitFor");
      } else if (value.is_object()) {
        for (const auto& [field, v] : value.items()) {
          if (field == "state" || field == "event") {
            if (!step.name.empty()) Bad(file, i, "'waitFor' takes a state or an event, not both");
            step.name = Name(v, file, i, field == "state" ? "waitFor.state" : "waitFor.event");
            if (field == "event") step.kind = ScriptStep::Kind::WaitForEvent;
          } else if (field == "timeout") {
            step.seconds = Seconds(v, file, i, "waitFor.timeout");
          } else {
            Bad(file, i, fmt::format("'waitFor' has no field '{}' (state, event, timeout)", field));
          }
        }
        if (step.name.empty()) Bad(file, i, "'waitFor' needs a state or an event");
      } else {
        Bad(file, i, fmt::format("'waitFor' takes a state's name or {{\"state\"|\"event\": NAME, \"timeout\": S}}, not {}",
                                 value.dump()));
      }
    } else {
      Bad(file, i, fmt::format("no step '{}' (wait, tap, press, waitFor, assert, screenshot)", key));
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

ScriptRunner::ScriptRunner(FlowSession& session, std::vector<ScriptStep> steps, std::ostream& out, Shooter shoot)
    : m_Session(session), m_Steps(std::move(steps)), m_Out(out), m_Shoot(std::move(shoot)) {}

void ScriptRunner::PrintEntries() {
  const auto& entered = m_Session.Entered();
  for (; m_Printed < entered.size(); ++m_Printed)
    m_Out << fmt::format("{:9.2f}  {}\n", entered[m_Printed].time, entered[m_Printed].state);
  m_Out.flush();
}

void ScriptRunner::Fail(const std::string& why) {
  m_Failure = fmt::format("step {} ({}): {}", m_Next + 1, m_Steps[m_Next].Describe(), why);
}

bool ScriptRunner::Advance() {
  PrintEntries();
  for (const std::string& e : m_Session.TakeEvents()) m_Events.push_back(e);
  // Steps that take no time follow each other within one frame.
  while (!m_Failure && m_Next < m_Steps.size()) {
    if (m_StepStarted < 0) {
      m_StepStarted = m_Session.Now();
      m_EnteredBefore = m_Session.Entered().size();
      m_Events.clear();
    }
    const ScriptStep::Kind kind = m_Steps[m_Next].kind;
    if (!Run(m_Steps[m_Next])) return !m_Failure;
    ++m_Next;
    m_StepStarted = -1;
    // What a tap or a press sets off happens in the frame that follows; what was waited for
    // is on screen for a frame before the player can answer it.
    if (kind != ScriptStep::Kind::Wait && kind != ScriptStep::Kind::AssertState &&
        (kind != ScriptStep::Kind::Screenshot || m_PicturesAfterTheFrame))
      return true;
  }
  PrintEntries();
  return false;
}

// True when the step is done; false while it waits for later frames (or when it failed).
bool ScriptRunner::Run(const ScriptStep& step) {
  const double elapsed = m_Session.Now() - m_StepStarted;
  switch (step.kind) {
    case ScriptStep::Kind::Wait: return elapsed + 1e-9 >= step.seconds;
    case ScriptStep::Kind::Tap: m_Session.Tap(); return true;
    case ScriptStep::Kind::Press:
      try {
        m_Session.Press(step.name);
      } catch (const std::exception& e) {
        Fail(e.what());
        return false;
      }
      return true;
    case ScriptStep::Kind::WaitForState:
    case ScriptStep::Kind::WaitForEvent: {
      // A state the game passes through within a frame (RestartLevel) counts too.
      const auto& entered = m_Session.Entered();
      const bool seen =
          step.kind == ScriptStep::Kind::WaitForState
              ? m_Session.State() == step.name ||
                    std::any_of(entered.begin() + static_cast<std::ptrdiff_t>(m_EnteredBefore), entered.end(),
                                [&](const FlowSession::Entry& e) { return e.state == step.name; })
              : std::find(m_Events.begin(), m_Events.end(), step.name) != m_Events.end();
      if (seen) return true;
      if (elapsed >= step.seconds)
        Fail(fmt::format("not seen within {} s; the game is in state '{}'", step.seconds, m_Session.State()));
      return false;
    }
    case ScriptStep::Kind::AssertState:
      if (m_Session.State() == step.name) return true;
      Fail(fmt::format("the game is in state '{}'", m_Session.State()));
      return false;
    case ScriptStep::Kind::Screenshot:
      try {
        m_Shoot(step.name);
      } catch (const std::exception& e) {
        Fail(e.what());
        return false;
      }
      m_Out << fmt::format("{:9.2f}  screenshot {}\n", m_Session.Now(), step.name);
      return true;
  }
  return true;
}

}  // namespace app
