#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/render/AnimatorStateHook.h"

namespace platform {

/// One state of an animation controller: it lasts `length` game seconds and then moves to
/// `next` (empty: it stays until a trigger moves it). `hooks` name hooks registered with
/// Animator::RegisterHook that are attached to the state when the animator wakes.
struct AnimatorState {
  std::string name;
  float length = 1;
  std::string next;
  std::vector<std::string> hooks;
  /// A timeline of data/timelines played on the animator's object when the state is entered
  /// (a panel's pop or fade); empty: none.
  std::string timeline;

  static void Describe(Fields<AnimatorState>& f);
};

/// Firing `trigger` while in `from` ("Any": in any state) moves to `to`.
struct AnimatorTransition {
  std::string from = "Any";
  std::string trigger;
  std::string to;

  static void Describe(Fields<AnimatorTransition>& f);
};

/// An animation controller: a set of states with lengths, moved on by trigger parameters
/// (fired by hashed names) and by states running out. The first transition listed that
/// matches a set trigger wins and uses that trigger up; a trigger that matches nothing stays
/// set. State changes happen in Update, one frame after the trigger at the latest; the hooks
/// of the state left run, then those of the state entered.
class Animator : public Component {
 public:
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // empty: the first state
  float speed = 1;

  static void Describe(Fields<Animator>& f);

  /// The hash by which parameters are named (FNV-1a of the name's bytes).
  static int32_t StringToHash(std::string_view name);
  using HookFactory = std::function<std::unique_ptr<AnimatorStateHook>()>;
  /// Lets data attach hooks of that name to states.
  static void RegisterHook(std::string name, HookFactory make);

  void SetTrigger(int32_t hash);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int32_t hash);
  bool IsTriggerSet(int32_t hash) const;

  /// The current state's name (empty before the animator first woke or with no states).
  const std::string& CurrentState() const;
  /// Game seconds spent in the current state.
  float StateTime() const { return m_StateTime; }
  /// Moves to the named state now (hooks run); unknown names are an error entry in the log.
  void Play(std::string_view state);
  /// Attaches a hook to the named state.
  void AddHook(std::string_view state, std::unique_ptr<AnimatorStateHook> hook);

  void Awake() override;
  /// Switched on again after being off, it starts over from its default state.
  void OnEnable() override;
  void Update() override;

 private:
  struct Runtime {
    std::vector<std::unique_ptr<AnimatorStateHook>> hooks;
  };
  int FindState(std::string_view name) const;
  int DefaultIndex() const;
  void PlayTimeline(const std::string& name);
  void Enter(int state);
  bool TryTransition();

  std::vector<Runtime> m_Runtime;  // by state index
  std::vector<int32_t> m_Triggers;
  int m_Current = -1;
  bool m_WasEnabled = false;
  float m_StateTime = 0;
};

}  // namespace platform
