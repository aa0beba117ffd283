/*
 * Pins down which callbacks a component receives and in what order, from waking to quitting.
 * Recorder components append "label:Callback" strings to one shared list, and the tests drive the
 * engine with Step and compare that list with an exact sequence. They usually clear the list just
 * before the action under test, so that setup callbacks don't show up in the expectation. Later
 * tests cover changes made in the middle of a pass, and the compile-time detection of the frame
 * hooks a type overrides.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/data/ComponentRegistry.h"
#include "support/EngineFixture.h"
#include "support/Recorder.h"

using platform::Component;
using platform::SceneObject;
using testing_support::Recorder;

namespace {

class LifecycleTest : public testing_support::EngineFixture {
 protected:
  // The list is static and outlives a test, so entries from an earlier one have to go.
  LifecycleTest() { Recorder::Steps().clear(); }
  std::vector<std::string>& steps() { return Recorder::Steps(); }

  // Pass true for frames where a test expects Start and the update callbacks in the list.
  Recorder& Add(SceneObject& o, std::string label, bool frames = false) {
    return o.AddComponent<Recorder>(std::move(label), frames);
  }
};

TEST_F(LifecycleTest, StepsRunInOrderAcrossFrames) {
  // With the fixed step as long as the frame, exactly one FixedUpdate falls into the Step below.
  engine().SetFixedDeltaTime(1.0f / 60.0f);
  auto& o = SceneObject::Create("o");
  Add(o, "a", true);
  EXPECT_EQ(steps(), (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  steps().clear();
  engine().Step(1.0 / 60.0);
  EXPECT_EQ(steps(), (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
  steps().clear();
  SceneObject::Destroy(o);
  // Both callbacks arrive during Destroy itself; the Step that follows must not add another.
  EXPECT_EQ(steps(), (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
  steps().clear();
  engine().Step();
  EXPECT_TRUE(steps().empty());
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationParentFirst) {
  auto& parent = SceneObject::Create("parent");
  // Has to come before the components are added, since on an active object they would wake at
  // once.
  parent.SetActive(false);
  auto& child = SceneObject::Create("child", &parent);
  Add(parent, "p");
  Add(child, "c");
  EXPECT_TRUE(steps().empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  // The child's own flag is untouched; it is inactive only through its parent.
  EXPECT_TRUE(child.ActiveSelf());

  parent.SetActive(true);
  EXPECT_EQ(steps(), (std::vector<std::string>{"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable"}));
  steps().clear();
  parent.SetActive(false);
  EXPECT_EQ(steps(), (std::vector<std::string>{"p:OnDisable", "c:OnDisable"}));
  steps().clear();
  parent.SetActive(true);  // awake runs once only
  EXPECT_EQ(steps(), (std::vector<std::string>{"p:OnEnable", "c:OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButIsNotEnabledOrUpdated) {
  auto& o = SceneObject::Create("o");
  o.SetActive(false);
  auto& r = Add(o, "a", true);
  r.SetEnabled(false);
  o.SetActive(true);
  engine().Step();
  // Activating the object wakes even a disabled component, but OnEnable, Start and the updates
  // hold off until it is enabled.
  EXPECT_EQ(steps(), (std::vector<std::string>{"a:Awake"}));
  steps().clear();
  r.SetEnabled(true);
  // At 0.02 s the frame is long enough for one fixed step, so all three update callbacks appear,
  // with Start ahead of them.
  engine().Step(0.02);
  EXPECT_EQ(steps(), (std::vector<std::string>{"a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, StartRunsBeforeTheFirstUpdateEvenWhenAddedDuringAFrame) {
  struct Spawner : platform::Component {
    void Update() override {
      if (!spawned) {
        // Without this flag the second Step would add another Recorder and its callbacks would mix
        // into the expected list.
        spawned = true;
        GetObject().AddComponent<Recorder>("late", true);
      }
    }
    bool spawned = false;
  };
  auto& o = SceneObject::Create("o");
  o.AddComponent<Spawner>();
  engine().Step(0.001);  // no fixed step in this frame
  // Waking happens inside AddComponent, but the newcomer gets no Update or LateUpdate in the frame
  // that added it.
  EXPECT_EQ(steps(), (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
  steps().clear();
  engine().Step(0.001);
  EXPECT_EQ(steps(), (std::vector<std::string>{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(LifecycleTest, QuitNotifiesComponentsAndListenersOnce) {
  Add(SceneObject::Create("o"), "a");
  int quits = 0;
  engine().Quitting().Connect([&] { ++quits; });
  // Drops the Awake and OnEnable entries that adding the Recorder produced.
  steps().clear();
  engine().Quit();
  engine().Quit();
  EXPECT_EQ(steps(), (std::vector<std::string>{"a:OnApplicationQuit"}));
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(engine().QuitRequested());
}

TEST_F(LifecycleTest, AnErrorInAStepIsLoggedAndTheFrameGoesOn) {
  struct Thrower : platform::Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  // Created before "good", so the exception is thrown before the pass reaches the component that
  // must still be updated.
  SceneObject::Create("bad").AddComponent<Thrower>();
  Add(SceneObject::Create("good"), "g", true);
  engine().Step(0.001);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Exception, "boom"));
  EXPECT_NE(std::find(steps().begin(), steps().end(), "g:Update"), steps().end());
}

// Changes one component makes to others from its Update act on the same frame's passes by
// registration order: a component the pass has not reached yet is called as it is by then;
// one the pass is past waits for the next pass; one added during the pass starts next frame.
TEST_F(LifecycleTest, ChangesMadeDuringAPassFollowRegistrationOrder) {
  struct Actor : Component {
    void Update() override {
      // Emptying act before the call makes the action run once only; the check also lets the
      // warm-up frame pass while no action is set.
      if (act) std::exchange(act, nullptr)();
    }
    std::function<void()> act;
  };
  // Disabled targets have been through one frame and so have had their Start; NeverEnabled ones
  // are switched off before their first frame and still lack it.
  enum class Start { Enabled, Disabled, NeverEnabled };
  struct Case {
    const char* name;
    Start start;           // of both targets
    bool onBefore;         // acts on the target registered before the actor, else after it
    std::function<void(Recorder&)> act;
    std::vector<std::string> expected;  // b: before the actor, c: after it
  };
  // In "disable later", b has had its Update when the actor switches c off, so c gets OnDisable
  // and no Update, and only b reaches LateUpdate. In "enable earlier", b's turn in the Update pass
  // is over, so it joins at LateUpdate. In "first enable waits for its start", c is enabled in
  // time for the pass but has not had its Start, so OnEnable is all it gets in this frame.
  const std::vector<Case> cases = {
      {"disable later", Start::Enabled, false, [](Recorder& r) { r.SetEnabled(false); },
       {"b:Update", "c:OnDisable", "b:LateUpdate"}},
      {"disable earlier", Start::Enabled, true, [](Recorder& r) { r.SetEnabled(false); },
       {"b:Update", "b:OnDisable", "c:Update", "c:LateUpdate"}},
      {"deactivate later", Start::Enabled, false, [](Recorder& r) { r.GetObject().SetActive(false); },
       {"b:Update", "c:OnDisable", "b:LateUpdate"}},
      {"destroy later", Start::Enabled, false, [](Recorder& r) { Component::Destroy(r); },
       {"b:Update", "c:OnDisable", "c:OnDestroy", "b:LateUpdate"}},
      {"destroy earlier", Start::Enabled, true, [](Recorder& r) { SceneObject::Destroy(r.GetObject()); },
       {"b:Update", "b:OnDisable", "b:OnDestroy", "c:Update", "c:LateUpdate"}},
      {"enable later", Start::Disabled, false, [](Recorder& r) { r.SetEnabled(true); },
       {"c:OnEnable", "c:Update", "c:LateUpdate"}},
      {"enable earlier", Start::Disabled, true, [](Recorder& r) { r.SetEnabled(true); },
       {"b:OnEnable", "b:LateUpdate"}},
      {"disable and enable later again", Start::Enabled, false,
       [](Recorder& r) {
         // Off and on again within one pass costs c nothing: it keeps its place and still gets its
         // Update.
         r.SetEnabled(false);
         r.SetEnabled(true);
       },
       {"b:Update", "c:OnDisable", "c:OnEnable", "c:Update", "b:LateUpdate", "c:LateUpdate"}},
      {"first enable waits for its start", Start::NeverEnabled, false, [](Recorder& r) { r.SetEnabled(true); },
       {"c:OnEnable"}},
      {"add beside", Start::Enabled, false, [](Recorder& r) { r.GetObject().AddComponent<Recorder>("n", true); },
       {"b:Update", "n:Awake", "n:OnEnable", "c:Update", "b:LateUpdate", "c:LateUpdate"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Creation order is the registration order the expectations rest on: b, then the actor, then
    // c.
    auto& before = Add(SceneObject::Create("b"), "b", true);
    auto& actor = SceneObject::Create("a").AddComponent<Actor>();
    auto& after = Add(SceneObject::Create("c"), "c", true);
    if (k.start == Start::NeverEnabled) {
      before.SetEnabled(false);
      after.SetEnabled(false);
    }
    engine().Step(0.001);  // no fixed step in these frames
    // Switched off only after the first frame, so that Start lies behind them; the OnDisable
    // entries this causes are cleared below.
    if (k.start == Start::Disabled) {
      before.SetEnabled(false);
      after.SetEnabled(false);
    }
    Recorder& target = k.onBefore ? before : after;
    // Captures the case and the target by reference, which holds because the action runs inside
    // the Step below, while both are in scope.
    actor.act = [&] { k.act(target); };
    steps().clear();
    engine().Step(0.001);
    EXPECT_EQ(steps(), k.expected);
    // The case may have destroyed its target already, hence the null check on each name.
    for (const char* name : {"a", "b", "c"})
      if (auto* o = engine().FindObject(name)) SceneObject::Destroy(*o);
    // Lets the frame end after the destruction and then empties the list, so the next case begins
    // without leftovers.
    engine().Step(0.001);
    steps().clear();
  }
}

TEST_F(LifecycleTest, EachHookPassSeesWhatTheEarlierPassesChanged) {
  struct Toggler : Component {
    void FixedUpdate() override { target->SetEnabled(false); }
    void Update() override { target->SetEnabled(true); }
    Recorder* target = nullptr;
  };
  // Created before its target, so in each pass the toggler acts first.
  auto& toggler = SceneObject::Create("k").AddComponent<Toggler>();
  toggler.target = &Add(SceneObject::Create("t"), "t", true);
  // Gets the target's Start out of the way in a frame too short for a fixed step; the 0.02 s frame
  // below then brings one.
  engine().Step(0.001);
  steps().clear();
  engine().Step(0.02);
  // Disabled by the fixed update before its own, enabled again by the Update before its own.
  EXPECT_EQ(steps(), (std::vector<std::string>{"t:OnDisable", "t:OnEnable", "t:Update", "t:LateUpdate"}));
}

namespace hooks {

// Overrides no frame step itself, so whatever the detection reports comes from the derived types.
struct Counting : Component {
  int fixed = 0, updates = 0, late = 0;
};
struct UpdatesOnly : Counting {
  void Update() override { ++updates; }
};
// Declares nothing of its own: an override inherited from a base between it and Component must
// count too.
struct InheritsUpdate : UpdatesOnly {};
// The overrides are private, so detection must not depend on being able to name them from outside
// the class.
class PrivateSteps : public Counting {
  void FixedUpdate() override { ++fixed; }
  void LateUpdate() override { ++late; }
};
struct Idle : Counting {};

// Checked at compile time, so a wrong hook mask stops the build instead of failing a test.
static_assert(platform::FrameHooksOf<Idle>() == 0);
static_assert(platform::FrameHooksOf<UpdatesOnly>() == platform::UpdateHook);
static_assert(platform::FrameHooksOf<InheritsUpdate>() == platform::UpdateHook);
static_assert(platform::FrameHooksOf<PrivateSteps>() == (platform::FixedUpdateHook | platform::LateUpdateHook));
static_assert(platform::FrameHooksOf<Recorder>() == platform::AllFrameHooks);

}  // namespace hooks

// However a component is made, each step it overrides runs: added in code, made by the
// registry, or attached from a plain unique_ptr.
TEST_F(LifecycleTest, EveryOverriddenFrameStepRunsHoweverTheComponentWasMade) {
  // A local registry keeps this name out of the global one that other tests use.
  platform::ComponentRegistry registry;
  registry.Add<hooks::InheritsUpdate>("InheritsUpdate");
  auto& o = SceneObject::Create("o");
  // Pairs each component with its expected {fixed, updates, late} counts after one frame. The
  // downcasts on the attached ones are valid because the concrete types are known here to derive
  // from Counting.
  std::vector<std::pair<hooks::Counting*, std::array<int, 3>>> made = {
      {&o.AddComponent<hooks::UpdatesOnly>(), {0, 1, 0}},
      {&o.AddComponent<hooks::InheritsUpdate>(), {0, 1, 0}},
      {&o.AddComponent<hooks::PrivateSteps>(), {1, 0, 1}},
      {&o.AddComponent<hooks::Idle>(), {0, 0, 0}},
      {static_cast<hooks::Counting*>(&o.Attach(registry.Find("InheritsUpdate")->create())), {0, 1, 0}},
      {static_cast<hooks::Counting*>(&o.Attach(std::make_unique<hooks::PrivateSteps>())), {1, 0, 1}},
  };
  // Long enough for exactly one fixed step, so each overridden callback should have counted to 1.
  engine().Step(0.02);
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    auto [c, expected] = made[i];
    EXPECT_EQ((std::array<int, 3>{c->fixed, c->updates, c->late}), expected);
  }
}

}  // namespace
