#include <gtest/gtest.h>

#include "platform/render/Animator.h"
#include "platform/render/TimelineAssets.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;

class NoteHook : public AnimatorStateHook {
 public:
  NoteHook(std::vector<std::string>& notes, std::string name) : m_Notes(notes), m_Name(std::move(name)) {}
  void OnStateEnter(Animator&) override { m_Notes.push_back("enter " + m_Name); }
  void OnStateExit(Animator&) override { m_Notes.push_back("exit " + m_Name); }

 private:
  std::vector<std::string>& m_Notes;
  std::string m_Name;
};

class AnimatorTest : public testing_support::EngineFixture {
 protected:
  Animator& Make() {
    auto& o = SceneObject::Create("hero");
    auto& a = o.AddComponent<Animator>();
    return a;
  }
  static void Setup(Animator& a) {
    a.states = {{"Idle", 1, "", {}, {}}, {"Dead", 0.5f, "Gone", {}, {}}, {"Gone", 1, "", {}, {}}, {"Spawn", 0.3f, "Idle", {}, {}}};
    a.transitions = {{"Any", "DeadTrigger", "Dead"}, {"Gone", "SpawnTrigger", "Spawn"}};
  }
};

TEST_F(AnimatorTest, TriggersAndLengthsMoveTheStatesAndHooksSeeEachExit) {
  auto& o = SceneObject::Create("hero");
  o.SetActive(false);
  auto& a = o.AddComponent<Animator>();
  Setup(a);
  std::vector<std::string> notes;
  o.SetActive(true);
  a.AddHook("Dead", std::make_unique<NoteHook>(notes, "Dead"));
  a.AddHook("Spawn", std::make_unique<NoteHook>(notes, "Spawn"));
  EXPECT_EQ(a.CurrentState(), "Idle");

  a.SetTrigger(Animator::StringToHash("SpawnTrigger"));  // no transition from Idle: stays set
  a.SetTrigger(Animator::StringToHash("DeadTrigger"));
  engine().Step(0.1);
  EXPECT_EQ(a.CurrentState(), "Dead");
  EXPECT_FALSE(a.IsTriggerSet(Animator::StringToHash("DeadTrigger")));
  EXPECT_TRUE(a.IsTriggerSet(Animator::StringToHash("SpawnTrigger")));
  EXPECT_EQ(notes, (std::vector<std::string>{"enter Dead"}));

  // Dead runs out into Gone, where the waiting spawn trigger moves it on at once.
  for (int i = 0; i < 6; ++i) engine().Step(0.1);
  EXPECT_EQ(a.CurrentState(), "Spawn");
  EXPECT_EQ(notes, (std::vector<std::string>{"enter Dead", "exit Dead", "enter Spawn"}));
  for (int i = 0; i < 4; ++i) engine().Step(0.1);
  EXPECT_EQ(a.CurrentState(), "Idle");
  EXPECT_EQ(notes.back(), "exit Spawn");
}

TEST_F(AnimatorTest, HooksNamedInDataAttachWhenTheAnimatorWakes) {
  static std::vector<std::string> notes;
  notes.clear();
  Animator::RegisterHook("TestHook", [] { return std::make_unique<NoteHook>(notes, "data"); });
  auto& o = SceneObject::Create("hero");
  o.SetActive(false);
  auto& a = o.AddComponent<Animator>();
  a.states = {{"Idle", 0.2f, "Other", {"TestHook", "Missing"}, {}}, {"Other", 1, "", {}, {}}};
  o.SetActive(true);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown hook 'Missing'"));
  engine().Step(0.25);
  EXPECT_EQ(a.CurrentState(), "Other");
  EXPECT_EQ(notes, (std::vector<std::string>{"enter data", "exit data"}));
}

TEST_F(AnimatorTest, ZeroLengthRingDoesNotHangTheFrame) {
  auto& o = SceneObject::Create("x");
  o.SetActive(false);
  auto& a = o.AddComponent<Animator>();
  a.states = {{"A", 0, "B", {}, {}}, {"B", 0, "A", {}, {}}};
  o.SetActive(true);
  engine().Step(0.02);
  EXPECT_FALSE(a.CurrentState().empty());
}

}  // namespace

namespace {

// A grade badge: its animator is switched off until the grade is known, and switching it on
// must play the reveal from the start, timeline and all.
TEST_F(AnimatorTest, SwitchedOnAgainItStartsOverAndPlaysItsStatesTimeline) {
  TimelineAssets::Define("pop", R"({"duration": 0.5, "tracks": [
      {"target": "", "property": "scale", "keys": [{"time": 0, "value": [0.2, 0.2]}, {"time": 0.5, "value": [1, 1]}]}]})");
  auto& o = SceneObject::Create("badge");
  o.SetActive(false);
  auto& a = o.AddComponent<Animator>();
  a.states = {{"Reveal", 0.5f, "Shown", {}, "pop"}, {"Shown", 1, "", {}, {}}};
  o.SetActive(true);
  a.SetEnabled(false);
  StepSeconds(1);
  o.GetTransform().SetLocalScale({1, 1, 1});
  a.SetEnabled(true);
  EXPECT_EQ(a.CurrentState(), "Reveal");
  EXPECT_NEAR(o.GetTransform().LocalScale().x, 0.2f, 1e-4);
  StepSeconds(0.6);
  EXPECT_EQ(a.CurrentState(), "Shown");
  EXPECT_NEAR(o.GetTransform().LocalScale().x, 1, 1e-4);
}

}  // namespace
