#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/EngineFixture.h"
#include "support/Recorder.h"

using platform::SceneObject;
using testing_support::Recorder;

namespace {

class LifecycleTest : public testing_support::EngineFixture {
 protected:
  LifecycleTest() { Recorder::Steps().clear(); }
  std::vector<std::string>& steps() { return Recorder::Steps(); }

  Recorder& Add(SceneObject& o, std::string label, bool frames = false) {
    return o.AddComponent<Recorder>(std::move(label), frames);
  }
};

TEST_F(LifecycleTest, StepsRunInOrderAcrossFrames) {
  engine().SetFixedDeltaTime(1.0f / 60.0f);
  auto& o = SceneObject::Create("o");
  Add(o, "a", true);
  EXPECT_EQ(steps(), (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  steps().clear();
  engine().Step(1.0 / 60.0);
  EXPECT_EQ(steps(), (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
  steps().clear();
  SceneObject::Destroy(o);
  EXPECT_EQ(steps(), (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
  steps().clear();
  engine().Step();
  EXPECT_TRUE(steps().empty());
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationParentFirst) {
  auto& parent = SceneObject::Create("parent");
  parent.SetActive(false);
  auto& child = SceneObject::Create("child", &parent);
  Add(parent, "p");
  Add(child, "c");
  EXPECT_TRUE(steps().empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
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
  EXPECT_EQ(steps(), (std::vector<std::string>{"a:Awake"}));
  steps().clear();
  r.SetEnabled(true);
  engine().Step(0.02);
  EXPECT_EQ(steps(), (std::vector<std::string>{"a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, StartRunsBeforeTheFirstUpdateEvenWhenAddedDuringAFrame) {
  struct Spawner : platform::Component {
    void Update() override {
      if (!spawned) {
        spawned = true;
        GetObject().AddComponent<Recorder>("late", true);
      }
    }
    bool spawned = false;
  };
  auto& o = SceneObject::Create("o");
  o.AddComponent<Spawner>();
  engine().Step(0.001);  // no fixed step in this frame
  EXPECT_EQ(steps(), (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
  steps().clear();
  engine().Step(0.001);
  EXPECT_EQ(steps(), (std::vector<std::string>{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(LifecycleTest, QuitNotifiesComponentsAndListenersOnce) {
  Add(SceneObject::Create("o"), "a");
  int quits = 0;
  engine().Quitting().Connect([&] { ++quits; });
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
  SceneObject::Create("bad").AddComponent<Thrower>();
  Add(SceneObject::Create("good"), "g", true);
  engine().Step(0.001);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Exception, "boom"));
  EXPECT_NE(std::find(steps().begin(), steps().end(), "g:Update"), steps().end());
}

}  // namespace
