#include "platform/render/Animator.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/TimelinePlayer.h"

namespace platform {

namespace {

std::map<std::string, Animator::HookFactory, std::less<>>& Hooks() {
  static std::map<std::string, Animator::HookFactory, std::less<>> hooks;
  return hooks;
}

constexpr std::string_view AnyState = "Any";

}  // namespace

void AnimatorState::Describe(Fields<AnimatorState>& f) {
  f.Add("name", &AnimatorState::name)
      .Add("length", &AnimatorState::length)
      .Add("next", &AnimatorState::next)
      .Add("hooks", &AnimatorState::hooks)
      .Add("timeline", &AnimatorState::timeline);
}

void AnimatorTransition::Describe(Fields<AnimatorTransition>& f) {
  f.Add("from", &AnimatorTransition::from).Add("trigger", &AnimatorTransition::trigger).Add("to", &AnimatorTransition::to);
}

void Animator::Describe(Fields<Animator>& f) {
  f.Add("states", &Animator::states)
      .Add("transitions", &Animator::transitions)
      .Add("defaultState", &Animator::defaultState)
      .Add("speed", &Animator::speed);
}

int32_t Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

void Animator::RegisterHook(std::string name, HookFactory make) { Hooks()[std::move(name)] = std::move(make); }

void Animator::Awake() {
  m_Runtime.resize(states.size());
  for (size_t i = 0; i < states.size(); ++i)
    for (const std::string& name : states[i].hooks) {
      auto found = Hooks().find(name);
      if (found == Hooks().end()) {
        Log::Error(fmt::format("{}: animator state '{}' names unknown hook '{}'", GetObject().Path(), states[i].name, name));
        continue;
      }
      m_Runtime[i].hooks.push_back(found->second());
    }
  if (states.empty()) return;
  if (!defaultState.empty() && FindState(defaultState) < 0)
    Log::Error(fmt::format("{}: animator default state '{}' is not one of its states", GetObject().Path(), defaultState));
  Enter(DefaultIndex());
}

int Animator::DefaultIndex() const {
  int first = defaultState.empty() ? 0 : FindState(defaultState);
  return first < 0 ? 0 : first;
}

void Animator::OnEnable() {
  // The first enabling follows Awake, which has entered the default state already.
  if (!m_WasEnabled) {
    m_WasEnabled = true;
    return;
  }
  if (states.empty()) return;
  m_Triggers.clear();
  Enter(DefaultIndex());
}

int Animator::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& Animator::CurrentState() const {
  static const std::string none;
  return m_Current >= 0 ? states[m_Current].name : none;
}

void Animator::SetTrigger(int32_t hash) {
  if (!IsTriggerSet(hash)) m_Triggers.push_back(hash);
}

void Animator::ResetTrigger(int32_t hash) { std::erase(m_Triggers, hash); }

bool Animator::IsTriggerSet(int32_t hash) const {
  return std::find(m_Triggers.begin(), m_Triggers.end(), hash) != m_Triggers.end();
}

void Animator::AddHook(std::string_view state, std::unique_ptr<AnimatorStateHook> hook) {
  int i = FindState(state);
  if (i < 0) {
    Log::Error(fmt::format("{}: no animator state '{}' to hook", GetObject().Path(), state));
    return;
  }
  if (m_Runtime.size() < states.size()) m_Runtime.resize(states.size());
  m_Runtime[i].hooks.push_back(std::move(hook));
}

void Animator::Play(std::string_view state) {
  int i = FindState(state);
  if (i < 0) {
    Log::Error(fmt::format("{}: no animator state '{}'", GetObject().Path(), state));
    return;
  }
  Enter(i);
}

void Animator::Enter(int state) {
  if (m_Runtime.size() < states.size()) m_Runtime.resize(states.size());
  int left = m_Current;
  m_Current = state;
  m_StateTime = 0;
  // Hooks may fire triggers or change states: take the hook lists as they are now.
  if (left >= 0)
    for (auto& hook : m_Runtime[left].hooks) hook->OnStateExit(*this);
  if (m_Current == state)
    for (auto& hook : m_Runtime[state].hooks) hook->OnStateEnter(*this);
  if (m_Current == state && !states[state].timeline.empty()) PlayTimeline(states[state].timeline);
}

void Animator::PlayTimeline(const std::string& name) {
  auto* player = GetObject().GetComponent<TimelinePlayer>();
  if (!player) player = &GetObject().AddComponent<TimelinePlayer>();
  try {
    player->SetTimeline(name);
    player->Play();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{}: animator state '{}': timeline not played: {}", GetObject().Path(), CurrentState(), e.what()));
  }
}

bool Animator::TryTransition() {
  for (const AnimatorTransition& t : transitions) {
    if (t.from != AnyState && t.from != CurrentState()) continue;
    int32_t hash = StringToHash(t.trigger);
    if (!IsTriggerSet(hash)) continue;
    int to = FindState(t.to);
    if (to < 0) continue;
    ResetTrigger(hash);
    Enter(to);
    return true;
  }
  return false;
}

void Animator::Update() {
  if (m_Current < 0) return;
  m_StateTime += Engine::Current().DeltaTime() * speed;
  // Bounded: states of length 0 chained in a ring must not hang the frame.
  for (size_t guard = 0; guard <= states.size(); ++guard) {
    if (TryTransition()) continue;
    const AnimatorState& s = states[m_Current];
    if (s.next.empty() || m_StateTime < s.length) break;
    int next = FindState(s.next);
    if (next < 0) break;
    float carry = m_StateTime - s.length;
    Enter(next);
    m_StateTime = carry;
  }
}

}  // namespace platform
