#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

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

// Tag searches answer in creation order, whatever the objects' tags went through: set at
// creation or later, changed, cleared, or their objects destroyed and not yet freed.
TEST_F(DestructionTest, TagSearchesFollowRetaggingAndDeathInCreationOrder) {
  auto& first = SceneObject::Create("first");
  auto& second = SceneObject::Create("second");
  auto& third = SceneObject::Create("third");
  auto& inactive = SceneObject::Create("inactive");
  inactive.SetTag("Block");
  inactive.SetActive(false);
  third.SetTag("Block");  // tagged out of creation order
  second.SetTag("Block");
  first.SetTag("Block");
  auto names = [&](std::string_view tag) {
    std::vector<std::string> out;
    for (SceneObject* o : engine().FindObjectsWithTag(tag)) out.push_back(o->Name());
    return out;
  };
  EXPECT_EQ(names("Block"), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(engine().FindWithTag("Block"), &first);

  SceneObject::Destroy(first);  // dead at once, freed at the frame's end
  EXPECT_EQ(engine().FindWithTag("Block"), &second);
  second.SetTag("Hero");
  EXPECT_EQ(names("Block"), (std::vector<std::string>{"third"}));
  EXPECT_EQ(engine().FindWithTag("Hero"), &second);
  second.SetTag("Block");  // back, in its own place
  EXPECT_EQ(names("Block"), (std::vector<std::string>{"second", "third"}));
  third.SetTag(SceneObject::UntaggedTag);
  EXPECT_EQ(names("Block"), (std::vector<std::string>{"second"}));
  EXPECT_EQ(engine().FindWithTag(SceneObject::UntaggedTag), &third);
  inactive.SetActive(true);
  EXPECT_EQ(names("Block"), (std::vector<std::string>{"second", "inactive"}));

  engine().Step();
  SceneObject::Destroy(second);
  SceneObject::Destroy(inactive);
  EXPECT_EQ(engine().FindWithTag("Block"), nullptr);
  auto& later = SceneObject::Create("later");
  later.SetTag("Block");
  EXPECT_EQ(names("Block"), (std::vector<std::string>{"later"}));
}

}  // namespace
