#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "game/flow/state/AbstractCodeState.h"
#include "game/utils/Errors.h"
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/graph/GraphStateContainer.h"

namespace game {

/// Owns one code state per value of T and dispatches the graph's enter and exit calls to it.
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

  void OnGraphStateEnter(int32_t state) override { OnStateEnter(static_cast<T>(state)); }
  void OnGraphStateExit(int32_t state) override { OnStateExit(static_cast<T>(state)); }

 private:
  static std::string Format(T state) {
    if constexpr (platform::NamedEnum<T>) return platform::EnumToString(state);
    else return std::to_string(static_cast<long long>(state));
  }

  const StateMap m_States;
};

}  // namespace game
