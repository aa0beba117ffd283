#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/flow/RegisterFlowComponents.h"
#include "game/flow/StateGraphManager.h"
#include "game/hero/HeroFalling.h"
#include "game/hero/HeroJump.h"
#include "game/hero/HeroPhysics.h"
#include "game/hero/RegisterHeroComponents.h"
#include "game/presentation/sound/SoundBank.h"
#include "platform/data/SceneLoader.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/GraphVariables.h"
#include "platform/graph/StateMachine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/RegisterPhysicsComponents.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/RegisterRenderComponents.h"
#include "support/EngineFixture.h"

namespace hero_test {

using namespace platform;
using namespace game::components;

/// A headless level around the hero template: the flow bridge (whose raised events are
/// recorded), a sound bank, and blocks laid on the one-unit grid.
class HeroWorld : public testing_support::EngineFixture {
 protected:
  HeroWorld() {
    auto& registry = ComponentRegistry::Global();
    RegisterPhysicsComponents(registry);
    RegisterRenderComponents(registry);
    game::RegisterFlowComponents(registry);
    game::RegisterHeroComponents(registry);
    GraphVariables::ResetApplication();
    auto& flow = SceneObject::Create("Flow");
    flow.AddComponent<StateMachine>();
    flow.AddComponent<StateGraphManager>();
    SceneObject::Create("Sound").AddComponent<SoundBank>();
    m_Listener = EventBus::Register(EventHooks::Custom, [this](const GraphEvent& e) { raised.push_back(e.name); });
  }
  ~HeroWorld() override { EventBus::Unregister(EventHooks::Custom, m_Listener); }

  /// The hero template with its centre at `at`.
  SceneObject& MakeHero(Vector2 at) {
    m_Hero = &Templates::Instantiate("hero", Vector3(at.x, at.y, 0));
    return *m_Hero;
  }
  /// The hero template, its fields changed by configure before it wakes.
  SceneObject& MakeHero(Vector2 at, const std::function<void(SceneObject&)>& configure) {
    auto& holder = SceneObject::Create("Holder");
    holder.SetActive(false);
    m_Hero = &Templates::Instantiate("hero", Vector3(at.x, at.y, 0), &holder);
    configure(*m_Hero);
    holder.SetActive(true);
    return *m_Hero;
  }
  /// One separate unit block per cell from column `from`, `count` long, its top at row + 1.
  void Floor(int from, int count, int row = 0) {
    for (int i = 0; i < count; ++i) Block(from + i, row, 1, 1);
  }
  SceneObject& Block(float x, float y, float w, float h, bool trigger = false) {
    auto& o = SceneObject::Create("Block");
    o.GetTransform().SetPosition({x + w * 0.5f, y + h * 0.5f, 0});
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetSize({w, h});
    box.SetIsTrigger(trigger);
    return o;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine().Step(0.02);
  }
  /// Steps until the test holds, at most maxSteps; true if it held.
  template <class F>
  bool StepUntil(F&& test, int maxSteps = 500) {
    for (int i = 0; i < maxSteps; ++i) {
      if (test()) return true;
      engine().Step(0.02);
    }
    return test();
  }

  SceneObject& Hero() { return *m_Hero; }
  Vector2 Position() { return m_Hero->GetTransform().Position(); }
  Vector2 Velocity() { return HeroPhysics::Instance().Velocity(); }
  float Bottom() { return Position().y - HeroPhysics::Instance().Extents().y; }
  bool Falling() { return HeroFalling::Instance().IsFalling(); }
  void Tap() { HeroJump::Instance().OnPlayerInput(); }

  std::vector<std::string> raised;

 private:
  int m_Listener = 0;
  SceneObject* m_Hero = nullptr;
};

}  // namespace hero_test
