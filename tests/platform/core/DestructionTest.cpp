#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "support/EngineFixture.h"

using platform::Component;
using platform::Ref;
using platform::SceneObject;

namespace {

int g_Freed = 0;

struct Counted : Component {
  ~Counted() override { ++g_Freed; }
};

class DestructionTest : public testing_support::EngineFixture {
 protected:
  DestructionTest() { g_Freed = 0; }
};

TEST_F(DestructionTest, HandlesReadEmptyAtOnceAndMemoryGoesAtFrameEnd) {
  auto& parent = SceneObject::Create("parent");
  auto& child = SceneObject::Create("child", &parent);
  Ref<SceneObject> parentRef(parent), childRef(child);
  Ref<Counted> comp(child.AddComponent<Counted>());
  ASSERT_TRUE(comp);

  SceneObject::Destroy(parent);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(comp);
  EXPECT_EQ(g_Freed, 0);
  EXPECT_THROW((void)comp->Enabled(), platform::DeadReferenceError);
  engine().Step();
  EXPECT_EQ(g_Freed, 1);
  SceneObject::Destroy(parentRef);  // destroying through an empty handle is harmless
}

TEST_F(DestructionTest, DestroyingOthersWhileUpdatingSkipsThemAndFreesLater) {
  struct Killer : Component {
    std::vector<Ref<SceneObject>> victims;
    void Update() override {
      for (auto& v : victims) SceneObject::Destroy(v);
    }
  };
  struct Updated : Component {
    int* updates;
    void Update() override { ++*updates; }
  };
  int updates = 0;
  auto& killer = SceneObject::Create("killer").AddComponent<Killer>();
  for (int i = 0; i < 5; ++i) {
    auto& v = SceneObject::Create("victim");
    v.AddComponent<Updated>().updates = &updates;
    v.AddComponent<Counted>();
    killer.victims.emplace_back(v);
  }
  engine().Step();
  EXPECT_EQ(updates, 0);  // they came after the killer in update order
  EXPECT_EQ(g_Freed, 5);
  EXPECT_EQ(engine().RootObjects(engine().ActiveScene()).size(), 1u);
}

TEST_F(DestructionTest, ComponentAloneAndSelfDestructionDuringItsOwnStep) {
  struct SelfDestruct : Component {
    void Update() override { SceneObject::Destroy(GetObject()); }
  };
  auto& o = SceneObject::Create("o");
  Ref<Counted> counted(o.AddComponent<Counted>());
  Component::Destroy(*counted);
  EXPECT_FALSE(counted);
  EXPECT_TRUE(o.IsAlive());
  EXPECT_EQ(o.GetComponent<Counted>(), nullptr);
  o.AddComponent<SelfDestruct>();
  Ref<SceneObject> ref(o);
  engine().Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(g_Freed, 1);
}

TEST_F(DestructionTest, ARecycledSlotDoesNotRevive) {
  Ref<SceneObject> old(SceneObject::Create("old"));
  SceneObject::Destroy(old);
  engine().Step();
  auto& fresh = SceneObject::Create("fresh");
  EXPECT_FALSE(old);
  EXPECT_FALSE(old == Ref<SceneObject>(fresh));
}

TEST_F(DestructionTest, FindersSkipDeadAndInactiveObjects) {
  auto& a = SceneObject::Create("a");
  a.SetTag("Hero");
  a.AddComponent<Counted>();
  auto& b = SceneObject::Create("b");
  b.AddComponent<Counted>();
  b.SetActive(false);
  EXPECT_EQ(engine().FindWithTag("Hero"), &a);
  EXPECT_EQ(engine().FindObjectsOfType<Counted>().size(), 1u);
  EXPECT_EQ(engine().FindObjectsOfType<Counted>(true).size(), 2u);
  SceneObject::Destroy(a);
  EXPECT_EQ(engine().FindWithTag("Hero"), nullptr);
  EXPECT_EQ(engine().FindObject("a"), nullptr);
  EXPECT_EQ(engine().FindObjectOfType<Counted>(), nullptr);
}

}  // namespace
