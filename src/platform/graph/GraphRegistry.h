#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Enum.h"

namespace platform {

class StateMachine;

/// What graphs may name: operations callable by name, the state enumerations states bind to,
/// and the timeline player. Modules fill the global one at start-up; graphs are checked
/// against it when they load.
class GraphRegistry {
 public:
  using Operation = std::function<void(StateMachine&)>;
  /// Starts a timeline by name on behalf of a machine; returns a test that tells when it ended.
  using TimelinePlayer = std::function<std::function<bool()>(StateMachine&, const std::string&)>;

  struct StateEnum {
    std::vector<std::pair<std::string, int32_t>> members;
    std::optional<int32_t> Find(std::string_view member) const;
  };

  static GraphRegistry& Global();

  /// Adds or replaces an operation: a later module replaces a stand-in of the same name.
  void AddOperation(std::string name, Operation operation);
  /// Adds the operation only when none of that name exists: for stand-ins that the module
  /// providing the real operation replaces, whichever registers first.
  void DeclareOperation(std::string name, Operation standIn);
  const Operation* FindOperation(std::string_view name) const;
  /// True while the operation is the stand-in it was declared with.
  bool IsStandIn(std::string_view name) const;
  std::vector<std::string> OperationNames() const;

  template <NamedEnum E>
  void AddStateEnum(std::string name) {
    StateEnum e;
    for (const auto& [value, member] : EnumNames<E>::Values) e.members.emplace_back(member, static_cast<int32_t>(value));
    m_Enums[std::move(name)] = std::move(e);
  }
  const StateEnum* FindStateEnum(std::string_view name) const;

  void SetTimelinePlayer(TimelinePlayer player) { m_Timelines = std::move(player); }
  const TimelinePlayer& Timelines() const { return m_Timelines; }

  void Clear();

 private:
  std::map<std::string, Operation, std::less<>> m_Operations;
  std::map<std::string, bool, std::less<>> m_StandIn;
  std::map<std::string, StateEnum, std::less<>> m_Enums;
  TimelinePlayer m_Timelines;
};

}  // namespace platform
