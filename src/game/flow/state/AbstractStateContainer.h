#pragma once
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "game/flow/state/AbstractCodeState.h"
#include "game/utils/Errors.h"
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/Log.h"
#include "platform/graph/GraphStateContainer.h"

namespace game {

/// Owns one code state per value of T and dispatches the graph's enter and exit calls to it.
/// A code state that throws on the graph's call is logged and the graph goes on as if it had
/// finished, so that a failed step (a refused save) never leaves the player stuck in a state;
/// the same failure of the same step is logged once, not on every visit in a row.
template <class T>
class AbstractStateContainer : public platform::Component, public platform::GraphStateContainer {
 public:
  using StateMap = std::map<T, std::unique_ptr<AbstractCodeState>>;

  explicit AbstractStateContainer(StateMap states) : m_States(std::move(states)) {}

  void Awake() override {
    for (auto& [value, state] : m_States) state->Attach(*this);
  }

  void OnStateEnter(T state) { GetState(state).OnEnter(); }
  void OnStateUpdate(T state) { GetState(state).OnUpdate(); }
  void OnStateExit(T state) { GetState(state).OnExit(); }

  /// Throws "Unknown state {0}" when the map has no code state for the value.
  AbstractCodeState& GetState(T state) const {
    auto it = m_States.find(state);
    if (it == m_States.end()) utils::Errors::Throw(fmt::format("Unknown state {0}", Format(state)));
    return *it->second;
  }

  /// An unknown state still fails the graph's call: no code state ran.
  void OnGraphStateEnter(int32_t value) override {
    const T state = static_cast<T>(value);
    AbstractCodeState& code = GetState(state);
    Guarded(state, false, [&] { code.OnEnter(); });
  }
  void OnGraphStateExit(int32_t value) override {
    const T state = static_cast<T>(value);
    AbstractCodeState& code = GetState(state);
    Guarded(state, true, [&] { code.OnExit(); });
  }

 private:
  template <class F>
  void Guarded(T state, bool leaving, F step) {
    try {
      step();
      if (!m_LastFailure.empty()) m_LastFailure.erase({state, leaving});
    } catch (const std::exception& e) {
      // Only the last failure of each step is kept, so this stays small however long the run.
      std::string& last = m_LastFailure[{state, leaving}];
      if (last == e.what()) return;
      last = e.what();
      platform::Log::Error(fmt::format("{} {}: {}; the game goes on", leaving ? "leaving" : "entering", Format(state),
                                       e.what()));
    }
  }

  static std::string Format(T state) {
    if constexpr (platform::NamedEnum<T>) return platform::EnumToString(state);
    else return std::to_string(static_cast<long long>(state));
  }

  const StateMap m_States;
  std::map<std::pair<T, bool>, std::string> m_LastFailure;
};

}  // namespace game
